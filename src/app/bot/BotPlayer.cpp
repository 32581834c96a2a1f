#include "app/bot/BotPlayer.h"

#include <algorithm>
#include <cmath>

#include "app/Shown.h"
#include "engine/ads/AdScreen.h"
#include "engine/ads/AdsService.h"
#include "engine/core/Engine.h"
#include "engine/input/InputService.h"
#include "game/enemies/EnemyHealth.h"
#include "game/level/EnemyInstiate.h"
#include "game/level/LvLManager.h"
#include "game/levelflow/GameManager.h"
#include "game/levelflow/TuortialDestination.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/TypeWriterEffect1.h"
#include "game/player/FirstPersonBodyController.h"
#include "game/player/FirstAidKit.h"
#include "game/player/Health.h"
#include "game/player/PlayerManager.h"
#include "game/progress/PrefKeys.h"
#include "game/weapons/ArmoredBox.h"
#include "game/weapons/ChangingGun.h"
#include "game/weapons/GrenadeHand.h"
#include "game/weapons/KnockWithKnife.h"
#include "game/weapons/WeaponAmmo.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Time.h"

namespace {
constexpr float kTapInterval = 0.12f;      // between two taps of the dialogue or a panel [s]
constexpr float kPanelSettle = 3.0f;       // a result panel has shown its stars and badge by then [s]
constexpr float kReloadHold = 0.15f;       // the reload button is held this long, over a fixed step [s]
constexpr float kSwitchInterval = 1.5f;    // a weapon switch takes its animation's time [s]
constexpr float kCornerReached = 0.6f;     // a path corner this near is passed [m]
constexpr int kPlayerLayer = 8;
constexpr float kInsideDestination = 3.5f;   // nearer than this the body is in a destination without a box [m]
constexpr float kWaitBeyond = 2.0f;          // a wave is fought this far outside the destination [m]
constexpr float kPickupReach = 40.0f;        // pickups farther than this are not fetched [m]
constexpr float kPickupSafeRange = 8.0f;     // no fetching while a seen zombie is nearer than this [m]
const Vector2 kLookHome(0.62f, 0.32f);     // where the look finger goes down: clear of every button
const Vector2 kLookMin(0.53f, 0.06f), kLookMax(0.99f, 0.94f);

// Brings a difference of two headings to the short way round: from 170 to -170 the raw -340
// becomes 20.
float Wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}
// Heading 0 is along +z and 90 along +x.
float YawOf(const Vector3& d) { return std::atan2(d.x, d.z) * Math::Rad2Deg; }
float PitchOf(const Vector3& d) { return std::asin(std::clamp(-d.y, -1.0f, 1.0f)) * Math::Rad2Deg; }   // down is positive

// Where a zombie is hit best: its chest box, else a point at chest height.
// The centre of the zombie's first hit zone (its body): a low spider is aimed at where it is, not
// where a walker's chest would be.
Vector3 AimPointOf(EnemyHealth& e) {
    for (const Ref<Collider>& zone : e.colliderList) {
        Collider* c = zone.Get();
        if (!c || !c->gameObject().CompareTag("HitedEnemy")) continue;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) return box->transform().TransformPoint(box->center);
        if (auto* ball = dynamic_cast<SphereCollider*>(c)) return ball->transform().TransformPoint(ball->center);
        if (auto* pill = dynamic_cast<CapsuleCollider*>(c)) return pill->transform().TransformPoint(pill->center);
    }
    if (auto* box = e.gameObject().GetComponentInChildren<BoxCollider>())
        if (box->gameObject().CompareTag("HitedEnemy")) return box->transform().TransformPoint(box->center);
    return e.transform().position() + Vector3(0, 1.2f, 0);
}
} // namespace

