// The rate prompt over several menu starts: when it asks, what "later" does, where each rating
// leads (the store page or the feedback outbox), and what analytics hears.
#include "game/menus/RatePrompt.h"
#include "game/menus/RateUsManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/ads/AdsFixture.h"
#include "engine/device/DeviceClock.h"
#include "platform/Feedback.h"
#include "platform/Prefs.h"

namespace {

// Takes the rate prompt through menu starts and follows each answer to what it leaves behind:
// prefs, opened store pages, files in the outbox and analytics lines. StartMenu() stands for one
// start; it replaces the old menu with a new one while the prefs and the analytics log carry on,
// so a later start sees what an earlier one decided. Tests set gameOpenCounter beforehand to skip
// the starts they don't need, then call the prompt's methods directly in place of button presses.
class RatePromptTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        dataDir = TempDir() + "/save";
        // The feedback file's name and its "Written" line come from this clock, so the test can
        // compare them exactly.
        DeviceClock::SetFixed(*DateTime::FromParts(2027, 1, 4, 9, 30, 5));
        StartAds({"prefs", "dispatcher", "analytics"});
        // Analytics takes events once its start-up check has answered.
        AnalyticsApp::CheckAndFixDependenciesAsync([](DependencyStatus) {});
        // Time for the check's answer to arrive.
        Run(0.2f);
        ASSERT_TRUE(AnalyticsApp::DefaultInstance());
    }
    void TearDown() override {
        AdsFixture::TearDown();
        // The fixed time would otherwise stay on for the tests that follow.
        DeviceClock::UseSystem();
    }

    // One menu start: the manager counts it and the prompt decides.
    RatePrompt* StartMenu() {
        // The old menu has to be gone before the new one spawns, and the frame lets the
        // destruction take effect. A RatePrompt pointer from an earlier StartMenu() must not be
        // used after this.
        if (menu) {
            Destroy(menu);
            Run(kFrame);
        }
        menu = Spawn(R"({ "name": "Menu", "children": [
          { "name": "Rate", "components": [ { "type": "RateUsManager", "ratePrompt": "Prompt" } ] },
          { "name": "Prompt", "components": [ { "type": "RatePrompt", "reminderInterval": 3,
              "storeAddress": "https://store.graveshift.example/app/", "Panel": "Prompt/Panel",
              "StarsCard": "Prompt/Panel/Stars", "Stars": ["Prompt/Panel/Stars/S1", "Prompt/Panel/Stars/S2",
              "Prompt/Panel/Stars/S3", "Prompt/Panel/Stars/S4", "Prompt/Panel/Stars/S5"],
              "RateBtn": "Prompt/Panel/Stars/Rate", "StorePanel": "Prompt/Panel/Store",
              "FeedbackPanel": "Prompt/Panel/Feedback", "FeedbackInput": "Prompt/Panel/Feedback/Text",
              "SendBtn": "Prompt/Panel/Feedback/Send", "OfflineNote": "Prompt/Panel/Store/Offline",
              "Status": "Prompt/Panel/Feedback/Status" } ],
            "children": [ { "name": "Panel", "children": [
              { "name": "Stars", "children": [ { "name": "S1" }, { "name": "S2" }, { "name": "S3" }, { "name": "S4" },
                  { "name": "S5" }, { "name": "Rate", "components": [ { "type": "Button" } ] } ] },
              { "name": "Store", "active": false, "children": [ { "name": "Offline", "active": false } ] },
              { "name": "Feedback", "active": false, "children": [
                  { "name": "Text", "components": [ { "type": "InputField" } ] },
                  { "name": "Send", "components": [ { "type": "Button" } ] },
                  { "name": "Status", "components": [ { "type": "Text" } ] } ] } ] } ] } ] })");
        // The start is counted and the prompt opened or left shut within this frame, so the caller
        // can read isOpen at once.
        Run(kFrame);
        return Prompt();
    }
    RatePrompt* Prompt() { return menu->transform().Find("Prompt")->gameObject().GetComponent<RatePrompt>(); }
    GameObject& Child(const std::string& path) { return menu->transform().Find("Prompt/Panel/" + path)->gameObject(); }
    // Looks at the parents too: with the panel closed, every card and star under it counts as not
    // shown.
    bool Shown(const std::string& path) { return Child(path).activeInHierarchy(); }
    bool PanelShown() { return menu->transform().Find("Prompt/Panel")->gameObject().activeSelf(); }

    // The analytics lines of one event, as "name:value".
    std::vector<std::string> Events() {
        // Lines still on their way would be missed without this wait.
        analytics->WaitForCallbacks();
        std::vector<std::string> out;
        for (const std::string& line : analytics->WrittenLines()) {
            Json j = Json::parse(line);
            // One entry per parameter, with the parameter's own name left out: rate_app with the
            // number 2 gives "rate_app:2". Strings are taken without their JSON quotes.
            for (auto& [k, v] : j["params"].items())
                out.push_back(j["event"].get<std::string>() + ":" + (v.is_string() ? v.get<std::string>() : v.dump()));
        }
        return out;
    }
    std::vector<std::filesystem::path> Outbox() {
        std::vector<std::filesystem::path> files;
        const auto folder = std::filesystem::path(dataDir) / Feedback::OutboxFolder;
        // The folder may not exist before a first message, and directory_iterator would throw on
        // it.
        if (std::filesystem::exists(folder))
            for (auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
        // Directory order is unspecified.
        std::sort(files.begin(), files.end());
        return files;
    }
    static std::string Read(const std::filesystem::path& p) {
        // Binary, so that line ends are compared just as they were written.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    GameObject* menu = nullptr;
};

// With an interval of 3, "later" at start 3 sets the reminder to 3 + 3 = 6. Starts 4 and 5 stay
// quiet, start 6 asks and moves the reminder to 9, and start 7 is quiet again.
TEST_F(RatePromptTest, AsksFromTheThirdStartAndAfterLaterAgainAtTheSixth) {
    std::vector<int> askedAt;
    for (int start = 1; start <= 7; ++start) {
        RatePrompt* prompt = StartMenu();
        EXPECT_EQ(Prefs::GetInt("gameOpenCounter", 0), start);
        EXPECT_EQ(prompt->isOpen, PanelShown());
        if (!prompt->isOpen) continue;
        askedAt.push_back(start);
        // It opens with no star chosen and the rate button not pressable.
        EXPECT_EQ(prompt->chosenStars, 0);
        EXPECT_TRUE(Shown("Stars"));
        // A star's object is what lights up: S1 is spawned active, and the prompt has to hide it
        // while no star is chosen.
        EXPECT_FALSE(Shown("Stars/S1"));
        EXPECT_FALSE(Child("Stars/Rate").GetComponent<Button>()->interactable);
        prompt->Later();
        EXPECT_FALSE(PanelShown());
        if (start == 3) {
            EXPECT_EQ(Prefs::GetInt("remindRating", 0), 6);
        }
    }
    EXPECT_EQ(askedAt, (std::vector<int>{3, 6}));
    EXPECT_EQ(Prefs::GetInt("remindRating", 0), 9);
    EXPECT_EQ(Prefs::GetInt("isAppRated", 0), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"rate_type:later", "rate_type:later"}));
}

