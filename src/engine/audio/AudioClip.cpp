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
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    Json recipe;
    if (!ContentFiles::ReadJson(path, recipe, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->assetPath = path;
    if (!gs::SynthesizeRecipe(recipe, path, clip->samples, clip->sampleRate, clip->seamless, error)) return nullptr;
    cache[path] = clip;
    return clip;
}
