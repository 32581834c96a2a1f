/*
 * Loads the level data and then walks through every level, objective and wave, looking for values
 * that would leave a level stuck. What it finds is logged as warnings and the data is returned all
 * the same; only a failed read gives null.
 */
#include "game/level/LevelObjectives.h"

#include "platform/Debug.h"

namespace {
// Faults that would leave a level running forever. They are the author's to fix; the level
// still loads, and the warning says where to look.
void CheckWave(const LevelObjectives::_wave& wave, LoadContext& ctx) {
    const auto& s = wave.SpawnData;
    LoadContext::FieldScope spawn(ctx, "SpawnData");
    if (s.KillAmount < 1) {
        LoadContext::FieldScope f(ctx, "KillAmount");
        ctx.Error("is " + std::to_string(s.KillAmount) + ": the wave ends at its KillAmount-th kill, so it needs at least 1");
    } else if (s.SpawnAmount < 1) {
        // Looked at only when KillAmount is valid, so a wave gets at most one of these two
        // messages: 0 kills with 0 enemies reports KillAmount alone.
        LoadContext::FieldScope f(ctx, "SpawnAmount");
        ctx.Error("is " + std::to_string(s.SpawnAmount) + ": no enemy is created, so the wave never ends");
    }
    // Checked on its own, whatever the amounts above; 0 and 100 both pass.
    if (s.ProgressToSpawn < 0 || s.ProgressToSpawn > 100) {
        LoadContext::FieldScope f(ctx, "ProgressToSpawn");
        ctx.Error("is " + std::to_string(s.ProgressToSpawn) + ": a share of the way, from 0 to 100 percent");
    }
}
} // namespace

Asset<LevelObjectives> LevelObjectives::LoadAsset(const std::string& path, std::string& error) {
    auto data = LoadRecordAsset<LevelObjectives>(path, error);
    if (!data) return nullptr;
    // A separate context collects these findings, so they do not end up in the caller's error
    // text.
    LoadContext ctx;
    ctx.file = path;
    LoadContext::FieldScope levels(ctx, "LevelsObjects");
    for (size_t l = 0; l < data->LevelsObjects.size(); ++l) {
        LoadContext::FieldScope level(ctx, "[" + std::to_string(l) + "]");
        LoadContext::FieldScope objectives(ctx, "Objective");
        const auto& list = data->LevelsObjects[l].Objective;
        for (size_t o = 0; o < list.size(); ++o) {
            LoadContext::FieldScope objective(ctx, "[" + std::to_string(o) + "]");
            LoadContext::FieldScope waves(ctx, "Wave");
            // A destination objective may have no waves, since reaching the place ends it.
            if (list[o].ObjType == _objType::KillObj && list[o].Wave.empty())
                ctx.Error("a kill objective needs at least one wave");
            for (size_t w = 0; w < list[o].Wave.size(); ++w) {
                LoadContext::FieldScope wave(ctx, "[" + std::to_string(w) + "]");
                CheckWave(list[o].Wave[w], ctx);
            }
        }
    }
    for (auto& e : ctx.errors) Debug::LogWarning(e);
    return data;
}
