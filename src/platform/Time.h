#pragma once
// Frame and game time, and the seeded random source. The engine writes these before every
// hook runs; game code reads them and sets timeScale (0 pauses) and targetFrameRate.
#include <cstdint>

struct Time {
    static float deltaTime;            // scaled time of this frame, or fixedDeltaTime inside FixedUpdate [s]
    static float unscaledDeltaTime;    // this frame's real length [s]
    static float fixedDeltaTime;       // length of one fixed step [s, > 0], 0.02 by default
    static float time;                 // scaled game time since start [s]
    static float unscaledTime;         // unscaled time since start [s]
    static float fixedTime;            // game time of the last fixed step [s]
    static double realtimeSinceStartup; // wall-clock (or injected clock) since start [s]
    static float timeScale;            // [>= 0]; 0 stops fixed steps and scaled waits
    static int64_t frameCount;         // frames completed since start
    static bool inFixedTimeStep;       // true while FixedUpdate hooks and fixed-step routines run
};

struct Application {
    static int targetFrameRate;        // frames per second the game asks for; <= 0 uncapped
    // The player's choice on the settings screen: 0 follows targetFrameRate, -1 uncapped, else
    // this many frames per second (30, 60, 90, 120). Stored as "FrameRateCap".
    static int frameRateCap;
    static int EffectiveFrameRate();   // what the window holds: <= 0 uncapped
    static bool isFocused;             // false while the window is in the background
    static bool isHeadless;            // no window, no GL, no audio device
    static void Quit();                // ends the run at the end of this frame
    static bool quitRequested;
};

// Seedable, deterministic generator (xoshiro128**). Integer ranges exclude the top, float
// ranges include both ends.
class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);   // min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float value();                                    // [0, 1] inclusive
    static uint32_t NextUInt();
};
