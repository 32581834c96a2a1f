#pragma once
// The full-screen panel of a shown ad: its text ("Test Ad" for test ads), a countdown that runs
// in real time (unscaled: a paused game still counts down) and a close button. The UI draws it
// from this state and forwards taps to Close() and Click(); headless tests drive it the same
// way. Game thread only.
#include <functional>
#include <string>

class AdOverlay {
public:
    struct Content {
        std::string text;                 // "Test Ad", or the house ad's line
        std::string network;              // "A", "B"
        std::string format;               // "interstitial", "rewarded"
        float countdown = 5;              // [s, unscaled, >= 0]
        bool closeDuringCountdown = false;
        float autoClose = -1;             // [s after the end]; < 0 waits for the tap
    };
    // How the network hears about the panel (called on the game thread).
    struct Hooks {
        std::function<void()> watchedToEnd;       // the countdown reached 0
        std::function<void(bool watchedToEnd)> closed;
        std::function<void()> clicked;
    };

    bool visible() const { return visible_; }
    float secondsLeft() const { return secondsLeft_; }   // [s]; 0 once watched to the end
    bool canClose() const { return visible_ && (watchedToEnd_ || content_.closeDuringCountdown); }
    bool watchedToEnd() const { return watchedToEnd_; }
    const std::string& text() const { return content_.text; }
    const std::string& format() const { return content_.format; }
    const std::string& network() const { return content_.network; }
    int shownCount() const { return shownCount_; }   // panels opened since the service started

    // The close button. True when it closed the panel; false while it is not shown (or no panel).
    bool Close();
    // A tap on the ad itself.
    void Click();

    // The network's side.
    bool Open(Content content, Hooks hooks);    // false when a panel is already up
    void Advance(float unscaledDt);       // once per frame
    void Clear();                         // gone without reports (teardown)

private:
    Content content_;
    Hooks hooks_;
    bool visible_ = false;
    bool watchedToEnd_ = false;
    bool fresh_ = false;          // opened during this frame: its time starts next frame
    float secondsLeft_ = 0;
    float sinceEnd_ = 0;
    int shownCount_ = 0;
};
