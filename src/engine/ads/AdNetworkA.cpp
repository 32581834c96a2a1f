// Network A of platform/Ads.h: banners, interstitials and rewarded ads, served by the stand-in
// runtime (AdsService). Decisions are taken on the game thread when due; every callback and
// event is raised on the network's own thread.
#include <cstdio>

#include "engine/ads/AdsService.h"
#include "platform/Ads.h"
#include "platform/Debug.h"

namespace AdNetworkA {
namespace {
constexpr AdNetworkId kNet = AdNetworkId::A;

// Logs and returns null when no service runs. Callers then leave at once, so in that case their
// callbacks are not called at all.
AdsService* ServiceFor(const char* call) {
    AdsService* s = AdsService::Current();
    if (!s) Debug::LogError(std::string("AdNetworkA: ") + call + ": no ads service is running; the call does nothing");
    return s;
}

// Calls that draw or change the screen belong to the game thread, as with the real SDK.
bool CheckGameThread(AdsService& s, const char* call) {
    if (s.OnGameThread()) return true;
    Debug::LogError(std::string("AdNetworkA: ") + call +
                    " was called off the game thread; hand network callbacks to the game thread first");
    return false;
}

// None is grouped with InternalError only to complete the switch; a value outside the enum also
// ends as "Internal error.".
AdError ErrorFor(AdLoadFailure f) {
    switch (f) {
        case AdLoadFailure::NoFill: return {ErrorCode::NoFill, "No fill."};
        case AdLoadFailure::NetworkError: return {ErrorCode::NetworkError, "Network error."};
        case AdLoadFailure::InvalidRequest: return {ErrorCode::InvalidRequest, "Invalid request: the ad unit is empty."};
        case AdLoadFailure::InternalError:
        case AdLoadFailure::None: break;
    }
    return {ErrorCode::InternalError, "Internal error."};
}

// Shared load path of interstitial and rewarded ads. The request is recorded now, its result is
// drawn once the load latency has passed, and the answer goes out through Report on the network's
// thread. done gets either an ad or an error, not both, and must be callable because it is invoked
// without a test.
template <class Ad>
void LoadFullScreen(const char* format, std::string unit, std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> done) {
    AdsService* s = ServiceFor("Load");
    if (!s) return;
    if (!CheckGameThread(*s, "Load")) {
        // A call from the wrong thread is still answered, so a caller waiting on done is not left
        // hanging. Nothing is recorded or drawn for it.
        s->Report(kNet, [done] { done(nullptr, AdError{ErrorCode::NotMainThread, "Load must be called on the game thread."}); });
        return;
    }
    s->Record(kNet, format, unit);
    s->After(kNet, s->network(kNet).loadLatency, [s, unit = std::move(unit), done = std::move(done)] {
        if (auto failure = s->DrawLoad(kNet, unit)) {
            // Built before reporting, because the report runs later and can't refer to the local
            // failure.
            AdError error = ErrorFor(*failure);
            s->Report(kNet, [done, error] { done(nullptr, error); });
            return;
        }
        // Each successful load makes a new ad object. It has to be owned by a shared_ptr, since
        // Show locks weak_from_this and refuses an ad without an owner.
        auto ad = std::make_shared<Ad>(FullScreenAd::Served{unit, s->NewResponse(), IsTestUnit(unit)});
        s->Report(kNet, [done, ad] { done(ad, std::nullopt); });
    });
}
} // namespace

bool IsTestUnit(std::string_view unit) {
    // Exact match only: a test unit id with an extra space or other letter case counts as a normal
    // unit and gets no test label.
    return unit == kTestBannerUnit || unit == kTestInterstitialUnit || unit == kTestRewardedUnit;
}

const char* ToString(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return "Top";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
        case AdPosition::Center: return "Center";
    }
    return "?";
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(static_cast<int>(code)) + ", Message: " + message + ", Domain: " + domain;
}

std::string ResponseInfo::ToString() const {
    return "{ ResponseId: " + responseId + ", MediationAdapterClassName: " + adapterClassName + " }";
}