// The nearest pickup worth a walk: an ammunition crate when the weapon in hand is down to its last
// spare magazine, a first-aid kit when hurt with no kit of one's own; within reach on foot.
bool BotPlayer::WantedPickup(GameObject& player, const Vector3& feet, Vector3& at) const {
    PlayerManager* pm = PlayerManager::Instance.Get();
    WeaponAmmo* ammo = nullptr;
    if (pm && pm->ChangingGun && pm->ChangingGun->CurrentAnimator.gameObjForAnimator)
        ammo = pm->ChangingGun->CurrentAnimator.gameObjForAnimator->GetComponent<WeaponAmmo>();
    bool wantAmmo = ammo && !ammo->Unlimited && ammo->Magazine <= 1;
    auto* health = player.GetComponent<Health>();
    bool wantKit = health && health->health < 60 && Prefs::GetInt(PrefKeys::HealthKit, PrefKeys::HealthKitDefault) <= 0;
    float best = kPickupReach;
    bool found = false;
    auto consider = [&](const Transform& t) {
        float d = glm::length(t.position() - feet);
        if (d < best) best = d, at = t.position(), found = true;
    };
    if (wantAmmo)
        for (ArmoredBox* b : FindObjectsOfType<ArmoredBox>()) consider(b->transform());
    if (wantKit)
        for (FirstAidKit* k : FindObjectsOfType<FirstAidKit>()) consider(k->transform());
    return found;
}

// Pixels times 160 / dpi gives the screen's width in density-independent units: 1600 px at 320 dpi
// is 800. The settings and the body's own sensitivity then turn that into degrees. Without a
// running engine or input service the default settings apply.
float BotPlayer::LookGainX() const {
    InputService* input = Engine::HasCurrent() ? Engine::Current().GetService<InputService>() : nullptr;
    InputMapper::Settings s = input ? input->mapper().settings : InputMapper::Settings{};
    Vector2 size = BotFingers::ScreenSize();
    return size.x * 160.0f / Screen::dpi * s.touchLookScale * s.lookSensitivityX * lookX_;
}

float BotPlayer::LookGainY() const {
    InputService* input = Engine::HasCurrent() ? Engine::Current().GetService<InputService>() : nullptr;
    InputMapper::Settings s = input ? input->mapper().settings : InputMapper::Settings{};
    Vector2 size = BotFingers::ScreenSize();
    // Inverted look makes the gain negative, so dividing a pitch error by it in Aim reverses the
    // finger's travel as well.
    return size.y * 160.0f / Screen::dpi * s.touchLookScale * s.lookSensitivityY * (s.invertY ? -1.0f : 1.0f) * lookY_;
}

// False means nothing was tapped, be it for a missing or hidden widget or a tap too recent, and
// callers simply try again on a later frame. TapRegion writes lastTap_ too, so a tap on a HUD
// button also delays the next widget tap.
bool BotPlayer::TapWidget(const GameObject* widget) {
    float now = Time::unscaledTime;
    if (!widget || now - lastTap_ < kTapInterval) return false;
    Vector2 p;
    if (!BotFingers::WidgetCentre(*widget, p)) return false;
    fingers_.TapAt(p);
    lastTap_ = now;
    return true;
}

// Has no interval of its own: the callers limit how often they jump, switch or heal.
bool BotPlayer::TapRegion(const char* name) {
    Vector2 p;
    if (!BotFingers::RegionCentre(name, p)) return false;
    fingers_.TapAt(p);
    lastTap_ = Time::unscaledTime;
    return true;
}

void BotPlayer::Think() {
    // Must come first: while a panel is handled, Play must not put fingers back on the controls.
    if (PressPanels()) return;
    GameManager* gm = GameManager::Instance.Get();
    UIManager* ui = UIManager::Instance.Get();
    GameObject* player = gm ? gm->FPP_Player.Get() : nullptr;
    Health* health = player ? player->GetComponent<Health>() : nullptr;
    // Cutscenes hide the controls; the dead do not play.
    if (!player || !health || health->health <= 0 || !ui || !Shown(ui->GameControllPanel)) {
        fingers_.UpAll();
        return;
    }
    Play(*player);
}

