#pragma once
// A full-screen advertisement stops the game behind it, as the phone does when the ad's own
// screen comes to the front: the game's time stands still (fixed steps, routines, the
// countdown), every sound holds, and the HUD takes no touch. When the last ad closes, time
// goes on at the scale it had (or was given meanwhile) and the sounds resume.
#include <set>
#include <string>

class AdPause {
public:
    // An ad's full screen opened or closed; `ad` names it ("A.rewarded", "B.<placement>"), so
    // a close reported twice, or one that never opened, changes nothing.
    static void Opened(const std::string& ad);
    static void Closed(const std::string& ad);
    static bool active() { return !open_.empty(); }
    static void Reset();   // forgets every open ad (tests, a fresh engine)

private:
    static std::set<std::string> open_;
    static float scale_;   // the time scale to go on at
};
