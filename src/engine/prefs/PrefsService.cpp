#include "engine/prefs/PrefsService.h"

#include "engine/core/Engine.h"
#include "engine/prefs/DataDir.h"
#include "platform/Time.h"

namespace {
const ServiceRegistrar registrar("prefs", 0, [](Engine&, const EngineSettings& settings) {
    return std::make_unique<PrefsService>(settings.dataDir);
});
} // namespace

PrefsService::PrefsService(const std::string& dataDir)
    : store_(dataDir.empty() ? PrefsStore::OpenInMemory() : PrefsStore::Open(PrefsFilePath(dataDir))),
      lastFlush_(Time::unscaledTime) {
    PrefsStore::SetCurrent(store_.get());
}

PrefsService::~PrefsService() = default;

void PrefsService::EndFrame() {
    // A clock that went back means a new run of the clocks (tests restart them): count from now.
    if (Time::unscaledTime < lastFlush_) lastFlush_ = Time::unscaledTime;
    if (Time::unscaledTime - lastFlush_ >= kFlushInterval && store_->HasUnsaved()) FlushNow();
}

void PrefsService::Background(bool inBackground) {
    // Mobile systems may kill a backgrounded app without another call.
    if (inBackground) FlushNow();
}

void PrefsService::Shutdown() { FlushNow(); }

void PrefsService::FlushNow() {
    store_->Flush();
    lastFlush_ = Time::unscaledTime;
}
