#include <map>

#include "engine/audio/SoundSynth.h"
#include "engine/content/AssetCache.h"
#include "engine/content/ContentFiles.h"
#include "platform/Audio.h"

std::shared_ptr<const AudioClip> AudioClip::LoadAsset(const std::string& path, std::string& error) {
    // Clips are made once per run: a music loop takes a few milliseconds to synthesise.
    static AssetCache<const AudioClip> cache;
    if (auto hit = cache.Find(path)) return hit;
    Json recipe;
    if (!ContentFiles::ReadJson(path, recipe, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->assetPath = path;
    if (!gs::SynthesizeRecipe(recipe, path, clip->samples, clip->sampleRate, clip->seamless, error)) return nullptr;
    cache.Add(path, clip);
    return clip;
}
