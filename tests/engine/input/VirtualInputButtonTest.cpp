// An on-screen element holding a virtual-input button: held while pressed, a tap shorter than a
// fixed step still seen by one, let go when the element is hidden, a nameless one refused.
#include "engine/input/VirtualInputButton.h"

#include "platform/Input.h"
#include "support/EngineFixture.h"

namespace {

// Counts the fixed steps that saw the button held, as a prop reading it would.
class VirtualButtonProbe : public Behaviour {
public:
    int stepsHeld = 0;
    void FixedUpdate() override {
        if (VirtualInput::GetButton("Day")) ++stepsHeld;
    }
    GS_FIELDS(VirtualButtonProbe, stepsHeld)
};

class VirtualInputButtonTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"none"});
        element = GameObject::Create("DayButton");
        button = element->AddComponent<VirtualInputButton>();
        button->buttonName = "Day";
        probe = GameObject::Create("Sun")->AddComponent<VirtualButtonProbe>();
        Steps(1);
    }
    void TearDown() override {
        InputState::Reset();
        EngineFixture::TearDown();
    }
    GameObject* element = nullptr;
    VirtualInputButton* button = nullptr;
    VirtualButtonProbe* probe = nullptr;
};

TEST_F(VirtualInputButtonTest, HeldWhilePressedAndLetGoWhenReleasedOrHidden) {
    button->Hold(true);
    Steps(3);
    EXPECT_TRUE(VirtualInput::GetButton("Day"));
    EXPECT_EQ(probe->stepsHeld, 3);
    button->Hold(false);
    Steps(1);
    EXPECT_FALSE(VirtualInput::GetButton("Day")) << "a fixed step had seen it, so it goes at once";
    EXPECT_EQ(probe->stepsHeld, 3);

    button->Hold(true);
    Steps(1);
    element->SetActive(false);
    EXPECT_FALSE(VirtualInput::GetButton("Day")) << "a hidden element holds nothing";
}

TEST_F(VirtualInputButtonTest, ATapShorterThanAFixedStepIsStillSeenByOne) {
    button->Hold(true);
    button->Hold(false);
    engine->Step(0.004f);   // a short frame: no fixed step in it
    EXPECT_EQ(probe->stepsHeld, 0);
    EXPECT_TRUE(VirtualInput::GetButton("Day")) << "kept until a fixed step has seen it";
    Steps(1);
    EXPECT_EQ(probe->stepsHeld, 1);
    EXPECT_FALSE(VirtualInput::GetButton("Day"));
    Steps(2);
    EXPECT_EQ(probe->stepsHeld, 1) << "one tap, one step";
}

TEST_F(VirtualInputButtonTest, ANamelessButtonIsNamedAndPressesNothing) {
    LogCapture log;
    button->buttonName.clear();
    button->Hold(true);
    Steps(1);
    EXPECT_TRUE(log.Contains("VirtualInputButton on \"DayButton\": buttonName is empty"));
    EXPECT_FALSE(VirtualInput::GetButton(""));
    EXPECT_EQ(probe->stepsHeld, 0);
}

} // namespace
