// The profile: the name box at the first launch only, "Guest" for an empty name, the chosen
// picture, and the name the level's greeting reads.
#include "game/menus/AvatarsSel.h"
#include "game/menus/MainMenuController.h"

#include "support/EngineFixture.h"
#include "platform/Prefs.h"

namespace {

// Each test starts a small menu, presses the profile's buttons by calling its methods, and reads
// the result from the preferences and the objects on screen. Calling StartMenu again stands for a
// later launch, since the preferences stay while the menu is rebuilt.
class AvatarsSelTest : public EngineFixture {
protected:
    void SetUp() override { StartEngine({"prefs"}); }

    // One menu start: the controller with its main panel, then the profile with its name box.
    AvatarsSel* StartMenu(bool mainPanelUp = true) {
        // The old menu is destroyed and given a frame to go, so a pointer returned by an earlier
        // call must not be used after this.
        if (menu) {
            Destroy(menu);
            Steps(1);
        }
        // MainPanel has to stay the second child, because mainPanelUp is applied to index 1 below.
        // Its Image doubles as profileImage1, which is why the tests read the chosen picture from
        // the main panel.
        Json tree = Json::parse(R"({ "name": "Menu", "children": [
          { "name": "Controller", "components": [ { "type": "MainMenuController", "MainPanel": "MainPanel",
              "MainPanelButtons": ["ShopBtn"] } ] },
          { "name": "MainPanel", "components": [ { "type": "Image" } ] },
          { "name": "ShopBtn", "components": [ { "type": "Image" } ] },
          { "name": "Profile", "components": [ { "type": "AvatarsSel", "ChangenameBox": "NameBox",
              "Avatars": ["builtin:star", "builtin:heart", "builtin:gem"],
              "avatarBorders": ["NameBox/Frame0", "NameBox/Frame1", "NameBox/Frame2"],
              "NameInput": "NameBox/Name", "profileImage1": "MainPanel",
              "profileImage2": "NameBox/Picture", "nameText1": "NameLabel" } ] },
          { "name": "NameLabel", "components": [ { "type": "Text" } ] },
          { "name": "NameBox", "active": false, "children": [
            { "name": "Name", "components": [ { "type": "InputField" } ] },
            { "name": "Picture", "components": [ { "type": "Image" } ] },
            { "name": "Frame0" }, { "name": "Frame1" }, { "name": "Frame2" } ] } ] })");
        // Another panel (the daily reward) may have replaced the main panel before the profile wakes.
        tree["children"][1]["active"] = mainPanelUp;
        menu = Instantiate(Prefab{"tests/profile.json", tree});
        // One frame lets the components start, so the first-launch check has run by the time the
        // profile is returned.
        Steps(1);
        return menu->transform().Find("Profile")->gameObject().GetComponent<AvatarsSel>();
    }
    // The path must exist: the result of Find is used without a check.
    GameObject& Child(const std::string& path) { return menu->transform().Find(path)->gameObject(); }
    // Reads the object's own flag and ignores its parents, so a frame inside the closed name box
    // can still be seen as lit.
    bool Shown(const std::string& path) { return Child(path).activeSelf(); }

    GameObject* menu = nullptr;
};

// The first start finds no firstTime value, opens the box and stores 2; the second start finds the
// 2 and leaves the box closed.
TEST_F(AvatarsSelTest, TheNameBoxOpensOverAHiddenMainPanelAtTheFirstLaunchOnly) {
    AvatarsSel* profile = StartMenu();
    EXPECT_TRUE(Shown("NameBox"));
    EXPECT_FALSE(Shown("MainPanel"));
    EXPECT_FALSE(Shown("ShopBtn")) << "the main panel's buttons beside it do not show through the box";
    EXPECT_EQ(Prefs::GetInt("firstTime", 0), 2);
    // The box's picture is the first one, and its frame is lit.
    EXPECT_EQ(Child("NameBox/Picture").GetComponent<Image>()->sprite->assetPath, "builtin:star");
    EXPECT_TRUE(Shown("NameBox/Frame0"));
    EXPECT_FALSE(Shown("NameBox/Frame1"));
    // Nothing was typed, but saving still closes the box and brings back the main panel with its
    // button.
    profile->SaveName();
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_TRUE(Shown("ShopBtn"));

    StartMenu();
    EXPECT_FALSE(Shown("NameBox")) << "a later launch goes straight to the main panel";
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_EQ(Prefs::GetInt("firstTime", 0), 2);
}

// An empty name is replaced before it is used, so the preference, the input field, the label and
// the component all hold "Guest". Picture 0 is stored too, although none was picked.
TEST_F(AvatarsSelTest, SavingAnEmptyFieldStoresGuestAndTheFirstPicture) {
    AvatarsSel* profile = StartMenu();
    profile->SaveName();
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Guest");
    EXPECT_TRUE(Prefs::HasKey("SelectedAvatar"));
    EXPECT_EQ(Prefs::GetInt("SelectedAvatar", -1), 0);
    EXPECT_EQ(Child("NameBox/Name").GetComponent<InputField>()->text, "Guest");
    EXPECT_EQ(Child("NameLabel").GetComponent<Text>()->text, "Guest");
    EXPECT_EQ(profile->playerName, "Guest");
    EXPECT_FALSE(Shown("NameBox")) << "OK closes the box onto the main panel";
    EXPECT_TRUE(Shown("MainPanel"));
}

