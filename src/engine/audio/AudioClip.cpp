#include <map>

#include "engine/audio/SoundSynth.h"
#include "engine/content/ContentFiles.h"
#include "platform/Audio.h"

std::shared_ptr<const AudioClip> AudioClip::LoadAsset(const std::string& path, std::string& error) {
    // Clips are made once per run: a music loop takes a few milliseconds to synthesise.
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    static std::string cacheRoot;
    if (cacheRoot != ContentFiles::Root()) {
        cache.clear();
        cacheRoot = ContentFiles::Root();
    }
    // A clip made for its timing only is silent: it is kept apart from the sounding one.
    const bool timingOnly = gs::ClipsTimingOnly();
    const std::string key = timingOnly ? path + "#timing" : path;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Json recipe;
    if (!ContentFiles::ReadJson(path, recipe, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->assetPath = path;
    if (!gs::SynthesizeRecipe(recipe, path, clip->samples, clip->sampleRate, clip->seamless, error, timingOnly))
        return nullptr;
    cache[key] = clip;
    return clip;
}
