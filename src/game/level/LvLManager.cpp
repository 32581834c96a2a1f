/*
 * Drives a level as a chain of calls. StartLvl copies the level's objectives and schedules
 * ShowObjectives, which puts up the story panel; ActivateObj then has to be called to begin play.
 * Kills arrive in OnEnemyDeath, which completes the wave or asks for a replacement enemy.
 * WaveComplete and DestinationComplete go on to the next wave or raise ObjectiveCompleted, which
 * ObjectiveComplete answers with the next objective or the victory. Called admits one wave at a
 * time, and isDestinationComplete decides whether a finished wave calls its successor or leaves
 * that to ProgressRoutine.
 */
#include "game/level/LvLManager.h"

#include <cmath>
#include <string>

#include "game/enemies/Enemy.h"
#include "game/level/EnemyInstiate.h"
#include "game/level/SpawnpointRegister.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/GameManager.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/CareerModeManager.h"
#include "game/menus/LevelChoice.h"
#include "game/menus/MainMenuController.h"
#include "game/menus/TypeWriterEffect1.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

Ref<LvLManager> LvLManager::Instance;

namespace {
// The kind of a wave's enemies as the HUD's kill line says it: the data's names are one word
// each ("SmallZombies"), and "Any" means no filter, so a player reads plain zombies.
std::string KillTypeName(LevelObjectives::_killType k) {
    using K = LevelObjectives::_killType;
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // later.
    switch (k) {
    case K::Any: return "Zombies";
    case K::SmallZombies: return "Small Zombies";
    case K::BigZombies: return "Big Zombies";
    case K::SpiderZombies: return "Spider Zombies";
    case K::ScorpionZombies: return "Scorpion Zombies";
    case K::ZombieBoss: return "Zombie Boss";
    }
    return "Zombies";   // a value the data should not hold: still a line a player can read
}

// Handed out when the data has no wave where one is asked for, so callers read zeros.
const LevelObjectives::_wave& NoWave() {
    // Static, so the reference that GetWaveData passes on stays valid after the call returns.
    static const LevelObjectives::_wave none{};
    return none;
}
} // namespace

// The player is placed here, so GameManager::Instance and its FPP_Player must be set by the time
// this runs; otherwise the player keeps the scene's position. Instance is assigned first and so
// holds even after the early return.
void LvLManager::Awake() {
    Instance = this;
    if (!GameManager::Instance || !GameManager::Instance->FPP_Player) {
        Debug::LogError("LvLManager on \"" + gameObject().Path() +
                        "\": no GameManager with FPP_Player in the scene; the player is not placed");
        return;
    }
    ResetRoboLoc(PlayerSpawnPoint.Get(), &GameManager::Instance->FPP_Player->transform());
}

// ObjectiveCompleted and DestinationCompleted are static and outlive this object, so a listener
// added here needs its counterpart in OnDisable.
void LvLManager::OnEnable() {
    Enemy::OnKillEnemy.AddListener(this, &LvLManager::OnEnemyDeath);
    ObjectiveCompleted.AddListener(this, &LvLManager::ObjectiveComplete);
    DestinationCompleted.AddListener(this, &LvLManager::DestinationComplete);
}

void LvLManager::OnDisable() {
    Enemy::OnKillEnemy.RemoveListener(this, &LvLManager::OnEnemyDeath);
    ObjectiveCompleted.RemoveListener(this, &LvLManager::ObjectiveComplete);
    DestinationCompleted.RemoveListener(this, &LvLManager::DestinationComplete);
}

void LvLManager::Start() { StartLvl(); }

