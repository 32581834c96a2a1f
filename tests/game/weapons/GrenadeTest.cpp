// Grenades in the range: the launcher's grenade bursts on contact, the hand grenade on its fuse;
// both deal fixed damage to every enemy body part and to the player in range, and push every
// body in range away.
#include "game/player/Health.h"
#include "game/weapons/RangeFixture.h"
#include "platform/Physics.h"
#include "platform/Time.h"

namespace {

class GrenadeTest : public RangeFixture {
protected:
    GameObject* Find(const char* name) { return GameObject::Find(name); }
    // Pitches the view by `degrees` (down positive) through the look area.
    void Pitch(float degrees) {
        InputState::SetAxis(InputState::Source::Touch, "Mouse Y", -degrees / 2);
        Frames(1);
        InputState::SetAxis(InputState::Source::Touch, "Mouse Y", 0);
        Frames(1);
    }
    Health& PlayerHealth() { return *player->GetComponent<Health>(); }
    // A loose crate beside the board, to be pushed.
    Rigidbody* LooseCrate(const Vector3& at) {
        auto* go = GameObject::Create("LooseCrate");
        go->transform().SetPosition(at);
        go->layer = 12;
        go->AddComponent<BoxCollider>()->size = Vector3(0.5f, 0.5f, 0.5f);
        auto* body = go->AddComponent<Rigidbody>();
        body->mass = 2;
        return body;
    }
};

TEST_F(GrenadeTest, LauncherGrenadeBurstsOnFirstContactDamagingEveryPartInRange) {
    Equip(5);
    EnemyHealth& board = Target("Board");
    const int health0 = board.health;
    Rigidbody* crate = LooseCrate(Vector3(1.5f, 0.3f, 7.3f));
    Run(0.5f);   // the crate settles
    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return Find("LaunchedGrenade") != nullptr; }, 0.5f)) << "launched at the second action";
    EXPECT_EQ(Ammo().bulletCount, 0);
    Hud().Fire(false);
    ASSERT_TRUE(RunUntil([&] { return Find("LaunchedGrenade") == nullptr; }, 1.5f)) << "gone on contact";
    EXPECT_EQ(health0 - board.health, 2 * 101) << "its body and its head, 100 and the zone's 1 each";
    EXPECT_TRUE(Find("Explosion")) << "the effect shows";
    EXPECT_EQ(PlayerHealth().health, 100) << "8 m away: outside the blast";
    Frames(3);   // the push acts at the next physics step
    Vector3 v = crate->velocity();
    EXPECT_GT(v.x, 0.3f) << "pushed away from the burst";
    EXPECT_LT(glm::length(player->GetComponent<Rigidbody>()->velocity()), 0.05f) << "the player is out of reach";
    Run(3.2f);
    EXPECT_FALSE(Find("Explosion")) << "the effect clears itself away";
}

TEST_F(GrenadeTest, LauncherGrenadeBurstsOnAThinWallInsteadOfFlyingThroughIt) {
    // A 4 cm board between us and the target: at 25 m/s the grenade moves half a metre a step.
    auto* wall = GameObject::Create("ThinWall");
    wall->SetActive(false);
    wall->layer = 12;
    wall->transform().SetPosition({0, 1.5f, 3});
    wall->AddComponent<BoxCollider>()->size = Vector3(6, 3, 0.04f);
    wall->SetActive(true);
    Equip(5);
    EnemyHealth& board = Target("Board");
    const int health0 = board.health;
    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return Find("LaunchedGrenade") != nullptr; }, 0.5f));
    Hud().Fire(false);
    ASSERT_TRUE(RunUntil([&] { return Find("LaunchedGrenade") == nullptr; }, 1.5f)) << "gone on contact";
    GameObject* blast = Find("Explosion");
    ASSERT_TRUE(blast);
    EXPECT_LT(blast->transform().position().z, 3) << "on our side of the wall";
    EXPECT_GT(blast->transform().position().z, 2.5f) << "at the wall";
    EXPECT_EQ(board.health, health0) << "the target behind it is out of the blast";
}

TEST_F(GrenadeTest, LauncherGrenadeAtOurFeetCostsNinetyHealth) {
    Equip(5);
    Pitch(75);
    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return Find("LaunchedGrenade") != nullptr; }, 0.5f));
    Hud().Fire(false);
    ASSERT_TRUE(RunUntil([&] { return Find("LaunchedGrenade") == nullptr; }, 1)) << "the ground is a contact too";
    EXPECT_EQ(PlayerHealth().health, 10);
}

TEST_F(GrenadeTest, HandGrenadeWaitsForItsFuseNotForAContact) {
    Equip(6);
    GameObject* inHand = &Model().transform().Find("Arm/Gun/Grenade")->gameObject();
    EnemyHealth& board = Target("Board");
    const int health0 = board.health;
    Rigidbody* crate = LooseCrate(Vector3(1.5f, 0.3f, 7.3f));
    Run(0.5f);   // the crate settles
    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return Ammo().bulletCount == 2; }, 1)) << "one grenade taken by the throw";
    ASSERT_TRUE(RunUntil([&] { return Find("HandGrenade") != nullptr; }, 0.3f));
    const float thrownAt = Time::time;
    Hud().Fire(false);
    ASSERT_TRUE(RunUntil([&] { return !inHand->activeSelf(); }, 0.3f)) << "the hand lets it go";
    ASSERT_TRUE(RunUntil([&] { return inHand->activeSelf(); }, 1.5f)) << "a fresh one while grenades remain";
    // It meets the board within a second and lies there.
    Run(3.9f - (Time::time - thrownAt));
    EXPECT_TRUE(Find("HandGrenade")) << "no burst on contact";
    EXPECT_EQ(board.health, health0);
    const Vector3 lying = Find("HandGrenade")->transform().position();
    ASSERT_GT(glm::length(crate->position() - lying), 0.3f) << "the grenade came to rest apart from the crate";
    EXPECT_LT(glm::length(crate->velocity()), 0.05f) << "the crate lies still until the burst";
    ASSERT_TRUE(RunUntil([&] { return Find("HandGrenade") == nullptr; }, 0.2f));
    EXPECT_NEAR(Time::time - thrownAt, 4, 0.03f);
    EXPECT_EQ(health0 - board.health, 2 * 101);
    EXPECT_EQ(PlayerHealth().health, 100);
    Frames(3);   // the push acts at the next physics step
    Vector3 away = crate->position() - lying;
    away.y = 0;
    EXPECT_GT(glm::dot(crate->velocity(), glm::normalize(away)), 0.3f) << "pushed away from the burst";
}

TEST_F(GrenadeTest, HandGrenadeAtOurFeetKillsAndTheDeadFireNoMore) {
    Equip(6);
    Pitch(80);
    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return Find("HandGrenade") != nullptr; }, 1));
    Hud().Fire(false);
    ASSERT_TRUE(RunUntil([&] { return Find("HandGrenade") == nullptr; }, 4.2f));
    EXPECT_EQ(PlayerHealth().health, 0) << "a hand grenade takes 100";
    Run(0.1f);
    EXPECT_EQ(Hud().TextHealth->text, "0%");
    EXPECT_NEAR(Hud().Blood->color.a, 1.0f, 1e-5f);
    // Dead: no more requests, no throw, no switch.
    const int grenades = Ammo().bulletCount;
    Hud().Fire(true);
    Hud().switchGun(0);
    Run(1.5f);
    EXPECT_EQ(Ammo().bulletCount, grenades);
    EXPECT_FALSE(Find("HandGrenade"));
    EXPECT_EQ(gun->CurrentAnimator.animationName, "HandsGrenade");
}

} // namespace