TEST_F(RatePromptTest, FourOrFiveStarsLeadToTheStorePageAndNeverAskAgain) {
    for (int stars : {4, 5}) {
        SCOPED_TRACE(stars);
        // The first round leaves a recorded page and a rated game behind; both are cleared, or the
        // second round would not be asked and would find an extra page.
        DeviceServices::Reset();
        Prefs::SetInt("gameOpenCounter", 2);
        Prefs::SetInt("isAppRated", 0);
        analytics->WaitForCallbacks();
        // The log grows over both rounds, so each compares only what came after this point. Lines
        // are counted here but entries are dropped below, which matches as long as every earlier
        // line carries exactly one parameter.
        const size_t before = analytics->WrittenLines().size();
        RatePrompt* prompt = StartMenu();
        ASSERT_TRUE(prompt->isOpen);
        prompt->SelectStars(stars);
        EXPECT_TRUE(Shown("Stars/S" + std::to_string(stars)));
        EXPECT_TRUE(Child("Stars/Rate").GetComponent<Button>()->interactable);
        prompt->Rate();
        EXPECT_TRUE(Shown("Store"));
        EXPECT_FALSE(Shown("Stars"));
        EXPECT_EQ(Prefs::GetInt("isAppRated", 0), 0) << "rated once the store page is opened";
        prompt->OpenStore();
        // The recorded page is the prompt's storeAddress with the game's id put on the end.
        EXPECT_EQ(DeviceServices::RecordedUrls(),
                  (std::vector<std::string>{"https://store.graveshift.example/app/com.graveshift.game"}));
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(Prefs::GetInt("isAppRated", 0), 1);
        EXPECT_TRUE(Outbox().empty());
        auto events = Events();
        events.erase(events.begin(), events.begin() + static_cast<long>(before));
        EXPECT_EQ(events, (std::vector<std::string>{"rate_app:" + std::to_string(stars), "rate_type:store"}));
        EXPECT_FALSE(StartMenu()->isOpen) << "a rated game is never asked again";
    }
}

