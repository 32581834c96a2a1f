/*
 * Turns the game's end-of-level panels into one final outcome and formats it as a single line with
 * an exit code. Watch polls the panels, and on the frame that decides the level it has Fill copy
 * the level, health and prize figures; SetTimeout takes the same snapshot when the caller gives up
 * waiting. Once an outcome is set, both return at once, so those figures stay as they were. Kills
 * are counted apart, by an event listener that lives as long as the object.
 */
#include "app/bot/BotResult.h"

#include <cmath>
#include <cstdio>

#include "game/enemies/Enemy.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/GameManager.h"
#include "game/levelflow/UIManager.h"
#include "game/levelflow/WinPanelManager.h"
#include "game/menus/LevelChoice.h"
#include "game/player/Health.h"
#include "platform/Time.h"

namespace {
constexpr float kStarsShown = 2.6f;   // the third star is stored 2.4 s after the panel [s]

bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
} // namespace

BotResult::BotResult() {
    // The listener captures this, so the destructor has to remove it before the object goes.
    killListener_ = Enemy::OnKillEnemy.AddListener([this](GameObject*) { ++kills; });
}

BotResult::~BotResult() { Enemy::OnKillEnemy.RemoveListener(killListener_); }

void BotResult::Fill() {
    const LevelChoice& choice = LevelChoice::Current();
    mode = choice.currentModeSelect;
    chapter = choice.currentChapter;
    level = choice.currentLevel;
    // Cleared first, so a level that ends without a player or a Health component reports 0.
    health = 0;
    if (GameManager* gm = GameManager::Instance.Get(); gm && gm->FPP_Player)
        if (Health* h = gm->FPP_Player->GetComponent<Health>()) health = h->health;
    if (ChaptersScripts* cs = ChaptersScripts::Instance.Get()) {
        coins = cs->WinTotalCoins;
        gems = cs->WinTotalGems;
    }
    seconds = Time::time;
}

void BotResult::Watch() {
    if (done()) return;
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    if (Shown(ui->GameOverPanel)) {
        Fill();
        stars = 0;
        outcome_ = Outcome::Defeat;
        return;
    }
    if (!Shown(ui->GameWinPanel)) {
        // Restarts the wait, so the panel has to stay up for 2.6 s without a break before the win
        // counts.
        victorySince_ = -1;
        return;
    }
    if (victorySince_ < 0) victorySince_ = Time::time;
    if (Time::time - victorySince_ < kStarsShown) return;
    Fill();
    WinPanelManager* win = ui->GameWinPanel->GetComponent<WinPanelManager>();
    stars = win ? win->starid : 0;
    outcome_ = Outcome::Victory;
}

void BotResult::SetTimeout() {
    if (done()) return;
    Fill();
    stars = 0;
    outcome_ = Outcome::Timeout;
}

std::string BotResult::Line() const {
    // An undecided result also prints as "timeout", matching ExitCode's 2.
    const char* name = outcome_ == Outcome::Victory ? "victory" : outcome_ == Outcome::Defeat ? "defeat" : "timeout";
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "result {\"outcome\":\"%s\",\"mode\":%d,\"chapter\":%d,\"level\":%d,\"health\":%d,\"stars\":%d,"
                  "\"coins\":%d,\"gems\":%d,\"kills\":%d,\"seconds\":%.2f}",
                  name, mode, chapter, level, static_cast<int>(std::lround(health)), stars, coins, gems, kills, seconds);
    return buf;
}

int BotResult::ExitCode() const {
    switch (outcome_) {
        case Outcome::Victory: return 0;
        case Outcome::Defeat: return 1;
        default: return 2;
    }
}