bool BotPlayer::PressPanels() {
    // A full-screen advertisement stops the game: close it as soon as its close button shows.
    if (AdsService* ads = Engine::HasCurrent() ? Engine::Current().GetService<AdsService>() : nullptr;
        ads && ads->overlay().visible()) {
        fingers_.UpAll();
        GameObject* screen = ads->screen();
        AdScreen* adScreen = screen ? screen->GetComponent<AdScreen>() : nullptr;
        if (adScreen && Shown(Ref<GameObject>(adScreen->closeButton()))) TapWidget(adScreen->closeButton());
        return true;
    }
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return false;
    if (Shown(ui->GameWinPanel) || Shown(ui->GameOverPanel)) {
        fingers_.UpAll();
        float now = Time::unscaledTime;
        if (panelSince_ < 0) panelSince_ = now;
        if (settings_.resultButton.empty() || pressedResult_ || now - panelSince_ < kPanelSettle) return true;
        const Ref<GameObject>& panel = Shown(ui->GameWinPanel) ? ui->GameWinPanel : ui->GameOverPanel;
        const char* name = settings_.resultButton == "next" ? "Next" : settings_.resultButton == "home" ? "Home" : "Restart";
        Transform* button = panel->transform().Find(name);
        if (button && TapWidget(&button->gameObject())) pressedResult_ = true;
        return true;
    }
    panelSince_ = -1;
    if (Shown(ui->ObjectivePanel)) {
        fingers_.Up(BotFingers::Stick);
        fingers_.Up(BotFingers::Look);
        fingers_.Up(BotFingers::Fire);
        fingers_.Up(BotFingers::Run);
        fingers_.Up(BotFingers::Reload);
        TypeWriterEffect1* tw = ui->ObjectivePanel->GetComponent<TypeWriterEffect1>();
        if (!tw) return true;
        // Skip the typing, then step on.
        if (Shown(tw->_Skipbtn)) TapWidget(tw->_Skipbtn.Get());
        else if (Shown(tw->_Nextbtn)) TapWidget(tw->_Nextbtn.Get());
        return true;
    }
    if (Shown(ui->PausePanel)) {
        fingers_.UpAll();
        if (Transform* resume = ui->PausePanel->transform().Find("Resume")) TapWidget(&resume->gameObject());
        return true;
    }
    return false;
}

// Casts a ray from the eye to 0.3 m past the point. A hit on the zombie or any of its children
// counts as seeing it, and so does hitting nothing at all. The player's layer is masked out so
// that colliders on it do not block the view, and triggers are ignored.
bool BotPlayer::Visible(const Vector3& eye, const Vector3& point, const Transform& enemy) const {
    Vector3 d = point - eye;
    float len = glm::length(d);
    if (len < 0.01f) return true;
    RaycastHit hit;
    int mask = Physics::DefaultRaycastLayers & ~(1 << kPlayerLayer);
    if (!Physics::Raycast(eye, d / len, hit, len + 0.3f, mask, QueryTriggerInteraction::Ignore)) return true;
    Transform* t = hit.transform();
    return t && t->IsChildOf(enemy);
}

// Keeps two candidates in one pass: the nearest visible zombie and the nearest of all. With a
// hidden one at 4 m and visible ones at 9 m and 12 m it returns the one at 9 m; if none can be
// seen, it returns the one at 4 m with visible false, which Play walks towards but does not shoot.
BotPlayer::Target BotPlayer::ChooseTarget(const Vector3& eye, const Transform& player) {
    Target best, nearest;
    // The spawner knows the living zombies; a scene without one is searched whole.
    enemies_.clear();
    if (EnemyInstiate* spawner = EnemyInstiate::Instance.Get()) {
        for (const Ref<GameObject>& o : spawner->ActiveEnemies)
            if (o)
                if (auto* e = o->GetComponent<EnemyHealth>()) enemies_.push_back(e);
    } else {
        enemies_ = FindObjectsOfType<EnemyHealth>();
    }
    // Sight range is the starting limit for the visible candidate only; a zombie beyond it can
    // still be returned as the nearest.
    float bestVisible = settings_.sightRange, bestAny = 1e9f;
    Vector3 feet = player.position();
    for (EnemyHealth* e : enemies_) {
        if (e->health <= 0) continue;
        Vector3 at = e->transform().position();
        float dist = glm::length(at - feet);
        if (dist < bestAny) {
            bestAny = dist;
            nearest = {e, AimPointOf(*e), dist, false};
        }
        // Tested before the ray cast, so no ray is spent on a zombie that could not win anyway.
        if (dist >= bestVisible) continue;
        Vector3 aim = AimPointOf(*e);
        if (!Visible(eye, aim, e->transform())) continue;
        bestVisible = dist;
        best = {e, aim, dist, true};
    }
    return best.enemy ? best : nearest;
}

