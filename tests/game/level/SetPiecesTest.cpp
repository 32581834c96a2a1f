// The set pieces of the shipped levels, met the way a player meets them: the level is started
// as the game starts it, its dialogue read through, and the player stands where the piece is.
// A crate refills, a kit heals, a door opens, a spike trap bites, a culvert keeps the player
// crouched, a loose block is shoved aside, the marker points at the destination, a scorpion's
// spit hurts from a distance.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "LevelPlayDriver.h"
#include "engine/input/InputService.h"
#include "engine/ui/UIService.h"
#include "game/enemies/ShowParazite.h"
#include "game/level/EnemyInstiate.h"
#include "game/level/LvLManager.h"
#include "game/levelflow/GameManager.h"
#include "game/levelflow/RaiseSpears.h"
#include "game/levelflow/UIManager.h"
#include "game/levelflow/WayPoint.h"
#include "game/player/Health.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerSitDown.h"
#include "game/weapons/ChangingGun.h"
#include "game/weapons/WeaponAmmo.h"
#include "platform/Animation.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "support/LevelSceneFixture.h"

namespace {

// The tests play shipped levels in small fixed steps, set the player down beside an object and
// watch what it does to the player or to itself. Open loads a level and steps it until the
// dialogue is read and the controls are shown; Place then moves the player, and StepUntil runs
// game time until a condition holds or the time is up. Each step lets the driver act before the
// engine advances. Objects are found by their path in the level, so renaming or moving one in the
// level's data breaks the tests that look it up.
constexpr float kDt = 1.0f / 30;

class SetPiecesTest : public LevelSceneFixture {
protected:
    // Career level `level` of chapter 1, its opening dialogue read through.
    void Open(int level, int mode = 1) {
        // Only career mode passes a chapter; the other modes get 0.
        Load(mode, mode == 1 ? 1 : 0, level, {{"FirstTimeUpdate", 1}});
        driver.killAfter = 1e9f;   // nobody is shot unless a test says so
        driver.walkSpeed = 0;      // and nobody walks: the tests place the player
        // 900 steps of 1/30 s give the dialogue 30 s of game time. A closed dialogue alone is not
        // enough to return: the control panel must be showing too, so the player is really in
        // charge when a test begins.
        for (int i = 0; i < 30 * 30; ++i) {
            Step();
            UIManager* ui = UIManager::Instance.Get();
            if (!LevelPlayDriver::DialogueOpen() && ui && ui->GameControllPanel->activeInHierarchy()) return;
        }
        // FAIL records the failure and returns without a value, so Open has to stay a void
        // function.
        FAIL() << "the opening dialogue never closed";
    }
    void Step() {
        // The driver goes first so that what it does is seen by the engine in the same step.
        driver.Act(kDt);
        engine->Step(kDt);
    }
    // The condition is tried before each step and once more after the last, so one that already
    // holds costs no time and one met on the final step still counts. Given a condition that is
    // never true it is a plain wait: 2 seconds make about 60 steps.
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (float t = 0; t < seconds; t += kDt) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    GameObject& Player() { return *GameManager::Instance->FPP_Player; }
    Health& PlayerHealth() { return *Player().GetComponent<Health>(); }
    // The running level's object at `path` below the level's root.
    static GameObject* InLevel(const std::string& path) {
        // The manager's parent is the level's root, and paths start there. A missing object gives
        // null, which the tests also use to tell that a pickup has been taken.
        Transform* lvl = &LvLManager::Instance->transform();
        Transform* root = lvl->parent();
        Transform* t = root ? root->Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // The player set down at a point of the ground, facing along `yaw` degrees.
    void Place(Vector3 at, float yaw = 0) {
        // Only x and z are taken from the point; the height is set just above zero, so an object's
        // own height does not lift the player off the ground.
        Player().transform().SetPosition({at.x, 0.05f, at.z});
        Player().transform().SetRotation(Math::Euler(0, yaw, 0));
        // Without this the speed from before the move would carry the player away from the new
        // spot.
        if (auto* rb = Player().GetComponent<Rigidbody>()) rb->SetVelocity({0, 0, 0});
    }
    WeaponAmmo& Pistol() {
        for (auto& e : PlayerManager::Instance->ChangingGun->EntAnimList)
            if (e.animationName == "HandsGun") return *e.gameObjForAnimator->GetComponent<WeaponAmmo>();
        // The function returns a reference and so must still return something: the failure is
        // recorded without stopping, and the first weapon in the list stands in, which needs the
        // list not to be empty.
        ADD_FAILURE() << "no pistol";
        return *PlayerManager::Instance->ChangingGun->EntAnimList[0].gameObjForAnimator->GetComponent<WeaponAmmo>();
    }
    // Holds the touch stick forward (or not).
    static void Walk(bool on) { InputState::SetAxis(InputState::Source::Touch, "Vertical", on ? 1.0f : 0.0f); }

    LevelPlayDriver driver;
};

TEST_F(SetPiecesTest, TheYardsAmmunitionCrateRefillsAndItsKitHeals) {
    Open(1);
    GameObject* crate = InLevel("Props/AmmoCrate");
    GameObject* kit = InLevel("Props/FirstAidKit");
    ASSERT_TRUE(crate && kit);
    const int before = Pistol().Magazine;
    Place(crate->transform().position());
    // The crate is looked up again by path each time, because the pointer from before must not be
    // used once the object is destroyed.
    ASSERT_TRUE(StepUntil([&] { return !InLevel("Props/AmmoCrate"); }, 2)) << "the crate is taken";
    EXPECT_EQ(Pistol().Magazine, before + 5);

    // Starting from 40 leaves room for healing to show, and the exact check for 100 below also
    // proves that the kit does not overshoot.
    PlayerHealth().health = 40;
    Place(kit->transform().position());
    ASSERT_TRUE(StepUntil([&] { return PlayerHealth().health >= 100; }, 2)) << "the kit heals";
    EXPECT_FLOAT_EQ(PlayerHealth().health, 100);
    EXPECT_TRUE(StepUntil([&] { return !InLevel("Props/FirstAidKit"); }, 2)) << "and is used up";
}

TEST_F(SetPiecesTest, TheYardDoorOnTheVillageStreetOpensForThePlayerAndCloses) {
    Open(5);
    GameObject* door = InLevel("Map/YardWall/Door");
    ASSERT_TRUE(door);
    Animator* anim = door->GetComponent<Animator>();
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
    // The door reacts to how near the player is: 1.2 units away opens it, and 6 units away lets it
    // close.
    Place(door->transform().position() + Vector3(0, 0, -1.2f));
    EXPECT_TRUE(StepUntil([&] { return anim->GetCurrentAnimatorStateInfo(0).IsName("Open"); }, 1.5f));
    Place(door->transform().position() + Vector3(0, 0, -6));
    // "Close" is a different state from the "Closed" one the door starts in, so this cannot pass
    // on a door that never moved.
    EXPECT_TRUE(StepUntil([&] { return anim->GetCurrentAnimatorStateInfo(0).IsName("Close"); }, 1.5f));
}

TEST_F(SetPiecesTest, TheNightWatchsSpikeTrapRisesReleasesItsParasiteAndBitesWhoStays) {
    Open(4);
    GameObject* trap = InLevel("Props/SpikeTrap");
    ASSERT_TRUE(trap);
    auto* spears = trap->GetComponent<RaiseSpears>();
    ASSERT_TRUE(spears && spears->parazite);
    // The health is read before the player steps on the plate, so any loss after that is put down
    // to the trap.
    const float hp = PlayerHealth().health;
    Place(trap->transform().position());
    ASSERT_TRUE(StepUntil([&] { return PlayerHealth().health < hp; }, 4)) << "standing on the plate hurts";
    EXPECT_TRUE(spears->raiseSpears);
    EXPECT_GE(spears->objSpears->position().y, spears->positionY - 0.2f) << "the spikes are up";
    EXPECT_TRUE(spears->parazite->gameObject().activeInHierarchy()) << "the parasite is out";
    // Stepping off stops the bites.
    Place(trap->transform().position() + Vector3(0, 0, -4));
    // The short wait lets a bite already under way land before the second reading; the two seconds
    // after it must then cost nothing.
    StepUntil([] { return false; }, 0.3f);
    const float off = PlayerHealth().health;
    StepUntil([] { return false; }, 2);
    EXPECT_FLOAT_EQ(PlayerHealth().health, off);
}

TEST_F(SetPiecesTest, TheFarmCulvertKeepsThePlayerCrouchedUntilTheyLeaveIt) {
    Open(6);
    GameObject* zone = InLevel("Map/Culvert/Zone");
    ASSERT_TRUE(zone);
    auto* sit = Player().GetComponent<PlayerSitDown>();
    ASSERT_TRUE(sit);
    // The player crouches first and is only then put in the culvert, so the check below is about
    // staying down rather than getting down.
    PlayerManager::Instance->Sit = true;
    ASSERT_TRUE(StepUntil([&] { return sit->stateSitDown; }, 2)) << "crouched";
    Place(zone->transform().position());
    ASSERT_TRUE(StepUntil([&] { return sit->inTunnel; }, 1)) << "the culvert's zone takes the player in";
    // This asks to stand up while still inside, and the second that follows gives the request time
    // to be wrongly granted.
    PlayerManager::Instance->Sit = false;
    StepUntil([] { return false; }, 1);
    EXPECT_TRUE(sit->SetPositionSit) << "no standing up under the culvert's roof";
    // Sit is not touched again here: the earlier request to stand takes effect once the zone is
    // left.
    Place(zone->transform().position() + Vector3(0, 0, -7));
    EXPECT_TRUE(StepUntil([&] { return !sit->inTunnel && !sit->SetPositionSit; }, 2)) << "out of it, the player stands";
}

TEST_F(SetPiecesTest, TheLooseBlockByTheCulvertIsShovedAside) {
    Open(6);
    GameObject* block = InLevel("Props/LooseBlock");
    ASSERT_TRUE(block);
    const Vector3 from = block->transform().position();
    // Yaw 0 faces along +z, so the block is two units straight ahead.
    Place(from + Vector3(0, 0, -2.0f), 0);
    // The player's body runs into the block at a jog.
    auto* body = Player().GetComponent<Rigidbody>();
    ASSERT_TRUE(body);
    bool moved = StepUntil(
        [&] {
            // The speed is set again before every step because the contact with the block would
            // otherwise use it up. The vertical part is kept so that gravity still acts. At 3
            // units a second the two-unit gap closes in under a second of the three allowed.
            body->SetVelocity({0, body->velocity().y, 3});
            return Math::Distance(block->transform().position(), from) > 0.3f;
        },
        3);
    EXPECT_TRUE(moved) << "running into the block moves it";
}

TEST_F(SetPiecesTest, TheMarkerPointsAtTheRoadsDestinationAndSticksToAnEdgeBehind) {
    Open(3);
    LvLManager* lvl = LvLManager::Instance.Get();
    ASSERT_TRUE(lvl->isDestType());
    GameObject* dest = lvl->Destination[0].Get();
    ASSERT_TRUE(dest && dest->activeInHierarchy()) << "shown when its objective starts";
    WayPoint* way = dest->GetComponentInChildren<WayPoint>();
    ASSERT_TRUE(way);
    EXPECT_EQ(way->target.Get(), &dest->transform());
    Place(lvl->PlayerSpawnPoint->position(), 0);
    ASSERT_TRUE(StepUntil([&] { return way->Group->alpha > 0.8f; }, 3))
        << "the marker fades in (alpha " << way->Group->alpha << ", hidden " << way->isHide << ", distance " << way->Distance << ")";
    Camera* cam = Player().GetComponentInChildren<Camera>();
    ASSERT_TRUE(cam);
    // The marker's offset is added to the target before projecting, so the icon is compared with
    // the point it is drawn for and not with the destination's origin.
    Vector3 s = cam->WorldToScreenPoint(dest->transform().position() + way->offset);
    Vector2 icon = way->UIWayPoint->gameObject().GetComponent<RectTransform>()->screenPosition();
    EXPECT_NEAR(icon.x, s.x, 30);
    EXPECT_NEAR(icon.y, s.y, 30);
    EXPECT_EQ(way->ClampDirection, -1) << "ahead and in view: not at an edge";
    // The label shows the distance rounded to the nearest whole number, so 41.6 reads "42m".
    EXPECT_EQ(way->DistanceTxt->text, std::to_string(static_cast<int>(std::lround(way->Distance))) + "m");
    EXPECT_GT(way->Distance, 20);
    // Past it, still facing up the road: the destination is behind, the icon at a side edge.
    Place(dest->transform().position() + Vector3(1, 0, 8), 0);
    // The player now stands 8 units beyond the destination and 1 to the side, still facing +z.
    // Either side edge is accepted: 0 and 180 are the two sides.
    EXPECT_TRUE(StepUntil([&] { return way->ClampDirection == 0 || way->ClampDirection == 180; }, 2)) << "behind: at a side edge";
}

TEST_F(SetPiecesTest, TheCryptRoadsScorpionsSpitHurtsFromADistance) {
    Open(7);
    LvLManager* lvl = LvLManager::Instance.Get();
    // A third of the way up the road calls the first wave: scorpions.
    Vector3 start = lvl->PlayerSpawnPoint->position(), goal = lvl->Destination[0]->transform().position();
    // This is a point on the straight line from start to goal: on a way of 100 units it lies 30
    // along.
    Place(start + (goal - start) * 0.3f, 0);
    ASSERT_TRUE(StepUntil([&] { return EnemyInstiate::Instance && !EnemyInstiate::Instance->ActiveEnemies.empty(); }, 10));
    // rfind with position 0 matches only at the front, so this is a prefix test that allows any
    // ending after "Scorpion".
    for (auto& e : EnemyInstiate::Instance->ActiveEnemies) ASSERT_EQ(e->name.rfind("Scorpion", 0), 0u) << e->name;
    const float hp = PlayerHealth().health;
    float nearestAtHit = -1;
    bool hurt = StepUntil(
        [&] {
            float nearest = 1e9f;
            for (auto& e : EnemyInstiate::Instance->ActiveEnemies)
                if (e) nearest = std::min(nearest, Math::Distance(e->transform().position(), Player().transform().position()));
            if (PlayerHealth().health < hp) {
                // The distance is taken in the same check that first sees the health drop, so it
                // is at most one step old. More than 3 units rules out a bite.
                nearestAtHit = nearest;
                return true;
            }
            return false;
        },
        40);
    ASSERT_TRUE(hurt) << "the scorpions never hurt the player";
    EXPECT_GT(nearestAtHit, 3) << "it was a bite, not the spit";
}

// At night the flashlight on the player's head goes on and off with its round button and the F key.
TEST_F(SetPiecesTest, TheFlashlightSwitchesWithItsButtonAndItsKey) {
    Open(4);
    Transform* lamp = Player().transform().Find("Head/Flashlight");
    ASSERT_TRUE(lamp);
    Light* light = lamp->GetComponent<Light>();
    ASSERT_TRUE(light);
    EXPECT_FALSE(light->enabled()) << "off when the level starts";
    GameObject* button = &GameObject::Find("Canvas")->transform().Find("GameControllPanel/FlashlightButton")->gameObject();
    ASSERT_TRUE(button->activeInHierarchy());
    // A press and its release go to the same pointer at the button's centre, which together make a
    // click. The steps after each give the interface and then the game time to act on it.
    auto press = [&](bool down) {
        Vector2 c = button->GetComponent<RectTransform>()->screenRect().center();
        if (down) UIService::Current()->PointerDown(0, c);
        else UIService::Current()->PointerUp(0, c);
        Step();
        Step();
    };
    press(true);
    press(false);
    EXPECT_TRUE(light->enabled()) << "the button switches it on";
    auto key = [&](bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = SDLK_f;
        // The event is handed straight to the input service, so no window focus or system event
        // queue is involved.
        engine->GetService<InputService>()->HandleEvent(e);
        Step();
        Step();
    };
    // The light is still on from the button, so one key press turning it off shows that both
    // controls switch the same state.
    key(true);
    key(false);
    EXPECT_FALSE(light->enabled()) << "and F switches it off";
}

}  // namespace
