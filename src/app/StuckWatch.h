#pragma once
// Watches the level's zombies for one that is stuck: it has seen the player and is chasing (not
// attacking, reacting to a hit, shouting or dead), yet has not got half a metre from where it
// stood for a while, and is not already at the player. The longest such stand of the level is
// reported in the result line ("stuck"), so a level whose geometry traps zombies fails its
// proof. Looks every `kSampleSeconds` of game time: pauses and advertisements do not count.
#include <string>
#include <unordered_map>

#include "platform/Math.h"

class StuckWatch {
public:
    static constexpr double kSampleSeconds = 0.5;
    static constexpr float kMoveMetres = 0.5f;      // moving this far ends a stand
    static constexpr float kAtPlayerMetres = 2.5f;  // this near the player it is not stuck, it is there

    // Called after each frame with the game time [s].
    void Sample(double now);
    // The longest stand seen so far [s], and the zombie (object path and place) that made it.
    double longest() const { return longest_; }
    const std::string& longestWho() const { return longestWho_; }

private:
    struct Stand {
        Vector3 at;
        double since = 0;
        double seen = 0;
    };
    std::unordered_map<uint64_t, Stand> stands_;   // by the enemy object's handle
    double nextSample_ = 0;
    double longest_ = 0;
    std::string longestWho_;
};
