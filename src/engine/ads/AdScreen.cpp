/*
 * Draws the ads service's state, its banners and the full-screen panel, on one canvas that
 * survives scene changes. Create fills a JSON layout and instantiates it, Awake looks up the parts
 * and wires the two buttons, and Sync copies the service's state into them. The screen decides
 * nothing about ads: taps go to the overlay, and the next Sync shows what came of them. Parts that
 * could not be found stay null and are skipped.
 */
#include "engine/ads/AdScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/AdsService.h"
#include "platform/Debug.h"
#include "platform/Render.h"

namespace {
// Canvas units are dp: the canvas scale follows the screen's density each frame.
constexpr const char* kScreen = R"({
  "name": "AdScreen",
  "components": [
    { "type": "Canvas", "scaleWithScreenSize": false, "sortingOrder": SORTING_ORDER },
    { "type": "AdScreen" }
  ],
  "children": [
    { "name": "Banners", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ],
      "children": [ BANNER(0), BANNER(1), BANNER(2), BANNER(3) ] },
    { "name": "Panel", "active": false, "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Image", "color": "#05070bde" } ],
      "children": [
        { "name": "Card", "components": [
            { "type": "RectTransform", "anchorMin": [0.14, 0.22], "anchorMax": [0.86, 0.78], "sizeDelta": [0, 0] },
            { "type": "Image", "sprite": "builtin:rounded", "imageType": "Sliced", "cornerRadius": 18, "color": "#27303fff" },
            { "type": "Button", "pressedColor": "#d8d8d8ff" } ],
          "children": [
            { "name": "Text", "components": [
                { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-32, -32] },
                { "type": "Text", "fontStyle": "Bold", "fontSize": 44, "alignment": "MiddleCenter", "color": "#f4f1e8ff",
                  "raycastTarget": false } ] } ] },
        { "name": "Countdown", "components": [
            { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
              "anchoredPosition": [16, -16], "sizeDelta": [56, 56] },
            { "type": "Image", "sprite": "builtin:circle", "color": "#ffffff30", "raycastTarget": false } ],
          "children": [
            { "name": "Text", "components": [
                { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                { "type": "Text", "fontStyle": "Bold", "fontSize": 28, "alignment": "MiddleCenter", "color": "#ffffffff",
                  "wrap": false, "raycastTarget": false } ] } ] },
        { "name": "Close", "active": false, "components": [
            { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
              "anchoredPosition": [-16, -16], "sizeDelta": [CLOSE_DP, CLOSE_DP] },
            { "type": "Image", "sprite": "builtin:circle", "color": "#ecececff" },
            { "type": "Button" } ],
          "children": [
            { "name": "Cross", "components": [
                { "type": "RectTransform", "anchorMin": [0.28, 0.28], "anchorMax": [0.72, 0.72], "sizeDelta": [0, 0] },
                { "type": "Image", "sprite": "builtin:cross", "color": "#1b1f27ff", "raycastTarget": false } ] } ] } ] } ] })";

// A house-ad strip; placed and sized by PlaceBanner.
constexpr const char* kBanner = R"(
  { "name": "BannerN", "active": false, "components": [
      { "type": "RectTransform" }, { "type": "Image", "color": "#1f2633f2" } ],
    "children": [
      { "name": "Text", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-12, 0] },
          { "type": "Text", "fontStyle": "Bold", "fontSize": 20, "alignment": "MiddleCenter", "color": "#f2c14eff",
            "raycastTarget": false } ] } ] })";

// The search goes on behind the inserted text, so a replacement that contains the mark itself
// can't loop forever.
void ReplaceAll(std::string& text, const std::string& mark, const std::string& with) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
        text.replace(at, mark.size(), with);
}