TEST_F(RatePromptTest, OfflineTheStoreCardSaysSoAndStaysUntilThePageOpens) {
    Prefs::SetInt("gameOpenCounter", 2);
    RatePrompt* prompt = StartMenu();
    prompt->SelectStars(5);
    prompt->Rate();
    // Cut off only after the store card is up. The failed try must leave the prompt usable, since
    // the same card is pressed again once the network is back.
    DeviceServices::SetNetworkReachable(false);
    prompt->OpenStore();
    EXPECT_TRUE(Shown("Store/Offline"));
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(DeviceServices::RecordedUrls().empty());
    EXPECT_EQ(Prefs::GetInt("isAppRated", 0), 0);
    DeviceServices::SetNetworkReachable(true);
    prompt->OpenStore();
    EXPECT_EQ(DeviceServices::RecordedUrls().size(), 1u);
    EXPECT_EQ(Prefs::GetInt("isAppRated", 0), 1);
}

TEST_F(RatePromptTest, OneToThreeStarsOpenTheFormWhoseMessageGoesToTheOutbox) {
    Prefs::SetString("PlayerName", "Ana");
    Prefs::SetInt("gameOpenCounter", 2);
    RatePrompt* prompt = StartMenu();
    prompt->SelectStars(2);
    prompt->Rate();
    EXPECT_TRUE(Shown("Feedback"));
    EXPECT_FALSE(Shown("Stars"));
    auto* send = Child("Feedback/Send").GetComponent<Button>();
    EXPECT_FALSE(send->interactable) << "nothing written yet";
    prompt->FeedbackChanged("   ");
    EXPECT_FALSE(send->interactable);
    // Called past the greyed button, so SendFeedback() itself has to refuse.
    prompt->SendFeedback();
    EXPECT_TRUE(Outbox().empty()) << "a blank message is not sent";
    auto* field = Child("Feedback/Text").GetComponent<InputField>();
    // The Windows line end in the middle must come out as a plain "\n" in the file.
    field->SetTextWithoutNotify("The fire button is too small.\r\nPlease make it bigger!");
    // SetTextWithoutNotify raises no change event, so the prompt is told by hand.
    prompt->FeedbackChanged(field->text);
    EXPECT_TRUE(send->interactable);
    prompt->SendFeedback();

    auto files = Outbox();
    ASSERT_EQ(files.size(), 1u);
    // The fixed clock's 2027-01-04 09:30:05, as date and time.
    EXPECT_EQ(files[0].filename(), "feedback-20270104-093005.eml");
    EXPECT_EQ(Read(files[0]),
              "Subject: Grave Shift feedback, 2 of 5 stars\n"
              "Content-Type: text/plain; charset=UTF-8\n"
              "\n"
              "Stars: 2 of 5 stars\n"
              "Player: Ana\n"
              "Written: 2027/01/04 09:30:05\n"
              "Game: com.graveshift.game on Linux\n"
              "\n"
              "The fire button is too small.\n"
              "Please make it bigger!\n");
    EXPECT_FALSE(PanelShown());
    // Sending feedback counts as having rated, so the asking ends here too.
    EXPECT_EQ(Prefs::GetInt("isAppRated", 0), 1);
    EXPECT_TRUE(DeviceServices::RecordedUrls().empty()) << "a low rating never leads to the store";
    EXPECT_EQ(Events(), (std::vector<std::string>{"rate_app:2", "rate_type:feedback"}));
}

TEST_F(RatePromptTest, ClosingEndsTheAskingAndAStrayRateChangesNothing) {
    // This start becomes the fifth with no reminder stored: the prompt asks at a start past the
    // third, not just at the third itself.
    Prefs::SetInt("gameOpenCounter", 4);
    RatePrompt* prompt = StartMenu();
    ASSERT_TRUE(prompt->isOpen) << "the fifth start is past the first asking";
    prompt->Rate();   // no star chosen
    EXPECT_TRUE(Shown("Stars"));
    // Out of range for five stars: the choice stays at 0.
    prompt->SelectStars(9);
    EXPECT_EQ(prompt->chosenStars, 0);
    // Unlike Later(), which only moves the reminder, closing marks the game as rated, so the next
    // start stays quiet.
    prompt->Close();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Prefs::GetInt("isAppRated", 0), 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"rate_type:close"}));
    EXPECT_FALSE(StartMenu()->isOpen);
}

} // namespace
