// Career chapter 1 as the player sees it, drawn by real GL offscreen: level 1 mid-wave with the
// HUD, the pistol in hand and zombies coming, and its victory panel with its stars and prize;
// three later levels mid-wave with the kit around, two kinds of zombie ahead and the HUD clear.
// The pictures are kept (GS_KEEP_IMAGES=dir) for a person to look at; the checks read the pixels
// that matter.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelPlayDriver.h"
#include "app/BotRunner.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/render/WindowService.h"
#include "game/level/EnemyInstiate.h"
#include "game/levelflow/CamerasController.h"
#include "game/levelflow/GameManager.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "game/player/PlayerManager.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "game/enemies/EnemyHealth.h"
#include "game/level/LvLManager.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Time.h"

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class LevelScreenshotTest : public ::testing::Test {
protected:
    static constexpr int W = 1280, H = 720;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowService::launchSettings = {};
        WindowService::launchSettings.width = W;
        WindowService::launchSettings.height = H;
        EngineSettings s;
        s.headless = false;   // every service, with a real GL window drawn offscreen
        s.contentDir = GS_CONTENT_DIR;
        engine = std::make_unique<Engine>(s);
        render = engine->GetService<RenderService>();
        if (!engine->GetService<WindowService>() || !render || !render->hasGpu())
            GTEST_SKIP() << "no offscreen GL context on this machine (SDL offscreen video with EGL)";
        CurrencyManager::instance = nullptr;
        // A player who came through the shop owns the pistol and took it last.
        Prefs::SetInt(PrefKeys::Buy(0), 1);
        Prefs::SetInt(PrefKeys::Weapon, 0);
        Prefs::SetInt(PrefKeys::Tuortial, 1);   // past the controls tutorial: every button shows
    }
    // Career chapter 1, level `level`, loaded as the menu hands it over.
    void Start(int level) {
        BotRunner run;
        run.launch = {1, 1, level, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
    }
    void TearDown() override {
        Time::timeScale = 1;
        engine.reset();
        WindowService::launchSettings = {};
        LevelChoice::Current().Reset();
        CurrencyManager::instance = nullptr;
    }
    void Step(float dt) {
        driver.Act(dt);
        engine->Step(dt);
    }
    void Capture(const char* name) {
        render->RequestCapture();
        engine->Step(1.0f / 60);
        int w = 0, h = 0;
        ASSERT_TRUE(render->TakeCapture(w, h, pixels)) << "no frame was presented";
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
        if (const char* dir = std::getenv("GS_KEEP_IMAGES")) {
            std::string error;
            RenderService::WritePng(std::string(dir) + "/" + name + ".png", w, h, pixels, error);
        }
    }
    // x from the left, y from the top.
    Rgb At(const std::vector<uint8_t>& px, int x, int y) const {
        size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    Rgb Mean(int x0, int y0, int x1, int y1) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(W, x1); ++x, ++n) {
                Rgb p = At(pixels, x, y);
                r += p.r, g += p.g, b += p.b;
            }
        n = std::max(n, 1L);
        return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
    }
    // Mean absolute difference per pixel between two captures over a rectangle.
    double Diff(const std::vector<uint8_t>& a, int x0, int y0, int x1, int y1) const {
        long sum = 0, n = 0;
        for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(W, x1); ++x, ++n) {
                Rgb p = At(a, x, y), q = At(pixels, x, y);
                sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            }
        return n ? static_cast<double>(sum) / static_cast<double>(n) : 0;
    }
    // A HUD element's rectangle in picture pixels (top-left origin).
    void RectOf(GameObject* go, int& x0, int& y0, int& x1, int& y1) const {
        UIRect r = go->GetComponent<RectTransform>()->screenRect();
        x0 = static_cast<int>(r.x);
        x1 = static_cast<int>(r.x + r.width);
        y0 = H - static_cast<int>(r.y + r.height);
        y1 = H - static_cast<int>(r.y);
    }
    static Camera* PlayerCamera() {
        GameObject* head = CamerasController::Instance ? CamerasController::Instance->GetCam(CamerasController::Cameras::FPP_Person)
                                                       : nullptr;
        return head && head->activeInHierarchy() ? head->GetComponent<Camera>() : nullptr;
    }
    // The pistol is in hand and held still: no switch under way, its take-out played.
    static bool PistolReady() {
        if (!PlayerManager::Instance || !PlayerManager::Instance->ChangingGun) return false;
        auto& gun = *PlayerManager::Instance->ChangingGun;
        Animator* hands = gun.CurrentAnimator.animatorObject.Get();
        if (gun.changeAnimation || !hands || !hands->gameObject().activeInHierarchy()) return false;
        AnimatorStateInfo state = hands->GetCurrentAnimatorStateInfo(0);
        return state.IsName("Idle") || state.IsName("IdleOther") || state.IsName("Walk");
    }
    // Enemies in front of the first-person camera, close enough to read, as picture pixels.
    std::vector<std::pair<int, int>> EnemiesInView() const {
        std::vector<std::pair<int, int>> out;
        Camera* cam = PlayerCamera();
        if (!cam || !EnemyInstiate::Instance) return out;
        for (auto& e : EnemyInstiate::Instance->ActiveEnemies) {
            if (!e || !e->activeInHierarchy()) continue;
            Vector3 p = e->transform().position() + Vector3(0, 1.1f, 0);
            Vector3 s = cam->WorldToScreenPoint(p);
            int x = static_cast<int>(s.x), y = H - 1 - static_cast<int>(s.y);
            if (s.z > 3 && s.z < 25 && x > 20 && x < W - 20 && y > 20 && y < H - 20) out.push_back({x, y});
        }
        return out;
    }

    std::unique_ptr<Engine> engine;
    RenderService* render = nullptr;
    LevelPlayDriver driver;
    std::vector<uint8_t> pixels;
};