bool BotPlayer::Settings::ForSkill(const std::string& skill, Settings& s) {
    if (skill == "perfect") {
        s.human = false;
        return true;
    }
    if (skill == "human") {
        s.human = true;
        return true;
    }
    return false;
}

bool BotPlayer::Engaged(const Target& t, Vector2& missDeg) {
    missDeg = {0, 0};
    if (!t.visible || !t.enemy) {
        sighted_ = {};
        return false;
    }
    if (!settings_.human) return true;
    const float now = Time::time;
    if (t.enemy->GetHandle() != sighted_) {
        sighted_ = t.enemy->GetHandle();
        sightedSince_ = now;
        ++sightings_;
    }
    const float since = now - sightedSince_;
    if (since < settings_.reactionTime) return false;
    // The first miss has a direction of its own per target (a hash of how many came before:
    // no random draw, so a seed still plays one game); it settles, and a slow sway remains.
    uint32_t h = sightings_ * 2654435761u;
    float dir = static_cast<float>(h >> 8) / static_cast<float>(1u << 24) * 360.0f * Math::Deg2Rad;
    float settle = settings_.aimError * std::exp(-(since - settings_.reactionTime) / settings_.aimSettle * std::log(3.0f));
    float swayT = now * 1.7f + static_cast<float>(sightings_);
    missDeg = Vector2(std::cos(dir), std::sin(dir)) * settle +
              Vector2(std::sin(swayT), std::sin(swayT * 1.3f + 1)) * settings_.aimWobble;
    return true;
}

void BotPlayer::Aim(const Transform& camera, const Vector3& point, bool& onTarget, Vector2 missDeg) {
    Vector3 eye = camera.position();
    Vector3 d = point - eye;
    float dist = glm::length(d);
    onTarget = false;
    if (dist < 0.01f) return;
    d /= dist;
    Vector3 f = camera.forward();
    float yawErr = Wrap180(YawOf(d) + missDeg.x - YawOf(f));
    float pitchErr = PitchOf(d) + missDeg.y - PitchOf(f);
    float tolerance = std::max(settings_.minAimAngle, std::atan(settings_.aimTolerance / dist) * Math::Rad2Deg);
    // The shot goes where the camera looks, whatever the thumb meant.
    float off = std::acos(std::clamp(glm::dot(d, f), -1.0f, 1.0f)) * Math::Rad2Deg;
    onTarget = off <= tolerance;
    if (settings_.human) {
        // A thumb turns the view only so fast.
        float step = settings_.turnRate * Time::deltaTime;
        yawErr = std::clamp(yawErr, -step, step);
        pitchErr = std::clamp(pitchErr, -step, step);
    }
    float gx = LookGainX(), gy = LookGainY();
    Vector2 move(gx != 0 ? yawErr / gx : 0, gy != 0 ? pitchErr / gy : 0);
    if (std::abs(move.x) < 1e-5f && std::abs(move.y) < 1e-5f) return;
    move = glm::clamp(move, Vector2(-0.4f, -0.4f), Vector2(0.4f, 0.4f));
    Vector2 at = fingers_.IsDown(BotFingers::Look) ? fingers_.Position(BotFingers::Look) : kLookHome;
    Vector2 to = at + move;
    // A swipe that would leave the look area starts again from its home.
    if (!fingers_.IsDown(BotFingers::Look) || to.x < kLookMin.x || to.x > kLookMax.x || to.y < kLookMin.y || to.y > kLookMax.y) {
        fingers_.Down(BotFingers::Look, kLookHome);
        to = kLookHome + move;
    }
    fingers_.Move(BotFingers::Look, to);
}

