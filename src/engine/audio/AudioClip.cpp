#include "engine/audio/SoundSynth.h"
#include "engine/content/AssetCache.h"
#include "engine/content/ContentFiles.h"
#include "platform/Audio.h"

std::shared_ptr<const AudioClip> AudioClip::LoadAsset(const std::string& path, std::string& error) {
    // Clips are made once per run: a music loop takes a few milliseconds to synthesise. A clip
    // made for its timing only (silent, headless) is kept apart from the sounding one.
    static AssetCache<const AudioClip> cache, timingCache;
    const bool timingOnly = gs::ClipsTimingOnly();
    AssetCache<const AudioClip>& clips = timingOnly ? timingCache : cache;
    if (auto hit = clips.Find(path)) return hit;
    Json recipe;
    if (!ContentFiles::ReadJson(path, recipe, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->assetPath = path;
    if (!gs::SynthesizeRecipe(recipe, path, clip->samples, clip->sampleRate, clip->seamless, error, timingOnly))
        return nullptr;
    clips.Add(path, clip);
    return clip;
}