TEST_F(LevelScreenshotTest, MidWaveShowsTheHudTheWeaponAndZombies) {
    ASSERT_NO_FATAL_FAILURE(Start(1));
    // Mid-wave: after the dialogue and the wave's cutscene, back in first person with zombies
    // coming into view; nobody is shot yet.
    driver.killAfter = 1e9f;
    UIManager* ui = UIManager::Instance.Get();
    ASSERT_TRUE(ui);
    const float dt = 1.0f / 20;
    float t = 0;
    bool walkedIn = false;
    for (; t < 60; t += dt) {
        Step(dt);
        // Level 1's walkers wait among the graves until the player comes within their sight.
        if (!walkedIn && EnemyInstiate::Instance && !EnemyInstiate::Instance->ActiveEnemies.empty() &&
            ui->GameControllPanel->activeInHierarchy() &&
            PlayerCamera() && PistolReady()) {
            GameManager::Instance->FPP_Player->transform().SetPosition({0, 0, -6});
            walkedIn = true;
        }
        // The pistol is up (its take-out at the dialogue's end has run) and zombies are in view.
        const bool armed = PistolReady();
        // ... and come through the gate: nearer than the fence, nothing stands between.
        int near = 0;
        if (walkedIn)
            for (auto& e : EnemyInstiate::Instance->ActiveEnemies)
                near += e && Math::Distance(e->transform().position(), GameManager::Instance->FPP_Player->transform().position()) < 9;
        if (ui->GameControllPanel->activeInHierarchy() && PlayerCamera() && armed && near >= 2 && EnemiesInView().size() >= 2)
            break;
    }
    ASSERT_LT(t, 60) << "no moment in first person with two zombies in view";
    Capture("level_midwave");
    const std::vector<uint8_t> scene = pixels;

    // The weapon: the lower right changes when the hands are hidden, and is not sky.
    GameObject* hands = GameObject::Find("Player/Head/WeaponCamera");
    ASSERT_TRUE(hands);
    hands->SetActive(false);
    Capture("level_midwave_nohands");
    EXPECT_GT(Diff(scene, W * 55 / 100, H * 55 / 100, W * 85 / 100, H), 25.0) << "no weapon in the lower right";
    hands->SetActive(true);

    // Zombies: their bodies change the picture where they stand when they are hidden.
    auto seen = EnemiesInView();
    ASSERT_GE(seen.size(), 2u);
    for (auto& e : EnemyInstiate::Instance->ActiveEnemies)
        if (e) e->SetActive(false);
    Capture("level_midwave_nozombies");
    int shown = 0;
    for (auto [x, y] : seen)
        if (Diff(scene, x - 3, y - 3, x + 4, y + 4) > 30) ++shown;
    EXPECT_GE(shown, 2) << "zombies in view but not drawn";
    for (auto& e : EnemyInstiate::Instance->ActiveEnemies)
        if (e) e->SetActive(true);

    // The HUD: the red fire button under the right thumb, the full red health bar top left.
    pixels = scene;
    int x0, y0, x1, y1;
    RectOf(&GameObject::Find("Canvas")->transform().Find("GameControllPanel/FireButton")->gameObject(), x0, y0, x1, y1);
    Rgb fire = Mean((x0 * 3 + x1) / 4, (y0 * 3 + y1) / 4, (x0 + x1 * 3) / 4, (y0 + y1 * 3) / 4);
    EXPECT_GT(fire.r, fire.g + 50) << "fire button " << fire.r << "," << fire.g << "," << fire.b;
    RectOf(&ui->PlayerHealthFill->gameObject(), x0, y0, x1, y1);
    Rgb bar = Mean(x0 + 4, y0 + 2, x1 - 4, y1 - 2);
    EXPECT_GT(bar.r, bar.g + 60) << "health bar " << bar.r << "," << bar.g << "," << bar.b;

}

