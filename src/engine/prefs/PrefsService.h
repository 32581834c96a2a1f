#pragma once
// Keeps the player's preferences durable during play: opens the store in the save folder,
// makes it the one the static Prefs API uses, and flushes unsaved writes every few seconds,
// when the app goes to the background and at a normal quit.
#include <memory>
#include <string>

#include "engine/core/EngineService.h"
#include "engine/prefs/PrefsStore.h"
#include "platform/Scene.h"

class PrefsService : public EngineService {
public:
    static constexpr float kFlushInterval = 2.0f;   // longest wait before unsaved writes reach the disk [s, unscaled]

    // An empty `dataDir` keeps preferences in memory only.
    explicit PrefsService(const std::string& dataDir);
    ~PrefsService() override;   // flushes and closes the store
    const char* Name() const override { return "prefs"; }

    void EndFrame() override;
    void Background(bool inBackground) override;
    void Shutdown() override;

    PrefsStore& store() { return *store_; }

    // The on-screen notice that progress cannot be saved; null until there is such a problem.
    GameObject* notice() const { return notice_.Get(); }

private:
    void FlushNow();
    void ShowNotice(const std::string& problem);

    std::unique_ptr<PrefsStore> store_;
    float lastFlush_;   // Time::unscaledTime of the last flush [s]
    Ref<GameObject> notice_;
    bool noticeShown_ = false;
};
