// The profile's name box and card and the rate prompt's three cards as a player sees them, on a
// 1280x720 desktop window and on a 2400x1080 phone: nothing off the screen, no label spilling
// out of its box, no overlap, every control at least 48 dp.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/UIService.h"
#include "game/menus/AvatarsSel.h"
#include "game/menus/RatePrompt.h"
#include "platform/Prefs.h"
#include "support/PanelChecks.h"

namespace {

struct Screenful {
    int w, h;
    float dpi;
};

class ProfilePanelsTest : public ::testing::TestWithParam<Screenful> {
protected:
    void SetUp() override {
        EngineSettings s;
        s.services = {"ui", "prefs"};
        engine = std::make_unique<Engine>(s);
        ui = UIService::Current();
        ui->SetScreenSize(GetParam().w, GetParam().h);
        savedDpi = Screen::dpi;
        Screen::dpi = GetParam().dpi;
    }
    void TearDown() override {
        engine.reset();
        Screen::dpi = savedDpi;
    }
    GameObject* Load(const std::string& path, Transform* parent = nullptr) {
        std::string error;
        auto prefab = Prefab::LoadAsset(path, error);
        EXPECT_TRUE(prefab) << error;
        return prefab ? Instantiate(*prefab, parent) : nullptr;
    }
    GameObject& Find(GameObject* root, const std::string& path) { return root->transform().Find(path)->gameObject(); }
    void ExpectClean(GameObject& shown, const std::string& what) {
        engine->Step(1.0f / 60);
        Canvas::ForceUpdateCanvases();
        auto faults = panelchecks::Faults(shown, ui->screenSize());
        std::string all;
        for (auto& f : faults) all += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << what << " at " << GetParam().w << "x" << GetParam().h << ":" << all;
        EXPECT_FALSE(panelchecks::Visible(shown).empty()) << what << " shows something";
    }

    std::unique_ptr<Engine> engine;
    UIService* ui = nullptr;
    float savedDpi = 160;
};

TEST_P(ProfilePanelsTest, TheNameBoxAndTheProfileCardFitAndCanBePressed) {
    // The card sits on the menu's canvas, as in the menu scene.
    GameObject* menu = Instantiate(Prefab{"tests/menu.json", Json::parse(R"({ "name": "Canvas", "components": [
        { "type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5 } ] })")});
    GameObject* card = Load("prefabs/menu/profile_card.json", &menu->transform());
    GameObject* profile = Load("prefabs/menu/profile.json");   // first launch: the box opens
    ASSERT_TRUE(card && profile);
    GameObject& box = Find(profile, "ChangenameBox");
    ASSERT_TRUE(box.activeSelf());
    ExpectClean(box, "the empty name box");
    // A long name, typed to the limit, still fits the field and the card.
    auto* field = Find(profile, "ChangenameBox/Card/Name").GetComponent<InputField>();
    field->SetTextWithoutNotify("Alexandra Morgan");
    ASSERT_EQ(AvatarsSel::CleanName(field->text), field->text) << "the name is within the limit";
    Find(profile, "ChangenameBox/Card/Name/Placeholder").SetActive(false);
    ExpectClean(box, "the name box with a long name");
    Find(card, "Name").GetComponent<Text>()->text = field->text;
    ExpectClean(*card, "the profile card with a long name");
    // Six faces to choose from, each its own button.
    int faces = 0;
    for (Transform* t : Find(profile, "ChangenameBox/Card/Avatars").transform().children())
        faces += t->gameObject().GetComponent<Button>() != nullptr;
    EXPECT_EQ(faces, 6);
}

TEST_P(ProfilePanelsTest, EachCardOfTheRatePromptFitsAndCanBePressed) {
    Prefs::SetInt("gameOpenCounter", 2);   // this start is the third: it asks
    GameObject* root = Load("prefabs/menu/rate_prompt.json");
    ASSERT_TRUE(root);
    engine->Step(1.0f / 60);
    auto* prompt = root->GetComponent<RatePrompt>();
    ASSERT_TRUE(prompt->isOpen);
    GameObject& panel = Find(root, "Panel");
    ExpectClean(panel, "the stars card");
    prompt->SelectStars(5);
    prompt->Rate();
    ExpectClean(panel, "the store card");
    Find(root, "Panel/StorePanel/OfflineNote").SetActive(true);
    ExpectClean(panel, "the store card offline");
    prompt->SelectStars(2);
    prompt->Rate();
    Find(root, "Panel/FeedbackPanel/Message").GetComponent<InputField>()->SetTextWithoutNotify(
        "The zombies at the chapel came through the wall and I could not see them until they hit me. Maybe a "
        "warning sound when one is behind me? Otherwise I love the game and play it on the bus every morning.");
    Find(root, "Panel/FeedbackPanel/Message/Placeholder").SetActive(false);
    Find(root, "Panel/FeedbackPanel/Status").GetComponent<Text>()->text = "Could not save your message. Please try again.";
    ExpectClean(panel, "the feedback card with a long message");
}

INSTANTIATE_TEST_SUITE_P(DesktopAndPhone, ProfilePanelsTest,
                         ::testing::Values(Screenful{1280, 720, 160}, Screenful{2400, 1080, 400}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

} // namespace
