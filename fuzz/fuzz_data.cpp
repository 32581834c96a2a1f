// Any bytes as each data asset of the game: level objectives, enemy lists and cards, the weapon
// catalogue. The first byte picks the kind; the rest is the file.
#include "FuzzTarget.h"
#include "game/level/EnemyList.h"
#include "game/level/EnemyScripttable.h"
#include "game/level/LevelObjectives.h"
#include "game/progress/AllWeaponData.h"

namespace {
template <class T>
void Load(const char* path) {
    std::string error;
    if (!T::LoadAsset(path, error) && error.find(path) == std::string::npos) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    if (size == 0) return 0;
    static fuzz::FuzzContent content;
    content.Put("data/fuzz.json", fuzz::Bytes(data + 1, size - 1));
    switch (data[0] % 4) {
        case 0: Load<LevelObjectives>("data/fuzz.json"); break;
        case 1: Load<EnemyList>("data/fuzz.json"); break;
        case 2: Load<EnemyScripttable>("data/fuzz.json"); break;
        default: Load<AllWeaponData>("data/fuzz.json"); break;
    }
    return 0;
}