// The layout above with its marks filled from the class's constants, so the numbers the code and
// the tests rely on live in one place.
std::string ScreenJson() {
    std::string json = kScreen;
    // kScreen holds the marks BANNER(0) to BANNER(3), so kBannerSlots has to match them: a mark
    // left unfilled is not valid JSON. Each strip gets its number in its name, which is how Awake
    // finds it again.
    for (int i = 0; i < AdScreen::kBannerSlots; ++i) {
        std::string slot = kBanner;
        ReplaceAll(slot, "BannerN", "Banner" + std::to_string(i));
        ReplaceAll(json, "BANNER(" + std::to_string(i) + ")", slot);
    }
    ReplaceAll(json, "SORTING_ORDER", std::to_string(AdScreen::kSortingOrder));
    // Cast to a whole number first, because to_string on a float would write six decimals into the
    // layout.
    ReplaceAll(json, "CLOSE_DP", std::to_string(static_cast<int>(AdScreen::kCloseButtonDp)));
    return json;
}

// Touches the object only on a change, since Sync calls this every frame. A null object is
// ignored.
void Show(GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

// Assigns only when the text differs, so an unchanged label isn't written each frame.
void SetText(Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}

// A point on the screen and the point of the banner laid on it, both as fractions from the bottom
// left.
struct Anchor {
    Vector2 at, pivot;
};

// Both points are the same in each case, which keeps the banner inside the screen and flush with
// its edge. For Top, {0.5, 1} puts the middle of the banner's top edge on the middle of the
// screen's top edge.
Anchor AnchorOf(AdNetworkA::AdPosition p) {
    using P = AdNetworkA::AdPosition;
    switch (p) {
        case P::Top: return {{0.5f, 1}, {0.5f, 1}};
        case P::Bottom: return {{0.5f, 0}, {0.5f, 0}};
        case P::TopLeft: return {{0, 1}, {0, 1}};
        case P::TopRight: return {{1, 1}, {1, 1}};
        case P::BottomLeft: return {{0, 0}, {0, 0}};
        case P::BottomRight: return {{1, 0}, {1, 0}};
        case P::Center: break;
    }
    return {{0.5f, 0.5f}, {0.5f, 0.5f}};
}
} // namespace

GameObject* AdScreen::Create() {
    Prefab prefab{"engine/ad_screen.json", Json::parse(ScreenJson())};
    GameObject* go = Instantiate(prefab);
    if (!go) {
        Debug::LogError("ads: the ad screen could not be built; ads are shown without their panel");
        return nullptr;
    }
    DontDestroyOnLoad(go);
    // Fills the screen at once, so it is right before its first LateUpdate.
    if (auto* screen = go->GetComponent<AdScreen>()) screen->Sync();
    return go;
}

void AdScreen::Awake() {
    canvas_ = gameObject().GetComponent<Canvas>();
    Transform& t = transform();
    // Gives null for a missing path, so a changed layout loses that part instead of crashing here.
    // The paths repeat the names in kScreen and have to change with them.
    auto find = [&](const char* path) -> GameObject* {
        Transform* c = t.Find(path);
        return c ? &c->gameObject() : nullptr;
    };
    panel_ = find("Panel");
    card_ = find("Panel/Card");
    countdown_ = find("Panel/Countdown");
    close_ = find("Panel/Close");
    if (auto* go = find("Panel/Card/Text")) adText_ = go->GetComponent<Text>();
    if (auto* go = find("Panel/Countdown/Text")) countdownText_ = go->GetComponent<Text>();
    for (int i = 0; i < kBannerSlots; ++i) {
        GameObject* b = find(("Banners/Banner" + std::to_string(i)).c_str());
        banners_[static_cast<size_t>(i)] = b;
        if (b) bannerTexts_[static_cast<size_t>(i)] = b->transform().Find("Text")->gameObject().GetComponent<Text>();
    }
    // The close button closes only a panel that may be closed (AdOverlay checks), and a tap on
    // the ad itself is the ad's click.
    Ref<AdScreen> self(this);
    if (auto* b = close_ ? close_->GetComponent<Button>() : nullptr)
        b->onClick.AddListener([self] {
            // The service is looked up at each tap instead of being captured, so the button
            // follows whichever one is running. Close runs the network's hook, so self is tested
            // only afterwards; Sync then updates the panel in the same frame.
            if (AdsService* ads = AdsService::Current()) ads->overlay().Close();
            if (self) self->Sync();
        });
    if (auto* b = card_ ? card_->GetComponent<Button>() : nullptr)
        b->onClick.AddListener([] {
            if (AdsService* ads = AdsService::Current()) ads->overlay().Click();
        });
}