void LvLManager::StartLvl() {
    My_EnemyInstiater = EnemyInstiate::Instance;
    if (GameManager::Instance) NewActiveP(GameManager::Instance->FPP_Player.Get());
    // Level numbers count from 1 and LevelsObjects from 0, so level 5 gives LvlNum 4. A mode
    // outside 1 to 4 keeps the LvlNum already set on this object.
    switch (MainMenuController::currentModeSelect()) {
    case 1:
    case 2:
    case 4: LvlNum = CareerModeManager::currentLevel() - 1; break;
    case 3: LvlNum = PrefKeys::ReadCount(PrefKeys::FreeModeSet) - 1; break;
    default: break;
    }
    if (!_levelObjective) {
        Debug::LogError("LvLManager on \"" + gameObject().Path() + "\": _levelObjective is not set; the level does not start");
        return;
    }
    // A level number of 0 gives -1 and is caught here, as are numbers past the end. The message is
    // also kept in LevelChoice, beyond the log.
    if (LvlNum < 0 || LvlNum >= static_cast<int>(_levelObjective->LevelsObjects.size())) {
        std::string why = _levelObjective->assetPath + ": LevelsObjects has no entry " + std::to_string(LvlNum) +
                          " (level number " + std::to_string(LvlNum + 1) + "); the level's objectives do not start";
        Debug::LogError(why);
        LevelChoice::Current().levelMissing = why;
        return;
    }
    // This is a copy, and GetWaveData returns references into it, so those hold until the list is
    // assigned again.
    ActiveObjectives = _levelObjective->LevelsObjects[LvlNum].Objective;
    Invoke("ShowObjectives", 0.05f);
}

// Invoke finds this method by its name in a string, here and in ObjectiveComplete, so a rename
// must change both strings and the GS_METHODS entry. It shows the story without starting a wave.
void LvLManager::ShowObjectives() {
    if (ActiveObjectiveId >= static_cast<int>(ActiveObjectives.size())) {
        Debug::LogError("LvLManager: level " + std::to_string(LvlNum + 1) + " has no objective " +
                        std::to_string(ActiveObjectiveId));
        return;
    }
    UIManager* ui = UIManager::Instance.Get();
    if (!ui || !ui->ObjectivePanel) {
        Debug::LogError("LvLManager: no UIManager with an ObjectivePanel; the objective's story cannot be shown");
        return;
    }
    ui->ObjectivePanel->SetActive(true);
    auto* panel = ui->ObjectivePanel->GetComponent<TypeWriterEffect1>();
    if (!panel) {
        Debug::LogError("LvLManager: the ObjectivePanel \"" + ui->ObjectivePanel->Path() + "\" has no TypeWriterEffect1");
        return;
    }
    panel->SetTxt(ActiveObjectives[ActiveObjectiveId].ObjStory.StoryText);
}

// A kill objective calls its first wave at once. A destination objective shows its destination and
// lets ProgressRoutine call waves as the player covers the way.
void LvLManager::ActivateObj() {
    if (ActiveObjectiveId >= static_cast<int>(ActiveObjectives.size())) return;
    const auto& O = ActiveObjectives[ActiveObjectiveId];
    if (O.ObjType == LevelObjectives::_objType::KillObj) TryCallingNewWave();
    if (O.ObjType == LevelObjectives::_objType::Destination) {
        // Counts destination objectives, not all objectives: in the order kill, destination, kill,
        // destination, the two destinations use entries 0 and 1.
        DestinationIndex += 1;
        isDestinationComplete = false;
        // SetWaveData runs when a wave is called, which is too late for the first one:
        // ProgressRoutine needs this threshold beforehand to know when to call it.
        if (WaveNum < static_cast<int>(O.Wave.size())) SpawnData.ProgressToSpawn = O.Wave[WaveNum].SpawnData.ProgressToSpawn;
        if (DestinationIndex < static_cast<int>(Destination.size()) && Destination[DestinationIndex]) {
            GameObject* dest = Destination[DestinationIndex].Get();
            dest->SetActive(true);
            StartRoutine(ProgressRoutine(dest->transform().position()));
        } else {
            Debug::LogError("LvLManager on \"" + gameObject().Path() + "\": Destination has no entry " +
                            std::to_string(DestinationIndex) + " for objective " + std::to_string(ActiveObjectiveId));
        }
    }
    if (OnLevelStart) OnLevelStart->SetActive(true);
}

