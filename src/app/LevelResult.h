#pragma once
// The end of a level started from the command line, reported as one line on standard output:
//
//   result {"outcome":"victory","mode":1,"chapter":1,"level":1,"health":100,"stars":3,
//           "coins":912,"gems":64,"kills":5,"seconds":83.42,"shots":31,"hits":24,
//           "ammo":58,"kits":0,"stuck":1.5}                             (one line)
//
// When the level ends:
// - victory: the victory panel is complete, that is its level badge (`UIManager.LevelLogo`,
//   the victory flow's last step, after the prize was credited and the progress written) is
//   shown and its stars are settled (no star routine of the panel's `WinPanelManager` runs);
// - defeat: the defeat panel (`UIManager.GameOverPanel`) is shown; the defeat flow credits its
//   prize in the same step. The free mode's round ends this way when its timer runs out;
// - timeout: `maxSeconds` of game time have passed since the level started and neither came.
// Whichever comes first is the result. A restart of the level (the scene loaded again) starts
// the count again; the time limit runs from the first start.
//
// The values are the game's own at that moment: mode, chapter and level from the level choice
// (the free mode's level is its map, "FreeModeSet"; chapter 0 outside the career); health is the
// player's `Health.health`; stars the panel's `WinPanelManager.starid` (0 unless a victory);
// coins and gems the wallet's balances minus those at the level's start (every credit and debit
// of the level); kills the enemy deaths (`Enemy.OnKillEnemy`) since the start; seconds the game
// time since the start (a pause, which stops game time, does not count); shots the guns' shots
// (`GunControlBehavior.ShotFired`), hits the blows enemies took (`EnemyDamage.Damaged`: every
// hit zone a pellet, bullet, blast or blade met); ammo the rounds loaded and spare of the weapon
// last in hand (none for the knife); kits the first-aid kits used (the stored "HealthKit" going
// down); stuck the longest a zombie stood stuck while chasing the player [s] (StuckWatch).
#include <string>

#include "app/StuckWatch.h"
#include "game/levelflow/GameManager.h"

enum class LevelOutcome { Victory, Defeat, Timeout };

struct LevelResultLine {
    LevelOutcome outcome = LevelOutcome::Timeout;
    int mode = 0, chapter = 0, level = 0;
    float health = 0;
    int stars = 0, coins = 0, gems = 0, kills = 0;
    double seconds = 0;
    int shots = 0, hits = 0, ammo = 0, kits = 0;
    double stuck = 0;

    // `result {...}` with the fields in the order above.
    std::string ToString() const;
};

class LevelResult {
public:
    static constexpr double kDefaultMaxSeconds = 1500;   // enough for the free mode's round

    explicit LevelResult(double maxSeconds = kDefaultMaxSeconds);
    ~LevelResult();
    LevelResult(const LevelResult&) = delete;
    LevelResult& operator=(const LevelResult&) = delete;

    // The level scene was just loaded (its objects awake, no frame run yet): the clock, the
    // balances and the kill count start from here.
    void Begin();
    // After each frame. True in the frame the level ended (once); line() holds the result.
    bool Check();
    bool ended() const { return ended_; }
    const LevelResultLine& line() const { return line_; }
    // The zombie that stood stuck longest, for the message of a run that fails on it.
    const std::string& stuckWho() const { return stuck_.longestWho(); }

    // 0 victory, 1 defeat, 2 timeout.
    static int ExitCode(LevelOutcome outcome);

private:
    void Restart();
    void Take(LevelOutcome outcome);
    void Watch();   // what the line reports of the play so far: ammo in hand, kits, stuck zombies

    double maxSeconds_;
    double firstStart_ = -1, start_ = 0;   // game time [s]
    int coinsAtStart_ = 0, gemsAtStart_ = 0, kills_ = 0;
    int shots_ = 0, hits_ = 0, ammo_ = 0, kitsUsed_ = 0, kitsHeld_ = 0;
    int killToken_ = 0, shotToken_ = 0, hitToken_ = 0;
    StuckWatch stuck_;
    Ref<GameManager> level_;   // the level scene's manager, to notice a restart
    bool ended_ = false;
    LevelResultLine line_;
};
