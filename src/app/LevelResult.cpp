/*
 * Measures one play of a level and turns its end into a single result line and an exit code. The
 * constructor hooks the kill, shot and hit events, whose listeners only bump counters. Begin sets
 * the clock and baselines once the level scene is loaded; after that Check runs after each frame,
 * samples ammo, kits and stuck zombies through Watch, and tests for an ending. The first ending
 * found goes to Take, which fills the line and sets the ended flag, freezing the event counters.
 */
#include "app/LevelResult.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "app/Shown.h"
#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyDamage.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/UIManager.h"
#include "game/levelflow/WinPanelManager.h"
#include "game/menus/LevelChoice.h"
#include "game/player/Health.h"
#include "game/player/PlayerManager.h"
#include "game/weapons/GunControlBehavior.h"
#include "game/weapons/WeaponAmmo.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

namespace {
const char* Name(LevelOutcome o) {
    switch (o) {
        case LevelOutcome::Victory: return "victory";
        case LevelOutcome::Defeat: return "defeat";
        case LevelOutcome::Timeout: break;
    }
    return "timeout";
}

// The wallet's balance when it is in the scene, else the stored one it would read.
int Balance(bool coins) {
    if (CurrencyManager* wallet = CurrencyManager::instance.Get()) return coins ? wallet->GetCoins() : wallet->GetGems();
    return Prefs::GetInt(coins ? PrefKeys::Coins : PrefKeys::Crystals, 0);
}

double Now() { return Engine::Current().gameTime(); }
} // namespace

std::string LevelResultLine::ToString() const {
    char hp[32];
    // to_chars writes the shortest text that reads back as the same float, so 100 prints as "100"
    // and 62.5 as "62.5". It adds no terminator, hence the byte kept back for the one written
    // below.
    auto [end, ec] = std::to_chars(hp, hp + sizeof hp - 1, health);
    *end = '\0';
    if (ec != std::errc()) std::snprintf(hp, sizeof hp, "0");
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "result {\"outcome\":\"%s\",\"mode\":%d,\"chapter\":%d,\"level\":%d,\"health\":%s,\"stars\":%d,"
                  "\"coins\":%d,\"gems\":%d,\"kills\":%d,\"seconds\":%.2f,\"shots\":%d,\"hits\":%d,\"ammo\":%d,"
                  "\"kits\":%d,\"stuck\":%.1f}",
                  Name(outcome), mode, chapter, level, hp, stars, coins, gems, kills, seconds, shots, hits, ammo, kits, stuck);
    return buf;
}

LevelResult::LevelResult(double maxSeconds) : maxSeconds_(maxSeconds) {
    // The listeners capture this, so the tokens must be kept for the destructor to unhook them.
    killToken_ = Enemy::OnKillEnemy.AddListener([this](GameObject*) {
        if (!ended_) ++kills_;
    });
    shotToken_ = GunControlBehavior::ShotFired.AddListener([this] {
        if (!ended_) ++shots_;
    });
    hitToken_ = EnemyDamage::Damaged.AddListener([this] {
        if (!ended_) ++hits_;
    });
}

LevelResult::~LevelResult() {
    Enemy::OnKillEnemy.RemoveListener(killToken_);
    GunControlBehavior::ShotFired.RemoveListener(shotToken_);
    EnemyDamage::Damaged.RemoveListener(hitToken_);
}

int LevelResult::ExitCode(LevelOutcome outcome) {
    switch (outcome) {
        case LevelOutcome::Victory: return 0;
        case LevelOutcome::Defeat: return 1;
        case LevelOutcome::Timeout: break;
    }
    return 2;
}

void LevelResult::Begin() {
    firstStart_ = Now();
    Restart();
}

// Takes new baselines for a fresh load of the level. firstStart_ is left alone, so restarting
// can't extend the time limit.
void LevelResult::Restart() {
    start_ = Now();
    coinsAtStart_ = Balance(true);
    gemsAtStart_ = Balance(false);
    kills_ = shots_ = hits_ = ammo_ = kitsUsed_ = 0;
    kitsHeld_ = PrefKeys::ReadCount(PrefKeys::HealthKit, PrefKeys::HealthKitDefault);
    stuck_ = StuckWatch();
    level_ = GameManager::Instance;
}

