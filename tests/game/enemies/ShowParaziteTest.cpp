// The trap's parasite: still until released, then rising to its end mark.
#include "game/enemies/ShowParazite.h"

#include "support/EngineFixture.h"

namespace {

class ShowParaziteTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"none"});
        auto* trap = GameObject::Create("Trap");
        creature = GameObject::Create("Parazite", &trap->transform());
        creature->transform().SetPosition({2, -1.5f, 3});
        auto* end = GameObject::Create("End", &trap->transform());
        end->transform().SetPosition({0, 0.5f, 0});
        parazite = trap->AddComponent<ShowParazite>();
        parazite->objParazite = &creature->transform();
        parazite->EndPosition = &end->transform();
    }
    Vector3 At() const { return creature->transform().position(); }
    GameObject* creature = nullptr;
    ShowParazite* parazite = nullptr;
};

TEST_F(ShowParaziteTest, StaysWhileNotReleased) {
    EXPECT_FLOAT_EQ(parazite->stepY, 3);
    Steps(100);
    EXPECT_EQ(At(), Vector3(2, -1.5f, 3));
}

TEST_F(ShowParaziteTest, OnceReleasedRisesAtItsSpeedUntilLevelWithTheEndThenStays) {
    parazite->show = true;
    Steps(10);   // 0.2 s at 3 units/s
    EXPECT_NEAR(At().y, -0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(At().x, 2);
    EXPECT_FLOAT_EQ(At().z, 3);
    // 2 units in all take 2 / 0.06 = 33.3 steps: the 34th ends at most one step above the mark.
    Steps(30);
    float top = At().y;
    EXPECT_GE(top, 0.5f);
    EXPECT_LT(top, 0.5f + 0.06f + 1e-4f);
    Steps(50);
    EXPECT_FLOAT_EQ(At().y, top) << "stays once level with the end";
}

} // namespace
