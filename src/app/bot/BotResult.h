#pragma once
// How a bot's level ended, read off the game as the result panels show it, and the one line
// that reports it:
//   result {"outcome":"victory","mode":1,"chapter":1,"level":1,"health":H,"stars":S,"coins":N,
//           "gems":N,"kills":K,"seconds":T}
// (The program's own result reporter will take this over; until then the bot carries the
// smallest piece it needs.)
#include <string>

class BotResult {
public:
    enum class Outcome { None, Victory, Defeat, Timeout };

    BotResult();
    ~BotResult();
    BotResult(const BotResult&) = delete;
    BotResult& operator=(const BotResult&) = delete;

    // After each frame: a victory is final once its panel has shown the stars (they come 0.8 s
    // apart after the panel), a defeat once its panel shows (the prize is credited by then).
    void Watch();
    void SetTimeout();
    Outcome outcome() const { return outcome_; }
    bool done() const { return outcome_ != Outcome::None; }
    std::string Line() const;
    // 0 victory, 1 defeat, 2 timeout (or still playing).
    int ExitCode() const;

    int mode = 0, chapter = 0, level = 0;
    float health = 0;
    int stars = 0, coins = 0, gems = 0, kills = 0;
    float seconds = 0;   // game time at the result [s]

private:
    void Fill();
    Outcome outcome_ = Outcome::None;
    float victorySince_ = -1;
    int killListener_ = 0;
};