// Splits the world direction into parts along the camera's right and forward, both flattened to
// the ground, since the stick moves the body relative to the view.
void BotPlayer::Stick(const Transform& camera, Vector3 dir) {
    dir.y = 0;
    Vector3 f = camera.forward(), r = camera.right();
    f.y = 0;
    r.y = 0;
    // A zero vector cannot be normalized: this catches no direction to go and a camera looking
    // straight up or down.
    if (glm::length(dir) < 0.01f || glm::length(f) < 0.01f || glm::length(r) < 0.01f) {
        fingers_.Up(BotFingers::Stick);
        return;
    }
    dir = glm::normalize(dir);
    Vector2 v(glm::dot(dir, glm::normalize(r)), glm::dot(dir, glm::normalize(f)));
    v = glm::normalize(v);
    Vector2 centre;
    if (!BotFingers::RegionCentre("Joystick", centre)) return;
    // Stays at nine tenths of the radius, so the finger remains inside the region.
    Vector2 radius = BotFingers::RegionRadius("Joystick") * 0.9f;
    if (!fingers_.IsDown(BotFingers::Stick)) fingers_.Down(BotFingers::Stick, centre);
    // Screen y grows downwards, hence the minus: walking straight ahead, v = (0, 1), puts the
    // finger above the centre.
    fingers_.Move(BotFingers::Stick, centre + Vector2(v.x * radius.x, -v.y * radius.y));
}

void BotPlayer::Walk(const Transform& camera, const Vector3& from, const Vector3& goal, bool hurry) {
    float now = Time::time;
    // A new path is asked for when the goal has moved over 1 m or the last query is too old, so a
    // walking zombie is followed without a query every frame.
    if (glm::length(goal - pathGoal_) > 1.0f || now - pathTime_ > settings_.repathInterval) {
        // With no path the corners are cleared, and the walk below heads straight for the goal.
        if (!NavMesh::CalculatePath(from, goal, path_)) path_.ClearCorners();
        pathGoal_ = goal;
        pathTime_ = now;
        // Corner 0 is the path's start, so the first one to head for is corner 1.
        corner_ = 1;
    }
    Vector3 next = goal;
    const auto& c = path_.corners;
    auto flat = [](Vector3 v) { return Vector3(v.x, 0, v.z); };
    while (corner_ + 1 < c.size() && glm::length(flat(c[corner_] - from)) < kCornerReached) ++corner_;
    // The loop above stops at the last corner, so that one is headed for until the path is
    // renewed.
    if (corner_ < c.size()) next = c[corner_];
    // Play reads this to look along the walk.
    nextCorner_ = next;
    Stick(camera, next - from);
    Vector2 run;
    if (hurry && BotFingers::RegionCentre("Run", run)) {
        if (!fingers_.IsDown(BotFingers::Run)) fingers_.Down(BotFingers::Run, run);
    } else {
        fingers_.Up(BotFingers::Run);
    }
    // Caught on a corner: a jump frees the body more often than not.
    if (glm::length(flat(from - lastPos_)) > 0.3f) {
        // lastPos_ is an anchor and not the previous frame's position: slow progress adds up until
        // it passes 0.3 m. Staying within that distance for over a second brings a jump, and the
        // timer then starts again, so jumps are at least a second apart.
        lastPos_ = from;
        stuckSince_ = now;
    } else if (now - stuckSince_ > 1.0f) {
        TapRegion("Jump");
        stuckSince_ = now;
    }
}