TEST_F(LevelScreenshotTest, TheVictoryPanelShowsItsStarsAndPrize) {
    ASSERT_NO_FATAL_FAILURE(Start(1));
    // A quick victory: every zombie is put down soon after it shows.
    driver.killAfter = 0.5f;
    UIManager* ui = UIManager::Instance.Get();
    ASSERT_TRUE(ui);
    const float dt = 1.0f / 20;
    for (float t = 0; t < 150 && !LevelPlayDriver::Won(); t += dt) Step(dt);
    ASSERT_TRUE(LevelPlayDriver::Won());
    int x0, y0, x1, y1;
    for (int i = 0; i < 50; ++i) Step(dt);   // the stars come 0.8 s apart
    Capture("level_victory");
    int lit = 0;
    for (const char* star : {"Star0", "Star1", "Star2"}) {
        GameObject* s = &GameObject::Find("Canvas")->transform().Find((std::string("GameWinPanel/Stars/") + star).c_str())->gameObject();
        if (!s->activeInHierarchy()) continue;
        RectOf(s, x0, y0, x1, y1);
        Rgb c = Mean((x0 * 5 + x1 * 3) / 8, (y0 * 5 + y1 * 3) / 8, (x0 * 3 + x1 * 5) / 8, (y0 * 3 + y1 * 5) / 8);
        if (c.r > 180 && c.g > 130 && c.b < 110) ++lit;
    }
    EXPECT_GE(lit, 1) << "no gold star on the victory panel";
    // The prize reads on the panel: the coin count's label has bright glyph pixels.
    RectOf(&ui->TotalCoinWinText->gameObject(), x0, y0, x1, y1);
    int bright = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Rgb p = At(pixels, x, y); p.r > 200 && p.g > 170) ++bright;
    EXPECT_GT(bright, 20) << "the coin prize is not written on the panel";
    EXPECT_NE(ui->TotalCoinWinText->text, "0");
}