// Runs late in the frame, so banner and panel changes made in Update are drawn without a frame's
// delay.
void AdScreen::LateUpdate() { Sync(); }

void AdScreen::Sync() {
    // One canvas unit is one dp: 160 dpi gives a scale of 1 and 320 dpi gives 2. The floor of 1
    // keeps the scale above zero when the dpi is unknown.
    if (canvas_) canvas_->constantScale = std::max(Screen::dpi, 1.0f) / 160.0f;
    AdsService* ads = AdsService::Current();

    // Slots go to visible banners in the order the service lists them, so a banner can move to
    // another slot when an earlier one is hidden. PlaceBanner allows for that.
    int slot = 0;
    if (ads)
        ads->ForEachBanner([&](const BannerDrawState& b) {
            if (!b.visible()) return;
            if (slot >= kBannerSlots) {
                // Warns once instead of in every frame that has too many banners.
                if (!warnedSlots_)
                    Debug::LogWarning("ads: more than " + std::to_string(kBannerSlots) +
                                      " banners are up at once; the later ones are not drawn");
                warnedSlots_ = true;
                return;
            }
            PlaceBanner(slot++, b);
        });
    // slot goes on from the last one used: with two banners visible, slots 2 and up are hidden.
    // With no service running, all of them are.
    for (; slot < kBannerSlots; ++slot) Show(banners_[static_cast<size_t>(slot)].Get(), false);

    const AdOverlay* overlay = ads ? &ads->overlay() : nullptr;
    bool up = overlay && overlay->visible();
    Show(panel_.Get(), up);
    // The panel's children keep their last state while it is hidden, and are brought up to date in
    // the same Sync that shows it again.
    if (!up) return;
    SetText(adText_.Get(), overlay->text());
    // Whole seconds, rounded up: "1" until the very end, then the countdown goes.
    int seconds = static_cast<int>(std::ceil(overlay->secondsLeft()));
    // 4.2 s left shows "5" and 0.1 s shows "1"; at exactly 0 the countdown is hidden instead of
    // showing "0".
    Show(countdown_.Get(), seconds > 0);
    if (seconds > 0) SetText(countdownText_.Get(), std::to_string(seconds));
    // Normally appears as the countdown goes, but is there from the start for ads that may be
    // closed early.
    Show(close_.Get(), overlay->canClose());
}

void AdScreen::PlaceBanner(int slot, const BannerDrawState& banner) {
    GameObject* go = banners_[static_cast<size_t>(slot)].Get();
    if (!go) return;
    // The layout is set only when the slot gets another banner, so a new position or size under
    // the same id would not be picked up. Text and font size are refreshed on each call.
    if (auto* rt = go->GetComponent<RectTransform>(); rt && bannerIds_[static_cast<size_t>(slot)] != banner.id) {
        Anchor a = AnchorOf(banner.position);
        rt->anchorMin = rt->anchorMax = a.at;
        rt->pivot = a.pivot;
        // Clears the offset so that the banner touches its anchor.
        rt->anchoredPosition = {0, 0};
        rt->sizeDelta = {static_cast<float>(banner.size.width), static_cast<float>(banner.size.height)};
        bannerIds_[static_cast<size_t>(slot)] = banner.id;
    }
    if (Text* t = bannerTexts_[static_cast<size_t>(slot)].Get()) {
        // Half the banner's height, kept between 10 and 28: a height of 50 gives 25, 90 gives 28
        // and 16 gives 10.
        t->fontSize = std::clamp(banner.size.height / 2, 10, 28);
        SetText(t, banner.text);
    }
    // Shown last, so a reused slot doesn't come up with the previous banner's place or text.
    Show(go, true);
}
