// Bindings written in the data: the call reaches the named method with its arguments, the
// target is found, and a binding that cannot work is refused at load with a clear message.
#include "UITestSupport.h"

namespace {
// The binding goes in as a raw JSON value, so a plain method name must bring its own quotes. The
// probe sits on Menu, a sibling of the button, and Settings starts inactive, so the cases can
// cover both a target found by name and one that is hidden at load.
std::string ButtonWith(const std::string& binding) {
    return R"({ "name": "C", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
               "children": [
                 { "name": "Menu", "components": [ { "type": "BindProbe" } ] },
                 { "name": "Settings", "active": false },
                 { "name": "B", "components": [ { "type": "RectTransform", "sizeDelta": [100, 100] },
                     { "type": "Image" }, { "type": "Button", "onClick": )" +
           binding + R"( } ] } ] })";
}
} // namespace

TEST_F(UITest, BindingsCallTheirMethodsWithTheirArguments) {
    struct Case {
        // The accepted forms are a bare name, an array of the name and its arguments, an object
        // with call, args and target, and a list that mixes these. A list runs in its written
        // order, which the last case checks through the log.
        const char* binding;
        std::vector<std::string> log;
    } cases[] = {
        {R"("BindProbe.Ping")", {"Ping"}},
        {R"(["BindProbe.Fire", true])", {"Fire true"}},
        {R"(["BindProbe.Pick", 3])", {"Pick 3"}},
        {R"(["BindProbe.Say", "Click"])", {"Say Click"}},
        {R"({ "call": "BindProbe.Pick", "args": [7], "target": "Menu" })", {"Pick 7"}},
        {R"([ ["BindProbe.Pick", 1], "BindProbe.Ping", { "call": "BindProbe.Say", "args": ["x"] } ])",
         {"Pick 1", "Ping", "Say x"}},
    };
    for (auto& k : cases) {
        GameObject* root = Build(ButtonWith(k.binding));
        Tap(Center("C/B"));
        // The probe is reached through this case's own root. Each Build makes a new one, so its
        // log holds the calls of this case alone.
        auto* probe = root->transform().Find("Menu")->gameObject().GetComponent<BindProbe>();
        EXPECT_EQ(probe->log, k.log) << k.binding;
        Destroy(root);
        // The frame after Destroy lets the old tree go before the next case builds another one
        // under the same name, which Center looks up by path.
        Step();
    }
}

TEST_F(UITest, ListenersAddedByCodeRunAfterTheDataBindings) {
    Build(ButtonWith(R"("BindProbe.Ping")"));
    auto* probe = Get<BindProbe>("C/Menu");
    std::vector<std::string> order;
    // The listener reads the call count at the moment it runs. A 1 shows that Ping had already
    // been called; running first, it would have recorded 0.
    int token = Get<Button>("C/B")->onClick.AddListener([&] { order.push_back("code after " + std::to_string(probe->calls)); });
    Tap(Center("C/B"));
    EXPECT_EQ(order, std::vector<std::string>{"code after 1"});
    // The token takes away this one listener and leaves the data binding in place: after the
    // second tap the count is 2 while the recorded order still has one entry.
    Get<Button>("C/B")->onClick.RemoveListener(token);
    Tap(Center("C/B"));
    EXPECT_EQ(order.size(), 1u);
    EXPECT_EQ(probe->calls, 2);
}

TEST_F(UITest, ABindingShowsAndHidesPanels) {
    // The first target is inactive when the data loads and must still be resolved. The second call
    // hides the very button whose click is being handled, so the list has to survive its own
    // sender going inactive.
    GameObject* root = Build(ButtonWith(R"([ { "call": "GameObject.SetActive", "args": [true], "target": "Settings" },
                                             { "call": "GameObject.SetActive", "args": [false], "target": "B" } ])"));
    // A lookup through the parent's transform also finds inactive children, which Settings is at
    // this point. Both pointers are taken before the tap because B is the hidden one afterwards.
    GameObject* settings = &root->transform().Find("Settings")->gameObject();
    GameObject* button = &root->transform().Find("B")->gameObject();
    Tap(Center("C/B"));
    EXPECT_TRUE(settings->activeSelf());
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(UITest, WithoutATargetTheNearestComponentOfTheTypeIsCalled) {
    // One probe on the button's own parent, one elsewhere in the scene: the parent's wins.
    Build(R"({ "name": "Other", "components": [ { "type": "BindProbe" } ] })");
    GameObject* root = Build(R"({ "name": "C", "components": [ { "type": "Canvas" } ],
        "children": [ { "name": "Panel", "components": [ { "type": "BindProbe" } ],
          "children": [ { "name": "B", "components": [ { "type": "Image" }, { "type": "Button", "onClick": "BindProbe.Ping" } ] } ] } ] })");
    Tap(Center("C/Panel/B"));
    EXPECT_EQ(root->transform().Find("Panel")->gameObject().GetComponent<BindProbe>()->calls, 1);
    // The other probe was built first, so a search that simply took the first one in the scene
    // would be caught here.
    EXPECT_EQ(Get<BindProbe>("Other")->calls, 0);
    // With the parent's probe gone, the search goes on to the rest of the scene.
    Destroy(root->transform().Find("Panel")->gameObject().GetComponent<BindProbe>());
    // The frame lets the removal of the component take effect before the next tap. That tap then
    // passes only if the destroyed probe is no longer used as the target.
    Step();
    Tap(Center("C/Panel/B"));
    EXPECT_EQ(Get<BindProbe>("Other")->calls, 1);
}

TEST_F(UITest, BrokenBindingsAreRefusedWithTheFileAndField) {
    struct Case {
        const char* binding;
        // A part of the expected message, not all of it. The number of arguments is checked at
        // load: Fire in an array on its own gives 0 where 1 is needed, and Ping with a 1 gives one
        // too many.
        const char* message;
    } cases[] = {
        {R"("NoSuchType.Ping")", "unknown component type \"NoSuchType\""},
        {R"("BindProbe.Jump")", "BindProbe has no method \"Jump\""},
        {R"(["BindProbe.Fire"])", "BindProbe.Fire takes 1 argument(s), the binding gives 0"},
        {R"(["BindProbe.Ping", 1])", "BindProbe.Ping takes 0 argument(s), the binding gives 1"},
        {R"("Ping")", "\"Ping\" is not \"Type.Method\""},
        {R"({ "call": "GameObject.SetActive", "args": [true] })", "GameObject.SetActive needs a \"target\""},
        {R"({ "call": "BindProbe.Ping", "target": "Nowhere" })", "reference \"Nowhere\" names nothing"},
        {R"({ "call": "BindProbe.Ping", "when": 1 })", "unknown key \"when\""},
        {R"(42)", "expected a binding"},
    };
    for (auto& k : cases) {
        // Each refusal must carry three things: the reason, the name of the data file and the
        // field that holds the binding. They are searched for separately, so the wording around
        // them is free to change.
        std::string error = LoadError(ButtonWith(k.binding));
        EXPECT_NE(error.find(k.message), std::string::npos) << k.binding << "\n  got: " << error;
        EXPECT_NE(error.find("tests/ui.json"), std::string::npos) << error;
        EXPECT_NE(error.find("onClick"), std::string::npos) << error;
    }
}

TEST_F(UITest, AnArgumentOfTheWrongTypeIsLoggedWhenCalled) {
    Build(ButtonWith(R"(["BindProbe.Pick", "three"])"));
    // The count of arguments fits, so the binding loads, and the text given for a number shows up
    // when the call is made. Capturing starts after Build, so what is found comes from the tap.
    LogCapture log;
    Tap(Center("C/B"));
    EXPECT_TRUE(log.Contains("BindProbe.Pick")) << "named in the error";
    // A failed conversion must stop the call altogether, not run the method with some default
    // number.
    EXPECT_EQ(Get<BindProbe>("C/Menu")->calls, 0);
}

TEST_F(UITest, CopiesOfABoundButtonKeepTheirBindings) {
    GameObject* root = Build(ButtonWith(R"({ "call": "BindProbe.Pick", "args": [5], "target": "Menu" })"));
    GameObject* copy = Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    copy->name = "C2";
    // The copy lies exactly over the original. Hiding the original leaves one button at that spot,
    // and the following frame lays out the copy before its rectangle is read.
    root->SetActive(false);
    Step();
    Tap(copy->transform().Find("B")->gameObject().GetComponent<RectTransform>()->screenRect().center());
    // The copy's target is the copy's own menu, not the original's.
    EXPECT_EQ(copy->transform().Find("Menu")->gameObject().GetComponent<BindProbe>()->lastInt, 5);
    // A target still pointing into the original tree would be counted here, even though that tree
    // is hidden.
    EXPECT_EQ(root->transform().Find("Menu")->gameObject().GetComponent<BindProbe>()->calls, 0);
}