void BotPlayer::Weapons(GameObject& player, bool fighting) {
    auto* gun = player.GetComponent<ChangingGunSystem::ChangingGun>();
    auto* pm = player.GetComponent<PlayerManager>();
    if (!gun || !pm) return;
    float now = Time::time;
    auto ammoOf = [&](int w) -> WeaponAmmo* {
        if (w < 0 || w >= static_cast<int>(pm->modelss.Models.size()) || !pm->modelss.Models[w]) return nullptr;
        return pm->modelss.Models[w]->GetComponent<WeaponAmmo>();
    };
    int current = -1;
    if (!gun->CurrentAnimator.buttonName.empty() && std::isdigit(static_cast<unsigned char>(gun->CurrentAnimator.buttonName[0])))
        current = gun->CurrentAnimator.buttonName[0] - '0';
    WeaponAmmo* ammo = ammoOf(current);
    // The hand grenade and the knife are for a close call, not a wave: the bot fights with guns.
    auto isGun = [&](int w) {
        const GameObject* model = w >= 0 && w < static_cast<int>(pm->modelss.Models.size()) ? pm->modelss.Models[w].Get() : nullptr;
        return model && !model->GetComponentInChildren<GrenadeHand>(true) && !model->GetComponentInChildren<KnockWithKnife>(true);
    };
    // The best owned gun with rounds left: the later a gun's button, the stronger it is.
    int best = -1;
    for (int w = 0; w < ChangingGunSystem::ChangingGun::MaxWeapons; ++w) {
        Vector2 p;
        if (!isGun(w) || !BotFingers::RegionCentre("Weapon" + std::to_string(w), p)) continue;
        if (Prefs::GetInt(PrefKeys::Buy(w), 0) != 1 && w != current) continue;
        WeaponAmmo* a = ammoOf(w);
        if (!a || (!a->Unlimited && a->bulletCount + a->Magazine <= 0)) continue;
        best = w;
    }
    if (best >= 0 && best != current && !gun->changeAnimation && now - lastSwitch_ > kSwitchInterval) {
        if (TapRegion(("Weapon" + std::to_string(best)).c_str())) lastSwitch_ = now;
        return;
    }
    if (!ammo || ammo->Unlimited) return;
    // Reload when empty, or when there is a lull and the magazine is not full.
    bool want = ammo->Magazine >= 1 && (ammo->bulletCount == 0 || (!fighting && ammo->bulletCount < ammo->maximalBulletGun));
    if (want && !fingers_.IsDown(BotFingers::Reload)) {
        Vector2 p;
        if (BotFingers::RegionCentre("Reload", p)) {
            fingers_.Down(BotFingers::Reload, p);
            reloadSince_ = now;
        }
    } else if (fingers_.IsDown(BotFingers::Reload) && now - reloadSince_ >= kReloadHold) {
        fingers_.Up(BotFingers::Reload);
    }
}

void BotPlayer::Heal(GameObject& player) {
    Health* h = player.GetComponent<Health>();
    if (!h || h->totalhp <= 0) return;
    float now = Time::time;
    // With full health 100 and the default share of 0.4, a kit is used only below 40, and at most
    // once a second.
    if (h->health >= settings_.healBelow * h->totalhp || now - lastHeal_ < 1.0f) return;
    if (Prefs::GetInt(PrefKeys::HealthKit, PrefKeys::HealthKitDefault) <= 0) return;
    if (TapRegion("Heal")) lastHeal_ = now;
}