Routine LvLManager::ProgressRoutine(Vector3 P) {
    // Cleared before the loop, since a value of 99 or more left from an earlier destination would
    // end it at once.
    progress = 0;
    co_await EndOfFrame();
    if (!ActivePlayer) co_return;
    // The straight-line distance at the start is the whole way. With D = 200 and 150 still to go,
    // progress is (200 - 150) / 200 * 100 = 25; walking away from the destination makes it
    // negative.
    const float D = Math::Distance(ActivePlayer->position(), P);
    // Once progress reaches 99 the routine ends after that pass, and waves not yet called are left
    // to DestinationComplete.
    while (progress < 99) {
        if (!ActivePlayer) co_return;
        // A destination under the player's feet counts as the whole way covered.
        progress = D > 0 ? (D - Math::Distance(ActivePlayer->position(), P)) / D * 100 : 100;
        int waves = ActiveObjectiveId < static_cast<int>(ActiveObjectives.size())
                        ? static_cast<int>(ActiveObjectives[ActiveObjectiveId].Wave.size())
                        : 0;
        // The fraction is dropped before comparing, so 24.9 does not meet a threshold of 25. This
        // can ask again on each frame of a running wave, and Called turns those requests away.
        if (WaveNum < waves && static_cast<int>(std::trunc(progress)) >= SpawnData.ProgressToSpawn) TryCallingNewWave();
        co_await EndOfFrame();
    }
}

// The single way into a wave, for kill objectives, progress and finished waves alike. A request
// made during a wave is dropped, not queued.
void LvLManager::TryCallingNewWave() {
    if (Called) return;
    UIManager* ui = UIManager::Instance.Get();
    if (ui && ui->W_MZombiesKillTxT) ui->W_MZombiesKillTxT->gameObject().SetActive(true);
    // Must come before SetMiniObjs, which writes the HUD line from the SpawnData and EnemyData
    // filled in here.
    SetWaveData();
    SetMiniObjs();
    // The spawn positions go by wave number alone, so waves needs as many entries as the objective
    // with the most waves.
    if (WaveNum >= static_cast<int>(waves.size())) {
        Debug::LogError("LvLManager on \"" + gameObject().Path() + "\": waves has no entry " + std::to_string(WaveNum) +
                        "; the wave's enemies cannot be placed");
    } else if (!My_EnemyInstiater) {
        Debug::LogError("LvLManager: no EnemyInstiate in the scene; the wave's enemies are not created");
    } else {
        My_EnemyInstiater->SpawnNewWave(GetWaveData(), waves[WaveNum]);
    }
    // Set even when an error was logged above, so ProgressRoutine does not repeat the set-up and
    // the message every frame.
    Called = true;
}

void LvLManager::SetWaveData() {
    const auto& wave = GetWaveData();
    EnemyData = wave.EnemyData;
    SpawnData = wave.SpawnData;
}

// Logs an error whenever the current objective or wave is out of range and returns the empty wave,
// so callers need no null check.
const LevelObjectives::_wave& LvLManager::GetWaveData() const {
    if (ActiveObjectiveId < static_cast<int>(ActiveObjectives.size())) {
        const auto& list = ActiveObjectives[ActiveObjectiveId].Wave;
        if (WaveNum >= 0 && WaveNum < static_cast<int>(list.size())) return list[WaveNum];
    }
    Debug::LogError("LvLManager: objective " + std::to_string(ActiveObjectiveId) + " of level " +
                    std::to_string(LvlNum + 1) + " has no wave " + std::to_string(WaveNum));
    return NoWave();
}

void LvLManager::SetMiniObjs() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui || !ui->W_MZombiesKillTxT) return;
    Text& line = *ui->W_MZombiesKillTxT;
    // Modes 1 and 2 show kills against the wave's target, such as "You Killed 3/10 Small Zombies";
    // mode 3 shows the count without a target.
    switch (MainMenuController::currentModeSelect()) {
    case 1:
    case 2:
        line.text = "You Killed " + std::to_string(_KillCounter) + "/" + std::to_string(SpawnData.KillAmount) + " " +
                    KillTypeName(EnemyData.KillType);
        break;
    case 3: line.text = "You Killed " + std::to_string(_KillCounter) + " Enemies"; break;
    // Reported reached only once it is: a transport level shows the line from its first wave.
    case 4: line.text = isDestinationComplete ? "Reached The Destination" : "Get To The Destination"; break;
    default: break;
    }
}

void LvLManager::OnEnemyDeath(GameObject*) {
    _KillCounter += 1;
    SetMiniObjs();
    // Tested before asking for a replacement, and followed by a return, because WaveComplete has
    // already reset the counter and may have called the next wave.
    if (_KillCounter == GetWaveData().SpawnData.KillAmount) {
        WaveComplete();
        return;
    }
    TryCallingNewEnemy();
}