void LevelResult::Watch() {
    const int kits = PrefKeys::ReadCount(PrefKeys::HealthKit, PrefKeys::HealthKitDefault);
    // Only drops count as use: going 3, 2, 4, 3 gives two kits used, and the rise to 4 just moves
    // the baseline.
    if (kits < kitsHeld_) kitsUsed_ += kitsHeld_ - kits;
    kitsHeld_ = kits;
    // The hands are hidden once a result panel shows: the count is the last one seen in hand.
    if (PlayerManager* pm = PlayerManager::Instance.Get())
        for (const Ref<GameObject>& hands : pm->modelss.Models)
            if (hands && hands->activeInHierarchy()) {
                const WeaponAmmo* a = hands->GetComponentInChildren<WeaponAmmo>();
                // With 12 rounds loaded and 2 magazines of 30 this gives 12 + 2 * 30 = 72.
                // Unlimited weapons, and hands without a WeaponAmmo, give 0.
                ammo_ = a && !a->Unlimited ? a->bulletCount + a->Magazine * a->maximalBullet : 0;
                break;
            }
    stuck_.Sample(Now());
}

bool LevelResult::Check() {
    if (ended_ || firstStart_ < 0) return false;
    // A different manager object means the scene was loaded again. This comes before Watch so that
    // the new play is sampled against its own baselines.
    if (GameManager::Instance && GameManager::Instance.Get() != level_.Get()) Restart();
    Watch();
    UIManager* ui = UIManager::Instance.Get();
    if (ui && GameManager::Instance) {
        // Defeat is tested first, then victory, then the time limit, so a level won in the very
        // frame the limit is reached still counts as a victory.
        if (Shown(ui->GameOverPanel)) {
            Take(LevelOutcome::Defeat);
            return true;
        }
        ChaptersScripts* flow = ChaptersScripts::Instance.Get();
        WinPanelManager* panel = ui->GameWinPanel ? ui->GameWinPanel->GetComponentInChildren<WinPanelManager>(true) : nullptr;
        if (flow && flow->WinBool && Shown(ui->GameWinPanel) && Shown(ui->LevelLogo) &&
            (!panel || !Engine::Current().routines().HasRoutines(panel->GetHandle()))) {
            Take(LevelOutcome::Victory);
            return true;
        }
    }
    // Measured from the first start, whereas the reported seconds run from the latest: with a
    // limit of 1500 and a restart 100 s in, a timeout reports about 1400.
    if (Now() - firstStart_ >= maxSeconds_ - Engine::kTimeTolerance) {
        Take(LevelOutcome::Timeout);
        return true;
    }
    return false;
}

void LevelResult::Take(LevelOutcome outcome) {
    ended_ = true;
    LevelResultLine& l = line_;
    const LevelChoice& choice = LevelChoice::Current();
    l.outcome = outcome;
    l.mode = choice.currentModeSelect;
    l.chapter = choice.currentModeSelect == static_cast<int>(GameMode::Career) ? choice.currentChapter : 0;
    l.level = choice.currentModeSelect == static_cast<int>(GameMode::FreeMode) ? Prefs::GetInt(PrefKeys::FreeModeSet, 0)
                                                                                : choice.currentLevel;
    l.health = 0;
    if (GameManager::Instance && GameManager::Instance->FPP_Player)
        // The last blow may take the health below zero; what is left of it is nothing.
        if (Health* h = GameManager::Instance->FPP_Player->GetComponent<Health>()) l.health = std::max(0.0f, h->health);
    l.stars = 0;
    if (outcome == LevelOutcome::Victory && UIManager::Instance && UIManager::Instance->GameWinPanel)
        if (auto* panel = UIManager::Instance->GameWinPanel->GetComponentInChildren<WinPanelManager>(true))
            l.stars = panel->starid;
    // Negative when the play spent more than it earned: 500 at the start and 450 now gives -50.
    l.coins = Balance(true) - coinsAtStart_;
    l.gems = Balance(false) - gemsAtStart_;
    l.kills = kills_;
    l.seconds = Now() - start_;
    l.shots = shots_;
    l.hits = hits_;
    l.ammo = ammo_;
    l.kits = kitsUsed_;
    l.stuck = stuck_.longest();
}
