#include "engine/prefs/PrefsService.h"

#include "engine/core/Engine.h"
#include "engine/prefs/DataDir.h"
#include "platform/Debug.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace {
const ServiceRegistrar registrar("prefs", 0, [](Engine&, const EngineSettings& settings) {
    return std::make_unique<PrefsService>(settings.dataDir);
});
// A strip across the top of the screen, over everything, kept across scenes. Canvas units are
// dp-like: the layout's reference is a phone held sideways.
constexpr const char* kNotice = R"({
  "name": "SaveNotice",
  "components": [ { "type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortingOrder": 900 } ],
  "children": [
    { "name": "Strip", "components": [
        { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 96] },
        { "type": "Image", "color": "#7a1c1ce8", "raycastTarget": false } ],
      "children": [
        { "name": "Text", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-48, -12] },
            { "type": "Text", "fontStyle": "Bold", "fontSize": 26, "alignment": "MiddleCenter", "color": "#fff4e0ff",
              "raycastTarget": false } ] } ] } ] })";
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
    if (!noticeShown_)
        if (std::string problem = store_->SaveProblem(); !problem.empty()) ShowNotice(problem);
}

void PrefsService::ShowNotice(const std::string& problem) {
    noticeShown_ = true;   // once a session: the strip stays up from then on
    Prefab prefab{"engine/save_notice.json", Json::parse(kNotice)};
    GameObject* go = Instantiate(prefab);
    if (!go) return;
    DontDestroyOnLoad(go);
    if (Transform* t = go->transform().Find("Strip/Text"))
        if (auto* text = t->gameObject().GetComponent<Text>())
            text->text = "Your progress cannot be saved on this device: " + problem;
    notice_ = go;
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
