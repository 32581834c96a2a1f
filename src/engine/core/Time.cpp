/*
 * Holds the process-wide clock values, the application flags and the random generator. The clock
 * fields are plain statics with starting values; nothing here advances them. The generator keeps
 * four words of shared state: InitState fills them from a seed, NextUInt steps them, and the Range
 * and value functions are built on NextUInt. The same seed followed by the same sequence of calls
 * therefore repeats the same results. The state has no lock, so concurrent draws need outside
 * synchronisation.
 */
#include "platform/Time.h"

#include <algorithm>

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::fixedDeltaTime = 0.02f;
float Time::time = 0;
float Time::unscaledTime = 0;
float Time::fixedTime = 0;
double Time::realtimeSinceStartup = 0;
float Time::timeScale = 1;
int64_t Time::frameCount = 0;
bool Time::inFixedTimeStep = false;

int Application::targetFrameRate = 90;
int Application::frameRateCap = 0;
// A negative cap gives 0, a zero cap defers to targetFrameRate, and a positive cap is returned as
// it is. With the target at 90, caps of -1, 0 and 30 give 0, 90 and 30.
int Application::EffectiveFrameRate() {
    if (frameRateCap < 0) return 0;
    if (frameRateCap == 0) return targetFrameRate;
    return frameRateCap;
}
bool Application::isFocused = true;
bool Application::isHeadless = true;
bool Application::quitRequested = false;
void Application::Quit() { quitRequested = true; }

namespace {
uint32_t state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x3C6EF372u};
// Needs k in 1..31, because k = 0 would shift a 32-bit value by 32, which is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint32_t SplitMix(uint64_t& s) {
    // The counter is advanced through the reference, so the four calls from InitState produce
    // different words from one seed.
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}
} // namespace

void Random::InitState(uint32_t seed) {
    uint64_t s = seed;
    for (auto& v : state) v = SplitMix(s);
    // The state must not be all zero: the shifts, xors and rotation below would map it to itself
    // and every draw would be 0.
    if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

uint32_t Random::NextUInt() {
    // The result and t both read state[1] before the xors below change it; moving either down
    // would change the sequence.
    uint32_t result = Rotl(state[1] * 5, 7) * 9;
    uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range returns the minimum without drawing, so the generator's state
    // does not move.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the difference can exceed an int. For a range of 5 to 15 the span
    // is 10, and a draw of 0x80000000 scales to 5, giving 10.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-shift keeps the draw uniform without a modulo bias worth mentioning.
    uint64_t r = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps so that both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    float v = value();
    // min + (max - min) * 1 can round past max: the ends are returned exactly.
    if (v >= 1.0f) return maxInclusive;
    float r = minInclusive + (maxInclusive - minInclusive) * v;
    // Rounding can land just outside the ends. The bounds are ordered first because the caller may
    // pass them reversed, and std::clamp requires low <= high.
    return std::clamp(r, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}