// Closing the box puts the main panel back as it was when the box opened: still hidden in the
// first half, shown in the second. Showing it every time would bring it up over the panel that
// replaced it.
TEST_F(AvatarsSelTest, APanelThatReplacedTheMainPanelStaysWhenTheBoxCloses) {
    AvatarsSel* profile = StartMenu(false);
    EXPECT_TRUE(Shown("NameBox"));
    profile->SaveName();
    EXPECT_FALSE(Shown("NameBox"));
    EXPECT_FALSE(Shown("MainPanel"));
    // Opened later from the main panel, the box closes and leaves it as it was.
    Child("MainPanel").SetActive(true);
    profile->ChangeName();
    profile->SaveName();
    EXPECT_TRUE(Shown("MainPanel"));
}

TEST_F(AvatarsSelTest, TheChosenPictureAndNameAreSavedShownAndLoadedAtTheNextLaunch) {
    AvatarsSel* profile = StartMenu();
    // Picking a picture updates the box at once; the stored number and the main panel's picture
    // are checked only after SaveName.
    profile->SelectAvatar(2);
    EXPECT_FALSE(Shown("NameBox/Frame0"));
    EXPECT_TRUE(Shown("NameBox/Frame2"));
    EXPECT_EQ(Child("NameBox/Picture").GetComponent<Image>()->sprite->assetPath, "builtin:gem");
    Child("NameBox/Name").GetComponent<InputField>()->SetTextWithoutNotify("Ana");
    profile->SaveName();
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana");
    EXPECT_EQ(Prefs::GetInt("SelectedAvatar", -1), 2);
    EXPECT_EQ(Child("MainPanel").GetComponent<Image>()->sprite->assetPath, "builtin:gem");

    // The pointer is taken again because the first profile went with its menu. The new tree's
    // label and pictures start without the name or the choice, so they must be filled from what
    // was stored.
    profile = StartMenu();
    EXPECT_EQ(AvatarsSel::selectedAvatar, 2);
    EXPECT_EQ(profile->playerName, "Ana");
    EXPECT_EQ(Child("NameLabel").GetComponent<Text>()->text, "Ana");
    EXPECT_EQ(Child("MainPanel").GetComponent<Image>()->sprite->assetPath, "builtin:gem");
    EXPECT_TRUE(Shown("NameBox/Frame2"));
    // The edit button opens the box with the stored name.
    profile->ChangeName();
    EXPECT_TRUE(Shown("NameBox"));
    EXPECT_EQ(Child("NameBox/Name").GetComponent<InputField>()->text, "Ana");
}

// Three pictures allow 0 to 2, so a stored 7 becomes 0. Setting firstTime to 2 makes this a later
// launch, with the box left closed.
TEST_F(AvatarsSelTest, AStoredPictureOutsideTheListFallsBackToTheFirstWithAWarning) {
    Prefs::SetInt("firstTime", 2);
    Prefs::SetInt("SelectedAvatar", 7);
    // Created before the menu because the warning is logged while the profile starts.
    LogCapture log;
    StartMenu();
    EXPECT_EQ(AvatarsSel::selectedAvatar, 0);
    EXPECT_TRUE(log.Contains("stored picture 7 is not one of the 3 pictures"));
    EXPECT_TRUE(Shown("NameBox/Frame0"));
}

// Needs no engine, as CleanName is static and works on the text alone. Line breaks and tabs are
// dropped, outer spaces trimmed and inner ones kept, and an empty result becomes "Guest". The
// limit of 16 counts characters, not bytes: 17 two-byte letters become 16, which is 32 bytes. The
// last case has 13 characters, three spaces and an X; the cut drops the X, and trimming again
// leaves the 13.
TEST(AvatarsSelName, TypedNamesAreStoredCleaned) {
    struct Case { const char* typed; const char* stored; };
    const Case cases[] = {
        {"", "Guest"},
        {"    ", "Guest"},
        {"\n\t", "Guest"},
        {"Ana", "Ana"},
        {"  Ana Lee  ", "Ana Lee"},
        {"An\na", "Ana"},                                   // a pasted line break is not kept
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},  // 16 characters
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},   // 17 e-acute: cut between characters
        {"Fifteen chars  X", "Fifteen chars  X"},
        {"Fifteen chars   X", "Fifteen chars"},          // the cut leaves no trailing space
    };
    // The typed text is printed in quotes on failure, so that cases made of spaces can be told
    // apart.
    for (const Case& c : cases) EXPECT_EQ(AvatarsSel::CleanName(c.typed), c.stored) << '"' << c.typed << '"';
}

} // namespace