// Three shipped levels mid-wave, as a player sees them: the kit's pieces around, two kinds of
// zombie ahead, and a HUD that leaves the middle of the screen to the fight.
class ShippedLevelMidWave : public LevelScreenshotTest, public ::testing::WithParamInterface<int> {
protected:
    static bool Alive(GameObject* e) {
        if (!e || !e->activeInHierarchy()) return false;
        auto* h = e->GetComponent<EnemyHealth>();
        return h && h->health > 0;
    }
    // The nearest two live zombies of different kinds (their templates' names), or none.
    static std::pair<GameObject*, GameObject*> TwoKinds() {
        std::vector<GameObject*> alive;
        for (auto& e : EnemyInstiate::Instance->ActiveEnemies)
            if (Alive(e.Get())) alive.push_back(e.Get());
        Vector3 me = GameManager::Instance->FPP_Player->transform().position();
        std::sort(alive.begin(), alive.end(), [&](GameObject* a, GameObject* b) {
            return Math::Distance(a->transform().position(), me) < Math::Distance(b->transform().position(), me);
        });
        for (GameObject* other : alive)
            if (other->name != alive.front()->name) return {alive.front(), other};
        return {nullptr, nullptr};
    }
    // Where the middle of a zombie's body is in the picture, and how far [px, px, m]; z <= 0 when
    // behind. A spider's body is low, a brute's high: the middle of what its renderers cover.
    static Vector3 OnScreen(GameObject* e) {
        Vector3 sum(0);
        int n = 0;
        for (MeshRenderer* r : e->GetComponentsInChildren<MeshRenderer>()) {
            Vector3 lo, hi;
            r->GetWorldBounds(lo, hi);
            sum += (lo + hi) * 0.5f;
            ++n;
        }
        Vector3 at = n ? sum / static_cast<float>(n) : e->transform().position() + Vector3(0, 1, 0);
        Vector3 s = PlayerCamera()->WorldToScreenPoint(at);
        return {s.x, H - 1 - s.y, s.z};
    }
    static bool InPicture(GameObject* e) {
        Vector3 s = OnScreen(e);
        return s.z > 2.5f && s.z < 30 && s.x > 40 && s.x < W - 40 && s.y > 40 && s.y < H - 40;
    }
};

