/*
 * Loads a wheel prize record through the shared LoadRecordAsset template.
 */
#include "game/progress/RG_Reward.h"

Asset<RG_Reward> RG_Reward::LoadAsset(const std::string& path, std::string& error) {
    return LoadRecordAsset<RG_Reward>(path, error);
}