// ---------------------------------------------------------------------------------------------

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> done) {
    AdsService* s = ServiceFor("MobileAds::Initialize");
    if (!s) return;
    s->After(kNet, s->network(kNet).initLatency, [s, done = std::move(done)] {
        // The empty check sits inside the report, so Initialize may be called without a callback.
        s->Report(kNet, [done] {
            if (done) done(InitializationStatus{true, "HouseAdapter: ready"});
        });
    });
}

// ---------------------------------------------------------------------------------------------

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

BannerView::~BannerView() = default;

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
    std::shared_ptr<BannerView> view(new BannerView(std::move(adUnitId), size, position));
    AdsService* s = ServiceFor("BannerView::Create");
    // The view is returned even when it could not be registered, so callers need no null check.
    // Such a view has no banner in the service, and its later calls draw nothing.
    if (!s || !CheckGameThread(*s, "BannerView::Create")) return view;
    BannerDrawState b;
    b.adUnitId = view->adUnitId_;
    b.size = size;
    b.position = position;
    b.testAd = IsTestUnit(view->adUnitId_);
    // The text is chosen once, at creation; later changes to the house ad text don't reach a
    // banner that already exists.
    b.text = b.testAd ? "Test Ad" : s->network(kNet).houseAdText;
    view->id_ = s->AddBanner(std::move(b));
    return view;
}

void BannerView::LoadAd(const AdRequest&) {
    AdsService* s = ServiceFor("BannerView::LoadAd");
    if (!s || !CheckGameThread(*s, "BannerView::LoadAd")) return;
    if (destroyed_ || !s->FindBanner(id_)) {
        Debug::LogError("AdNetworkA: BannerView::LoadAd on a banner that is not on the screen (destroyed?)");
        return;
    }
    s->Record(kNet, "banner", adUnitId_);
    // The pending load holds the view weakly, so a load in flight doesn't keep a dropped view
    // alive. The id is copied apart from it, because the service looks its banner up by id and not
    // through the view.
    std::weak_ptr<BannerView> self = weak_from_this();
    uint32_t id = id_;
    std::string unit = adUnitId_;
    s->After(kNet, s->network(kNet).loadLatency, [s, self, id, unit] {
        BannerDrawState* banner = s->FindBanner(id);
        if (!banner) return;   // destroyed while loading
        // Checks the view a second time, on delivery: it can be destroyed between the decision on
        // the game thread and the report on the network's thread. fn is copied into the report, so
        // it must capture by value.
        auto raise = [s, self](auto&& fn) {
            s->Report(kNet, [self, fn] {
                if (auto view = self.lock(); view && !view->destroyed()) fn(*view);
            });
        };
        if (auto failure = s->DrawLoad(kNet, unit)) {
            AdError error = ErrorFor(*failure);
            raise([error](BannerView& v) { v.OnBannerAdLoadFailed.Raise(error); });
            return;
        }
        // Set on the game thread before the report is queued, so the banner may already be drawn
        // when OnBannerAdLoaded arrives.
        banner->loaded = true;
        AdValue value{s->network(kNet).paidValueMicros, s->network(kNet).currencyCode, AdValue::PrecisionType::Estimated};
        // All three events travel in one report, which fixes their order for listeners: loaded,
        // impression, paid.
        raise([value](BannerView& v) {
            v.OnBannerAdLoaded.Raise();
            v.OnAdImpressionRecorded.Raise();
            v.OnAdPaid.Raise(value);
        });
    });
}

void BannerView::Show() {
    AdsService* s = ServiceFor("BannerView::Show");
    if (!s || !CheckGameThread(*s, "BannerView::Show")) return;
    // Only flips the flag. A banner shown before its load has finished keeps the flag, and a
    // removed one is ignored.
    if (auto* b = s->FindBanner(id_)) b->shown = true;
}

void BannerView::Hide() {
    AdsService* s = ServiceFor("BannerView::Hide");
    if (!s || !CheckGameThread(*s, "BannerView::Hide")) return;
    if (auto* b = s->FindBanner(id_)) b->shown = false;
}

void BannerView::Destroy() {
    // Set before the checks below, so the view's pending events are dropped even when the banner
    // itself can't be removed from here.
    destroyed_ = true;
    AdsService* s = ServiceFor("BannerView::Destroy");
    if (!s || !CheckGameThread(*s, "BannerView::Destroy")) return;
    s->RemoveBanner(id_);
}

// ---------------------------------------------------------------------------------------------

