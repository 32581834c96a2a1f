#pragma once
// Runs one level: places the player, picks the level's objectives by mode and level number,
// opens each objective with its story lines, calls the objective's waves through the spawner,
// counts kills on the HUD line, moves from wave to wave and objective to objective, and reports
// the won level to the victory flow. Losing is decided elsewhere (the player's death, the timer).
#include <vector>

#include "game/level/EnemyInstiate.h"
#include "game/level/LevelObjectives.h"
#include "game/level/WavePoses.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

class LvLManager : public Behaviour {
public:
    // The spawn positions of one wave number (entry i of `waves` serves wave i of every objective).
    using WavePoses = ::WavePoses;

    // One shot of the kill-wave cutscene.
    struct KillWavecut {
        Ref<Transform> KillWaveCutScene;   // where the camera stands and how it looks
        float time = 0;                    // how long the shot is held [s, >= 0]

        GS_RECORD(LvLManager::KillWavecut, KillWaveCutScene, time)
    };

    static Ref<LvLManager> Instance;
    static inline Event<> ObjectiveCompleted;              // the current objective is complete
    static inline Event<GameObject*> DestinationCompleted;   // a destination object was reached

    std::vector<WavePoses> waves;               // spawn-position sets by wave number
    std::vector<KillWavecut> KillCut;           // shots of the kill-wave cutscene
    Ref<EnemyInstiate> My_EnemyInstiater;       // the spawner, taken at level start
    Ref<Transform> PlayerSpawnPoint;            // where the player starts, facing its way
    float SpawnWait = 1;                        // between the creations of a wave's enemies [s, >= 0]
    int LevelPrize = 0;                         // coins added to the victory prize
    int GemsPrize = 0;                          // gems added to the victory prize
    int LvlNum = 0;                             // index of the level in the level data (level number - 1)
    int _KillCounter = 0;                       // kills in the current wave
    Asset<LevelObjectives> _levelObjective;     // the level data of this scene's group of levels
    std::vector<Ref<GameObject>> Destination;   // destination objects, hidden at start; n-th destination objective uses n-1
    int ActiveObjectiveId = 0;                  // index of the current objective
    std::vector<LevelObjectives::_objective> ActiveObjectives;   // the level's objectives
    LevelObjectives::_enemyDatas EnemyData;     // working copy of the current wave's filter
    LevelObjectives::_spawnDatas SpawnData;     // working copy of the current wave's spawn data
    Ref<Transform> ActivePlayer;                // the player's root, taken at level start
    Ref<Transform> WaveCamTransform;            // what the wave cutscene shows for waves at given positions
    Ref<GameObject> OnLevelStart;               // shown each time an objective starts
    int WaveNum = 0;                            // wave in progress, or the next one to call, in the objective
    bool isDestinationComplete = true;          // false while a destination objective's destination is unreached
    float progress = 0;                         // share of the way to the current destination [percent]
    int DestinationIndex = -1;                  // index into Destination of the current destination
    bool Called = false;                        // a wave is in progress

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void StartLvl();
    void ShowObjectives();
    void ActivateObj();
    void TryCallingNewWave();
    void SetWaveData();
    const LevelObjectives::_wave& GetWaveData() const;
    void SetMiniObjs();
    void OnEnemyDeath(GameObject* G);
    void TryCallingNewEnemy();
    void WaveComplete();
    void DestinationComplete(GameObject* GO);
    void ObjectiveComplete();
    bool isDestType() const;
    void NewActiveP(GameObject* PLY);
    void ResetRoboLoc(Transform* NewPos, Transform* Player);
    Vector3 PlayerPos() const;

    GS_METHODS(LvLManager, ShowObjectives, ActivateObj)
    GS_FIELDS(LvLManager, waves, KillCut, My_EnemyInstiater, PlayerSpawnPoint, SpawnWait, LevelPrize, GemsPrize, LvlNum,
              _KillCounter, _levelObjective, Destination, ActiveObjectiveId, EnemyData, SpawnData, ActivePlayer,
              WaveCamTransform, OnLevelStart, WaveNum, isDestinationComplete, progress, DestinationIndex, Called)

private:
    Routine ProgressRoutine(Vector3 P);
};
