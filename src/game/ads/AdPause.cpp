#include "game/ads/AdPause.h"

#include "platform/Audio.h"
#include "platform/Time.h"

std::set<std::string> AdPause::open_;
float AdPause::scale_ = 1;

void AdPause::Opened(const std::string& ad) {
    if (!open_.insert(ad).second || open_.size() > 1) return;
    // An ad shown by a button that then sets the scale itself (resume sets 1 after showing its
    // interstitial) opens a frame later, so the scale read here is the one wanted afterwards.
    scale_ = Time::timeScale;
    Time::timeScale = 0;
    AudioListener::SetPause(true);
}

void AdPause::Closed(const std::string& ad) {
    if (open_.erase(ad) == 0 || !open_.empty()) return;
    Time::timeScale = scale_;
    AudioListener::SetPause(false);
}

void AdPause::Reset() {
    if (!open_.empty()) AudioListener::SetPause(false);
    open_.clear();
    scale_ = 1;
}
