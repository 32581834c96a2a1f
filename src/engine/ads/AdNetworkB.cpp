// Network B of platform/Ads.h: placements loaded and shown by id, reported to listeners on the
// network's own thread. Served by the stand-in runtime (AdsService).
#include <algorithm>

#include "engine/ads/AdsService.h"
#include "platform/Ads.h"
#include "platform/Debug.h"
#include "platform/Device.h"

namespace AdNetworkB {
namespace {
constexpr AdNetworkId kNet = AdNetworkId::B;

// Returns null after logging when no service runs. The listener then hears nothing, since there is
// no service to report through.
AdsService* ServiceFor(const char* call) {
    AdsService* s = AdsService::Current();
    if (!s) Debug::LogError(std::string("AdNetworkB: ") + call + ": no ads service is running; the call does nothing");
    return s;
}

// Only logs and answers false; each caller decides whether its listener also hears of it. Show
// reports the failure, while Initialize and Load just return.
bool CheckGameThread(AdsService& s, const char* call) {
    if (s.OnGameThread()) return true;
    Debug::LogError(std::string("AdNetworkB: ") + call +
                    " was called off the game thread; hand network reports to the game thread first");
    return false;
}

// A lost connection is reported as Timeout here. Keep this mapping in step with MessageFor, as
// Load sends the results of both together.
LoadError LoadErrorFor(AdLoadFailure f) {
    switch (f) {
        case AdLoadFailure::NoFill: return LoadError::NoFill;
        case AdLoadFailure::NetworkError: return LoadError::Timeout;
        case AdLoadFailure::InvalidRequest: return LoadError::InvalidArgument;
        case AdLoadFailure::InternalError:
        case AdLoadFailure::None: break;
    }
    return LoadError::InternalError;
}

const char* MessageFor(AdLoadFailure f) {
    switch (f) {
        case AdLoadFailure::NoFill: return "No fill for this placement.";
        case AdLoadFailure::NetworkError: return "The request timed out: no connection.";
        case AdLoadFailure::InvalidRequest: return "The placement id is empty.";
        case AdLoadFailure::InternalError:
        case AdLoadFailure::None: break;
    }
    return "Internal error.";
}
} // namespace

// The switch has no default, so a compiler can warn about a newly added enumerator. Unknown and
// values outside the enum share the final return.
const char* ToString(InitializationError e) {
    switch (e) {
        case InitializationError::InternalError: return "InternalError";
        case InitializationError::InvalidArgument: return "InvalidArgument";
        case InitializationError::AdBlockerDetected: return "AdBlockerDetected";
        case InitializationError::Unknown: break;
    }
    return "Unknown";
}

const char* ToString(LoadError e) {
    switch (e) {
        case LoadError::InitializeFailed: return "InitializeFailed";
        case LoadError::InternalError: return "InternalError";
        case LoadError::InvalidArgument: return "InvalidArgument";
        case LoadError::NoFill: return "NoFill";
        case LoadError::Timeout: return "Timeout";
        case LoadError::Unknown: break;
    }
    return "Unknown";
}

const char* ToString(ShowError e) {
    switch (e) {
        case ShowError::NotInitialized: return "NotInitialized";
        case ShowError::NotReady: return "NotReady";
        case ShowError::VideoPlayerError: return "VideoPlayerError";
        case ShowError::InvalidArgument: return "InvalidArgument";
        case ShowError::NoConnection: return "NoConnection";
        case ShowError::AlreadyShowing: return "AlreadyShowing";
        case ShowError::InternalError: return "InternalError";
        case ShowError::Timeout: return "Timeout";
        case ShowError::Unknown: break;
    }
    return "Unknown";
}

const char* ToString(ShowCompletionState s) {
    switch (s) {
        case ShowCompletionState::Skipped: return "Skipped";
        case ShowCompletionState::Completed: return "Completed";
        case ShowCompletionState::Unknown: break;
    }
    return "Unknown";
}

// The stand-in serves every platform the game is built for.
bool Advertisement::isSupported() { return true; }

bool Advertisement::isInitialized() {
    AdsService* s = AdsService::Current();
    // No running service reads as not initialized and logs nothing, so this can be polled at any
    // time.
    return s && s->networkB().initialized;
}

void Advertisement::Initialize(std::string gameId, bool testMode, std::shared_ptr<IInitializationListener> listener) {
    AdsService* s = ServiceFor("Initialize");
    if (!s || !CheckGameThread(*s, "Initialize")) return;
    // The arguments are judged only when the latency has passed, so even an empty game id fails
    // late and through the listener, like a real network reply.
    s->After(kNet, s->network(kNet).initLatency, [s, gameId = std::move(gameId), testMode, listener] {
        auto fail = [&](InitializationError e, std::string message) {
            if (listener) s->Report(kNet, [listener, e, message] { listener->OnInitializationFailed(e, message); });
        };
        auto& state = s->networkB();
        // Has to come before the digit test, which an empty string would pass because it holds no
        // wrong character.
        if (gameId.empty()) return fail(InitializationError::InvalidArgument, "The game id is empty.");
        // Digits only: "12345" passes, while "-5", "12 3" and "12a" are refused.
        if (gameId.find_first_not_of("0123456789") != std::string::npos)
            return fail(InitializationError::InvalidArgument, "The game id \"" + gameId + "\" is not a number.");
        if (s->network(kNet).initFails) return fail(InitializationError::InternalError, "Initialization failed.");
        // State changes only after all checks, so a failed second Initialize leaves an earlier
        // success in force. It is also set before the report goes out, so isInitialized() is
        // already true when the listener hears of completion.
        state.initialized = true;
        state.testMode = testMode;
        state.gameId = gameId;
        if (listener) s->Report(kNet, [listener] { listener->OnInitializationComplete(); });
    });
}

void Advertisement::Load(std::string placementId, std::shared_ptr<ILoadListener> listener) {
    AdsService* s = ServiceFor("Load");
    if (!s || !CheckGameThread(*s, "Load")) return;
    s->Record(kNet, "placement", placementId);
    s->After(kNet, s->network(kNet).loadLatency, [s, placementId = std::move(placementId), listener] {
        auto report = [&](auto fn) {
            if (listener) s->Report(kNet, [listener, fn] { fn(*listener); });
        };
        // Tested when the load is due, not when it is called. With an init latency of 0.5 s and a
        // load latency of 1 s, a Load made right after Initialize gets past this check; with the
        // two swapped it fails with InitializeFailed.
        if (!s->networkB().initialized) {
            std::string p = placementId;
            return report([p](ILoadListener& l) { l.OnAdFailedToLoad(p, LoadError::InitializeFailed, "Not initialized."); });
        }
        if (auto failure = s->DrawLoad(kNet, placementId)) {
            // Copied for the report, which runs after this callback and its locals are gone.
            std::string p = placementId, message = MessageFor(*failure);
            LoadError e = LoadErrorFor(*failure);
            return report([p, e, message](ILoadListener& l) { l.OnAdFailedToLoad(p, e, message); });
        }
        // Marked ready before OnAdLoaded is reported, so a listener that hands the news to the
        // game thread can show at once. Loading the same placement twice still gives one play, as
        // Show erases it by key.
        s->networkB().loaded.insert(placementId);
        std::string p = placementId;
        report([p](ILoadListener& l) { l.OnAdLoaded(p); });
    });
}

void Advertisement::Show(std::string placementId, std::shared_ptr<IShowListener> listener) {
    AdsService* s = ServiceFor("Show");
    if (!s) return;
    // Captures by value because the panel's hooks keep copies of it long after Show has returned.
    // It also keeps the listener alive until then.
    auto report = [s, listener](auto fn) {
        if (listener) s->Report(kNet, [listener, fn] { fn(*listener); });
    };
    auto fail = [&](ShowError e, std::string message) {
        report([p = placementId, e, message](IShowListener& l) { l.OnShowFailure(p, e, message); });
    };
    // Answered before any shared state is read, since networkB() and the overlay belong to the
    // game thread.
    if (!CheckGameThread(*s, "Show")) return fail(ShowError::InternalError, "Show must be called on the game thread.");
    auto& state = s->networkB();
    if (!state.initialized) return fail(ShowError::NotInitialized, "Not initialized.");
    if (!state.loaded.count(placementId)) return fail(ShowError::NotReady, "Placement " + placementId + " is not ready.");
    // Comes before the erase, so a placement refused because another ad is up stays loaded and can
    // be tried again. The failToShow case below comes after it and uses the placement up.
    if (s->overlay().visible()) return fail(ShowError::AlreadyShowing, "Another ad is being shown.");
    state.loaded.erase(placementId);   // a loaded placement plays once
    if (s->network(kNet).failToShow) return fail(ShowError::VideoPlayerError, "The video could not be played.");

    auto& rewarded = s->settings().rewardedPlacements;
    // Decides only the format handed to the panel. The listener gets the same reports for both
    // kinds and has to know itself which placements earn a reward.
    bool isRewarded = std::find(rewarded.begin(), rewarded.end(), placementId) != rewarded.end();
    AdOverlay::Hooks hooks;
    // Completion is reported when the panel closes, not when the countdown ends. A panel closed
    // during its countdown gives Skipped; one closed after it gives Completed.
    hooks.closed = [report, p = placementId](bool watched) {
        auto state = watched ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
        report([p, state](IShowListener& l) { l.OnShowComplete(p, state); });
    };
    hooks.clicked = [report, p = placementId] { report([p](IShowListener& l) { l.OnShowClick(p); }); };
    s->OpenPanel(s->OverlayContent(kNet, isRewarded ? "rewarded" : "interstitial", state.testMode), std::move(hooks));
    // Queued after the panel is open, so OnShowStart comes only for an ad that got past all the
    // checks.
    report([p = placementId](IShowListener& l) { l.OnShowStart(p); });
}

} // namespace AdNetworkB
