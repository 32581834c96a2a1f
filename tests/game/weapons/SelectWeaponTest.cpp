// One sound at the start of every cycle of the listed animation.
#include "game/player/HandsFixture.h"
#include "game/player/SoundCounter.h"
#include "game/weapons/SelectWeapon.h"

namespace {

class SelectWeaponTest : public HandsFixture {
protected:
    std::set<std::string> Services() const override { return {"anim", "audio"}; }
};

TEST_F(SelectWeaponTest, SoundsOncePerCycleAndStartsOverOutsideTheState) {
    control->SetEnabled(false);
    auto* select = hands->AddComponent<SelectWeapon>();
    select->sound = MakeSource("sounds/weapons/reload_pistol.json", &hands->transform());
    select->AnimationName = "Get";
    auto* counter = SoundCounter::Watch(select->sound.Get());
    animator->speed = 1;   // 1 s per cycle
    Place("Get", 0);
    Steps(1, kDt);
    EXPECT_EQ(counter->plays, 1);
    Steps(120, kDt);       // into the third cycle
    EXPECT_EQ(counter->plays, 3);
    EXPECT_EQ(select->iterator, 3);
    Place("Idle", 0);
    Steps(1, kDt);
    EXPECT_EQ(select->iterator, 0);
    Place("Get", 0.5f);
    Steps(1, kDt);
    EXPECT_EQ(counter->plays, 4) << "a new visit sounds at once";
}

} // namespace
