/*
 * Runs the ad networks' shared state: random load answers, delayed actions, the full-screen panel
 * and the banners. Work enters through After, which waits for a Tick in EndFrame, and through
 * Report, which goes to the network's own thread. Both networks draw from one seeded generator, so
 * the order of calls decides the results. Shutdown ends all frame work for good, and the
 * destructor calls it again in case nobody did.
 */
#include "engine/ads/AdsService.h"

#include <cstdio>

#include "engine/ads/AdScreen.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIService.h"
#include "platform/Debug.h"
#include "platform/Device.h"
#include "platform/Time.h"

namespace {
AdsService* current = nullptr;

// After the dispatcher (0) and the window (10); its work is at EndFrame anyway.
ServiceRegistrar registrar("ads", 80, [](Engine&, const EngineSettings&) -> std::unique_ptr<EngineService> {
    return std::make_unique<AdsService>(AdSettings::LoadFromContent());
});
} // namespace

// Members initialise in declaration order, so settings_ is filled before its seed starts rng_. The
// constructing thread is taken as the game thread.
AdsService::AdsService(AdSettings settings)
    : settings_(std::move(settings)), rng_(settings_.seed), gameThread_(std::this_thread::get_id()) {
    current = this;
}

AdsService::~AdsService() {
    Shutdown();
    // A newer service may have replaced this one as current; then its pointer must stay.
    if (current == this) current = nullptr;
}

AdsService* AdsService::Current() { return current; }

void AdsService::EndFrame() {
    if (stopped_) return;
    overlay_.Advance(Time::unscaledDeltaTime);
    workerA_.Tick(Time::realtimeSinceStartup);
    workerB_.Tick(Time::realtimeSinceStartup);
    if (Application::isHeadless || SdkWorker::lockstep) WaitForCallbacks();
}

void AdsService::Shutdown() {
    if (stopped_) return;
    stopped_ = true;
    workerA_.Stop();
    workerB_.Stop();
    overlay_.Clear();
}

// Ids rise with each banner, so the map's key order is the creation order.
std::vector<BannerDrawState> AdsService::Banners() const {
    std::vector<BannerDrawState> out;
    for (auto& [id, b] : banners_) out.push_back(b);
    return out;
}

void AdsService::WaitForCallbacks() {
    workerA_.WaitIdle();
    workerB_.WaitIdle();
}

void AdsService::After(AdNetworkId id, float delay, std::function<void()> action) {
    worker(id).At(Time::realtimeSinceStartup + std::max(0.0f, delay), std::move(action));
}

void AdsService::Report(AdNetworkId id, std::function<void()> report) { worker(id).Post(std::move(report)); }

// Keeps the top 24 of 32 bits and divides by 2^24: the result runs from 0 to 16777215/16777216 and
// never reaches 1. With the >= test in DrawLoad, fill rate 1 serves on every draw and 0 on none.
double AdsService::Draw01() { return static_cast<double>(rng_() >> 8) / 16777216.0; }

std::optional<AdLoadFailure> AdsService::DrawLoad(AdNetworkId id, const std::string& unit) {
    const AdNetworkSettings& n = network(id);
    // The order decides which failure wins: offline with an empty unit gives NetworkError. The
    // answers before the draw use no random number.
    if (!Device::IsNetworkReachable()) return AdLoadFailure::NetworkError;
    if (unit.empty()) return AdLoadFailure::InvalidRequest;
    if (n.loadFailure != AdLoadFailure::None) return n.loadFailure;
    // Always draw, so one load's fill does not shift the draws of the loads after it.
    double draw = Draw01();
    if (draw >= n.fillRate) return AdLoadFailure::NoFill;
    return std::nullopt;
}

AdNetworkA::ResponseInfo AdsService::NewResponse() {
    // The longest id takes 6 + 20 + 1 + 8 characters and the closing zero, 36 bytes. The first one
    // starts with "house-000001-".
    char id[40];
    std::snprintf(id, sizeof id, "house-%06llu-%08x", static_cast<unsigned long long>(nextResponse_++),
                  static_cast<unsigned>(rng_()));
    return {id, "HouseAdapter"};
}

void AdsService::Record(AdNetworkId id, std::string format, std::string unit) {
    requests_.push_back({id, std::move(format), std::move(unit)});
}

// The screen is built the first time something is to be seen, in the scene running then, and
// only where a UI draws and takes touches.
void AdsService::EnsureScreen() {
    // When Create fails, screen_ stays null and the next call tries again.
    if (screen_ || stopped_ || !UIService::Current()) return;
    screen_ = AdScreen::Create();
}

bool AdsService::OpenPanel(AdOverlay::Content content, AdOverlay::Hooks hooks) {
    if (!overlay_.Open(std::move(content), std::move(hooks))) return false;
    EnsureScreen();
    // Synced at once instead of at the screen's next update. Without a screen the panel still
    // counts as open.
    if (auto* screen = screen_ ? screen_->GetComponent<AdScreen>() : nullptr) screen->Sync();
    return true;
}

uint32_t AdsService::AddBanner(BannerDrawState banner) {
    EnsureScreen();
    banner.id = nextBanner_++;
    banners_[banner.id] = std::move(banner);
    return nextBanner_ - 1;
}

// The pointer stays valid while other banners come and go, as map nodes do not move, but not after
// this banner is removed.
BannerDrawState* AdsService::FindBanner(uint32_t id) {
    auto it = banners_.find(id);
    return it == banners_.end() ? nullptr : &it->second;
}

void AdsService::RemoveBanner(uint32_t id) { banners_.erase(id); }

AdOverlay::Content AdsService::OverlayContent(AdNetworkId id, const std::string& format, bool testAd) const {
    const AdNetworkSettings& n = id == AdNetworkId::A ? settings_.networkA : settings_.networkB;
    // Any format other than "rewarded" gets the interstitial settings.
    const AdFormatSettings& f = format == "rewarded" ? n.rewarded : n.interstitial;
    AdOverlay::Content content;
    content.text = testAd ? "Test Ad" : n.houseAdText;
    content.network = id == AdNetworkId::A ? "A" : "B";
    content.format = format;
    content.countdown = f.countdown;
    content.closeDuringCountdown = f.closeDuringCountdown;
    content.autoClose = f.autoClose;
    return content;
}