TEST_P(ShippedLevelMidWave, ShowsTheKitTwoKindsOfZombieAndAClearHud) {
    ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
    UIManager* ui = UIManager::Instance.Get();
    ASSERT_TRUE(ui);
    // Zombies go down a while after they show, until two kinds are out together; from then on
    // nobody is shot and the player turns to face them.
    driver.killAfter = 2.5f;
    const float dt = 1.0f / 20;
    std::pair<GameObject*, GameObject*> two{};
    float t = 0;
    for (; t < 400 && !two.first; t += dt) {
        Step(dt);
        if (ui->GameControllPanel->activeInHierarchy() && PlayerCamera() && PistolReady()) two = TwoKinds();
    }
    ASSERT_TRUE(two.first) << "no moment with two kinds of zombie out in " << t << " s";
    driver.killAfter = 1e9f;
    // They wait among the kit for the player to come into their sight; brought forward instead
    // to where the player stands looking, each on open ground with nothing between.
    Camera* cam = PlayerCamera();
    ASSERT_TRUE(cam);
    for (GameObject* z : {two.first, two.second}) {
        const float side = z == two.first ? -1.8f : 1.8f;
        Vector3 eye = cam->transform().position(), ahead = cam->transform().forward();
        ahead.y = 0;
        ahead = glm::normalize(ahead);
        Vector3 right(ahead.z, 0, -ahead.x);
        bool placed = false;
        for (float d : {7.0f, 9.0f, 11.0f, 5.0f}) {
            NavMeshHit ground;
            if (!NavMesh::SamplePosition(eye + ahead * d + right * side - Vector3(0, 1.6f, 0), ground, 1.5f)) continue;
            RaycastHit hit;
            const int solid = ~LayerMask::GetMask({"Player", "Enemy"});
            if (Physics::Linecast(eye, ground.position + Vector3(0, 1.1f, 0), hit, solid, QueryTriggerInteraction::Ignore))
                continue;
            auto* agent = z->GetComponent<NavMeshAgent>();
            if (agent) agent->Warp(ground.position);
            else z->transform().SetPosition(ground.position);
            placed = true;
            break;
        }
        ASSERT_TRUE(placed) << "no open ground ahead of the player for the " << z->name;
    }
    for (int i = 0; i < 3; ++i) Step(dt);
    ASSERT_TRUE(Alive(two.first) && Alive(two.second));
    ASSERT_TRUE(InPicture(two.first) && InPicture(two.second)) << two.first->name << " and " << two.second->name << " out of the picture";
    // The moment held still, as a pause does, so the pictures below differ only by what is hidden.
    Time::timeScale = 0;
    const std::string name = "level" + std::to_string(GetParam()) + "_midwave";
    Capture(name.c_str());
    const std::vector<uint8_t> scene = pixels;

    // Two kinds of zombie: each one's body changes the picture where it stands when it is hidden.
    for (GameObject* z : {two.first, two.second}) {
        Vector3 at = OnScreen(z);
        z->SetActive(false);
        Capture((name + "_no" + z->name).c_str());
        z->SetActive(true);
        int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        EXPECT_GT(Diff(scene, x - 3, y - 3, x + 4, y + 4), 30.0) << z->name << " in view at " << x << "," << y << " but not drawn";
    }

    // The kit: without the level's map (ground, walls, graves, buildings) the picture is another.
    Transform* root = LvLManager::Instance->transform().parent();
    ASSERT_TRUE(root);
    Transform* map = root->Find("Map");
    ASSERT_TRUE(map) << "the level template has no Map";
    map->gameObject().SetActive(false);
    Capture((name + "_nomap").c_str());
    map->gameObject().SetActive(true);
    EXPECT_GT(Diff(scene, 0, 0, W, H), 20.0) << "the level's kit pieces are not what the picture shows";

    // The HUD leaves the middle to the fight: what it draws there (the crosshair's ring, the
    // zombies' small health bars and markers) covers a few per cent of it, never a panel's worth.
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_TRUE(canvas);
    const UIRect middle{W * 0.35f, H * 0.3f, W * 0.3f, H * 0.4f};
    float covered = 0;
    for (const auto& item : UIService::Current()->drawList()) {
        if (item.graphic->drawColor().a * item.alpha < 0.05f) continue;
        UIRect r = item.rect->screenRect();
        float w = std::min(r.x + r.width, middle.x + middle.width) - std::max(r.x, middle.x);
        float h = std::min(r.y + r.height, middle.y + middle.height) - std::max(r.y, middle.y);
        if (w > 0 && h > 0) covered += w * h;
    }
    EXPECT_LT(covered / (middle.width * middle.height), 0.1f) << "the HUD covers the middle of the screen";
    // ... and the red fire button stands under the right thumb.
    pixels = scene;
    int x0, y0, x1, y1;
    RectOf(&canvas->transform().Find("GameControllPanel/FireButton")->gameObject(), x0, y0, x1, y1);
    Rgb fire = Mean((x0 * 3 + x1) / 4, (y0 * 3 + y1) / 4, (x0 + x1 * 3) / 4, (y0 + y1 * 3) / 4);
    EXPECT_GT(fire.r, fire.g + 50) << "fire button " << fire.r << "," << fire.g << "," << fire.b;
}

// Levels whose waves mix kinds, by day and at dusk: the farmhouse, the barricaded square and the
// chapel's last bell (the chapter's largest map).
INSTANTIATE_TEST_SUITE_P(Chapter1, ShippedLevelMidWave, ::testing::Values(6, 8, 10),
                         [](const ::testing::TestParamInfo<int>& i) { return "level" + std::to_string(i.param); });

} // namespace
