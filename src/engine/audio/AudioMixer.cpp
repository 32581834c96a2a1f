/*
 * Turns named mixer groups into volume factors and loads them from JSON. LoadAsset checks a file
 * and builds the groups, and Main picks the mixer for the current content root or falls back to a
 * standard one. SetFloat and GetFloat address a level by parameter name, while GroupGain looks it
 * up by group name. Levels live in decibels_, parallel to groups, and can change through a const
 * mixer, so holders of one mixer hear the same settings.
 */
#include <cmath>
#include <map>

#include "engine/content/AssetCache.h"
#include "engine/content/ContentFiles.h"
#include "platform/Audio.h"

bool AudioMixer::HasGroup(std::string_view group) const {
    for (auto& g : groups)
        if (g.name == group) return true;
    return false;
}

// The level is held between kSilenceDb and +20 dB, and NaN counts as silence. An unknown parameter
// changes nothing, logs a warning and returns false.
bool AudioMixer::SetFloat(std::string_view parameter, float db) const {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].parameter == parameter) {
            // A slider at zero gives minus infinity: that is silence, held at the floor.
            decibels_[i] = std::isnan(db) ? kSilenceDb : std::max(kSilenceDb, std::min(db, 20.0f));
            return true;
        }
    Debug::LogWarning("AudioMixer " + assetPath + ": no exposed parameter \"" + std::string(parameter) + "\"");
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& db) const {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].parameter == parameter) {
            db = decibels_[i];
            return true;
        }
    return false;
}

// Decibels become an amplitude factor: 0 dB gives 1 and -20 dB gives 0.1. At the floor the result
// is exactly 0, not just a small number. An unknown group gives 1, so its sounds stay audible.
float AudioMixer::GroupGain(std::string_view group) const {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name == group) {
            float db = decibels_[i];
            return db <= kSilenceDb ? 0.0f : std::pow(10.0f, db / 20.0f);
        }
    return 1;
}

// Gives each group a level of 0 dB. It must run after groups is filled, because the other methods
// index decibels_ by group position.
void AudioMixer::ResetParameters() const { decibels_.assign(groups.size(), 0.0f); }

std::shared_ptr<const AudioMixer> AudioMixer::LoadAsset(const std::string& path, std::string& error) {
    static AssetCache<const AudioMixer> cache;
    if (auto hit = cache.Find(path)) return hit;
    Json j;
    if (!ContentFiles::ReadJson(path, j, error)) return nullptr;
    auto m = std::make_shared<AudioMixer>();
    m->assetPath = path;
    if (!j.is_object() || !j.contains("groups") || !j["groups"].is_array()) {
        error = path + ": field \"groups\": a mixer lists its groups: [{\"name\": \"SFX\", \"parameter\": \"SFX\"}, ...]";
        return nullptr;
    }
    for (size_t i = 0; i < j["groups"].size(); ++i) {
        auto& g = j["groups"][i];
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
            error = path + ": field \"groups[" + std::to_string(i) + "].name\": expected a group name";
            return nullptr;
        }
        if (g.contains("parameter") && !g["parameter"].is_string()) {
            error = path + ": field \"groups[" + std::to_string(i) + "].parameter\": expected a parameter name, got " +
                    g["parameter"].dump();
            return nullptr;
        }
        // Without its own parameter, a group is controlled under its name.
        m->groups.push_back({g["name"].get<std::string>(), g.value("parameter", g["name"].get<std::string>())});
    }
    m->ResetParameters();
    cache.Add(path, m);
    return m;
}

std::shared_ptr<const AudioMixer> AudioMixer::Main() {
    static std::shared_ptr<const AudioMixer> main;
    static std::string root;
    // The choice is kept until the content root changes. That includes the standard mixer, so a
    // broken mixer file is reported once per root and not on each call.
    if (main && root == ContentFiles::Root()) return main;
    root = ContentFiles::Root();
    std::string error;
    if (ContentFiles::Exists("sounds/mixer.json")) {
        main = LoadAsset("sounds/mixer.json", error);
        if (!main) Debug::LogError("audio: " + error + "; using the standard SFX and BG groups");
    } else {
        // Drops the mixer of the previous root, so that the standard one is built below.
        main = nullptr;
    }
    if (!main) {
        auto m = std::make_shared<AudioMixer>();
        m->assetPath = "(standard mixer)";
        m->groups = {{"SFX", "SFX"}, {"BG", "BG"}};
        m->ResetParameters();
        main = m;
    }
    return main;
}

// Names are checked against the main mixer at load time. On a fault v keeps its old value and the
// message lists the groups that exist.
void FieldCodec<AudioMixerGroup>::Read(AudioMixerGroup& v, const Json& j, LoadContext& c) {
    if (!j.is_string()) {
        c.Error("expected a mixer group name such as \"SFX\" or \"BG\", got " + j.dump());
        return;
    }
    std::string name = j.get<std::string>();
    auto mixer = AudioMixer::Main();
    if (!mixer->HasGroup(name)) {
        std::string names;
        for (auto& g : mixer->groups) names += (names.empty() ? "" : ", ") + g.name;
        c.Error("no mixer group \"" + name + "\" (the mixer has " + names + ")");
        return;
    }
    v.name = name;
}

Json FieldCodec<AudioMixerGroup>::Write(const AudioMixerGroup& v, SaveContext&) { return v.name; }