void LvLManager::TryCallingNewEnemy() {
    // Replacements stop once the enemies already out can fill the target. With KillAmount 10 and a
    // first group of SpawnAmount 4, kills 1 to 6 bring one enemy each, 4 + 6 = 10 in all, and kill
    // 7 brings none.
    if (_KillCounter > SpawnData.KillAmount - SpawnData.SpawnAmount) return;
    if (GameManager::Instance && GameManager::Instance->SpawnPointRegister)
        if (auto* reg = GameManager::Instance->SpawnPointRegister->GetComponent<SpawnpointRegister>())
            reg->ToggleObjectOnWalkableGround();
    if (My_EnemyInstiater) My_EnemyInstiater->SpawnEnemy(false);
}

void LvLManager::WaveComplete() {
    UIManager* ui = UIManager::Instance.Get();
    if (ui && ui->W_MZombiesKillTxT) ui->W_MZombiesKillTxT->gameObject().SetActive(false);
    // Called must be cleared and WaveNum advanced before TryCallingNewWave below, which would
    // otherwise refuse the call or repeat the finished wave.
    Called = false;
    _KillCounter = 0;
    WaveNum += 1;
    if (My_EnemyInstiater) My_EnemyInstiater->RemoveAllEnemies();
    if (!isDestinationComplete) return;   // on the way: the progress routine calls the next wave
    Debug::Log("ActiveObjectives[ActiveObjectiveId].ObjType == LevelObjectives._objType.Destination" +
               std::string(isDestType() ? "True" : "False"));
    Debug::Log("WaveComplete1");
    int count = ActiveObjectiveId < static_cast<int>(ActiveObjectives.size())
                    ? static_cast<int>(ActiveObjectives[ActiveObjectiveId].Wave.size())
                    : 0;
    // WaveNum was already advanced, so after the last of three waves it is 3 and equals the count.
    if (WaveNum == count) ObjectiveCompleted.Invoke();
    else TryCallingNewWave();
}

// Reaching the destination with all waves done completes the objective. With waves left, the flag
// is set and the next one is called, after which WaveComplete chains the rest without regard to
// progress.
void LvLManager::DestinationComplete(GameObject* GO) {
    if (Called) return;   // a wave is in progress: the destination stays and counts next time
    if (GO) Destroy(GO);
    int count = ActiveObjectiveId < static_cast<int>(ActiveObjectives.size())
                    ? static_cast<int>(ActiveObjectives[ActiveObjectiveId].Wave.size())
                    : 0;
    if (WaveNum == count) {
        ObjectiveCompleted.Invoke();
        return;
    }
    isDestinationComplete = true;
    TryCallingNewWave();
}

void LvLManager::ObjectiveComplete() {
    // The size is cast before subtracting, because an unsigned 0 - 1 would wrap to a huge number.
    // With three objectives, index 2 is the last and wins the level.
    if (ActiveObjectiveId >= static_cast<int>(ActiveObjectives.size()) - 1) {
        if (ChaptersScripts::Instance) ChaptersScripts::Instance->GameWin_NextLevel();
        else Debug::LogError("LvLManager: the level is won but there is no ChaptersScripts to show it");
        return;
    }
    WaveNum = 0;
    ActiveObjectiveId += 1;
    // Lets a kill objective's waves follow one another in WaveComplete; ActivateObj sets it back
    // to false for a destination objective.
    isDestinationComplete = true;
    Invoke("ShowObjectives", 0.05f);
}

bool LvLManager::isDestType() const {
    return ActiveObjectiveId < static_cast<int>(ActiveObjectives.size()) &&
           ActiveObjectives[ActiveObjectiveId].ObjType == LevelObjectives::_objType::Destination;
}

void LvLManager::NewActiveP(GameObject* PLY) { ActivePlayer = PLY ? &PLY->transform() : nullptr; }

void LvLManager::ResetRoboLoc(Transform* NewPos, Transform* Player) {
    if (!NewPos || !Player) {
        Debug::LogError("LvLManager on \"" + gameObject().Path() + "\": PlayerSpawnPoint is not set; the player stays where it is");
        return;
    }
    Player->SetPositionAndRotation(NewPos->position(), NewPos->rotation());
}

// Without an active player this gives the origin, which a caller cannot tell from a player
// standing there.
Vector3 LvLManager::PlayerPos() const { return ActivePlayer ? ActivePlayer->position() : Vector3(0, 0, 0); }
