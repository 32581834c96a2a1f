#pragma once
// What the player sees of the ad networks: the banner strip and the full-screen panel of a shown
// ad (its text, "Test Ad" for test ads, a countdown in whole seconds and a close button once it
// may be closed), on a canvas of its own above every canvas of the game. While the panel is up
// it takes every new touch: the game's UI under it gets none. Built from UI objects by the ads
// service the first time something is shown, kept across scene loads, and measured in dp so the
// close button is a finger's size on any screen.
#include <array>

#include "platform/Scene.h"
#include "platform/UI.h"

struct BannerDrawState;

class AdScreen : public Behaviour {
public:
    static constexpr int kSortingOrder = 32000;     // above the game's canvases
    static constexpr float kCloseButtonDp = 56;    // the close button's side [dp, >= 48: a finger]
    static constexpr int kBannerSlots = 4;         // banners drawn at once; later ones wait for a free slot

    // Builds the screen in the running scene; nullptr (logged) when the objects cannot be made.
    static GameObject* Create();

    void Awake() override;
    void LateUpdate() override;
    // Brings the objects in line with the ads service's panel and banners.
    void Sync();

    GameObject* panel() const { return panel_.Get(); }
    GameObject* closeButton() const { return close_.Get(); }
    GameObject* countdown() const { return countdown_.Get(); }
    Text* countdownText() const { return countdownText_.Get(); }
    Text* adText() const { return adText_.Get(); }
    GameObject* card() const { return card_.Get(); }
    GameObject* bannerSlot(int i) const { return banners_[static_cast<size_t>(i)].Get(); }

    GS_FIELDS(AdScreen)

private:
    void PlaceBanner(int slot, const BannerDrawState& banner);

    Ref<Canvas> canvas_;
    Ref<GameObject> panel_, card_, countdown_, close_;
    Ref<Text> adText_, countdownText_;
    std::array<Ref<GameObject>, kBannerSlots> banners_;
    std::array<Ref<Text>, kBannerSlots> bannerTexts_;
    std::array<uint32_t, kBannerSlots> bannerIds_{};
    bool warnedSlots_ = false;
};