void FullScreenAd::ShowFullScreen(std::shared_ptr<FullScreenAd> self, const char* format,
                                  std::function<void(Reward)> earned) {
    AdsService* s = ServiceFor("Show");
    if (!s) return;
    // self is a strong reference copied into each report and into the panel's hooks, so the ad
    // stays alive until the panel closes even if the game lets go of it after Show.
    auto raise = [s, self](auto&& fn) {
        s->Report(kNet, [self, fn] {
            if (!self->destroyed()) fn(*self);
        });
    };
    // Captures by reference, which is fine only because it is called before this method returns;
    // the hooks below use raise, which captures by value.
    auto fail = [&](ErrorCode code, std::string message) {
        AdError error{code, std::move(message)};
        raise([error](FullScreenAd& ad) { ad.OnAdFullScreenContentFailed.Raise(error); });
    };
    if (!CheckGameThread(*s, "Show")) return fail(ErrorCode::NotMainThread, "Show must be called on the game thread.");
    if (destroyed_) return fail(ErrorCode::AdNotReady, "The ad was destroyed.");
    if (shown_) return fail(ErrorCode::AdAlreadyUsed, "The ad has already been shown.");
    // Tested before shown_ is set, so an ad refused because another one is up can be shown later.
    if (s->overlay().visible()) return fail(ErrorCode::AdShowing, "Another ad is being shown.");
    shown_ = true;   // one chance: a failed show uses the ad up too
    if (s->network(kNet).failToShow) return fail(ErrorCode::InternalError, "The ad failed to show full screen content.");

    const AdNetworkSettings& n = s->network(kNet);
    Reward reward{n.rewardType, n.rewardAmount};
    AdValue value{n.paidValueMicros, n.currencyCode, AdValue::PrecisionType::Estimated};
    AdOverlay::Hooks hooks;
    // Goes straight to Report instead of through raise, so a viewer who reaches the end gets the
    // reward even if the ad was destroyed meanwhile. The reward's type and amount are those in the
    // settings when the ad was shown.
    if (earned)
        hooks.watchedToEnd = [s, earned, reward] { s->Report(kNet, [earned, reward] { earned(reward); }); };
    // The watched flag is ignored: closing raises the same event whether or not the ad was seen to
    // the end, and the reward is reported on its own.
    hooks.closed = [raise](bool) { raise([](FullScreenAd& ad) { ad.OnAdFullScreenContentClosed.Raise(); }); };
    hooks.clicked = [raise] { raise([](FullScreenAd& ad) { ad.OnAdClicked.Raise(); }); };
    s->OpenPanel(s->OverlayContent(kNet, format, served_.testAd), std::move(hooks));
    raise([value](FullScreenAd& ad) {
        ad.OnAdFullScreenContentOpened.Raise();
        ad.OnAdImpressionRecorded.Raise();
        ad.OnAdPaid.Raise(value);
    });
}

void InterstitialAd::Load(std::string adUnitId, const AdRequest&, LoadCallback done) {
    LoadFullScreen<InterstitialAd>("interstitial", std::move(adUnitId), std::move(done));
}

void InterstitialAd::Show() {
    // The lock yields null for an ad that no shared_ptr owns. ShowFullScreen needs an owning
    // pointer to keep the ad alive for its reports.
    auto self = weak_from_this().lock();
    if (!self) {
        Debug::LogError("AdNetworkA: InterstitialAd::Show on an ad the network did not serve");
        return;
    }
    // With no reward callback, the panel gets no watchedToEnd hook.
    ShowFullScreen(self, "interstitial", nullptr);
}

void RewardedAd::Load(std::string adUnitId, const AdRequest&, LoadCallback done) {
    LoadFullScreen<RewardedAd>("rewarded", std::move(adUnitId), std::move(done));
}

void RewardedAd::Show(std::function<void(Reward)> userEarnedReward) {
    auto self = weak_from_this().lock();
    if (!self) {
        Debug::LogError("AdNetworkA: RewardedAd::Show on an ad the network did not serve");
        return;
    }
    // An empty callback is accepted: the ad then plays as usual and the reward is not reported.
    ShowFullScreen(self, "rewarded", std::move(userEarnedReward));
}

} // namespace AdNetworkA