void BotPlayer::Play(GameObject& player) {
    Transform& body = player.transform();
    auto* fpc = player.GetComponent<FirstPersonBodyController>();
    const Transform& camera = fpc && fpc->cam ? fpc->cam->transform() : body;
    if (fpc) {
        lookX_ = fpc->mouseLook.XSensitivity;
        lookY_ = fpc->mouseLook.YSensitivity;
    }
    Vector3 eye = camera.position();
    Vector3 feet = body.position();
    Target t = ChooseTarget(eye, body);

    GameObject* destination = nullptr;
    if (LvLManager* lvl = LvLManager::Instance.Get(); lvl && lvl->isDestType() && !lvl->isDestinationComplete &&
                                                      lvl->DestinationIndex >= 0 &&
                                                      lvl->DestinationIndex < static_cast<int>(lvl->Destination.size()))
        destination = lvl->Destination[static_cast<size_t>(lvl->DestinationIndex)].Get();
    if (destination && !destination->activeInHierarchy()) destination = nullptr;

    // A destination reached while a wave is on does not count (the level manager ignores it);
    // it counts when entered again. So during a wave the bot fights short of it, and if it was
    // inside then, it steps out once the wave is over and comes back in.
    bool waveOn = LvLManager::Instance && LvLManager::Instance->Called;
    Vector3 destAt = destination ? destination->transform().position() : Vector3(0, 0, 0);
    float toDest = destination ? glm::length(Vector3(feet.x - destAt.x, 0, feet.z - destAt.z)) : 0;
    // Inside: within the trigger's corners and the body's radius.
    float inside = kInsideDestination;
    if (auto* box = destination ? destination->GetComponent<BoxCollider>() : nullptr)
        inside = 0.75f * std::max(box->size.x, box->size.z) + 0.5f;
    if (!destination || toDest >= inside + 0.5f) mustReenter_ = false;
    else if (waveOn) mustReenter_ = true;

    // The controls tutorial keeps the fire button back until its lights are reached, as a
    // first-time player is shown: walk to the one that is lit.
    GameObject* tutorialLight = nullptr;
    for (TuortialDestination* d : FindObjectsOfType<TuortialDestination>()) tutorialLight = &d->gameObject();

    bool onTarget = false;
    Vector3 enemyAt = t.enemy ? t.enemy->transform().position() : Vector3(0, 0, 0);
    bool tooClose = t.visible && t.distance < settings_.closeRange;
    if (tutorialLight) {
        Walk(camera, feet, tutorialLight->transform().position(), true);
    } else if (tooClose) {
        Stick(camera, feet - enemyAt);
        fingers_.Up(BotFingers::Run);
    } else if (Vector3 pickupAt; (!t.visible || t.distance > kPickupSafeRange) && WantedPickup(player, feet, pickupAt)) {
        // Low on rounds or hurt with no kit left: fetch what the level left lying, as a player would.
        Walk(camera, feet, pickupAt, true);
    } else if (destination && !waveOn && mustReenter_) {
        Stick(camera, feet - destAt);
        fingers_.Up(BotFingers::Run);
    } else if (destination && !waveOn) {
        Walk(camera, feet, destAt, !t.visible);
    } else if (t.enemy && (!t.visible || t.distance > 18)) {
        Walk(camera, feet, enemyAt, false);
    } else if (destination && toDest > inside + kWaitBeyond) {
        Walk(camera, feet, destAt, !t.visible);
    } else {
        fingers_.Up(BotFingers::Stick);
        fingers_.Up(BotFingers::Run);
    }
    Vector2 miss;
    if (Engaged(t, miss)) {
        Aim(camera, t.aimPoint, onTarget, miss);
    } else if (fingers_.IsDown(BotFingers::Stick)) {
        // Look where the walk goes (the perfect bot meets a zombie out of sight face on; a
        // person cannot see through walls).
        bool unused = false;
        bool knows = t.enemy && t.distance < 15 && (!settings_.human || t.visible);
        Vector3 ahead = knows ? t.aimPoint : nextCorner_ + Vector3(0, eye.y - feet.y, 0);
        Aim(camera, ahead, unused);
    }
    Vector2 fire;
    if (onTarget && BotFingers::RegionCentre("Fire2", fire)) {
        if (!fingers_.IsDown(BotFingers::Fire)) fingers_.Down(BotFingers::Fire, fire);
    } else {
        fingers_.Up(BotFingers::Fire);
    }
    Weapons(player, t.visible);
    Heal(player);
}
