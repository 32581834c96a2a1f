// Every page of the menu as a player sees it, on a desktop window (1280x720) and on a phone's
// wide screen (2400x1080 at about 400 dpi): nothing clipped off the screen or out of its box,
// no button or label on top of another (nor under the test banner), and every button at least
// 48 dp, a fingertip.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/LevelRun.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIService.h"
#include "game/menus/LevelChoice.h"
#include "platform/Render.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "support/EngineFixture.h"

namespace {

struct Element {
    std::string path;
    UIRect rect;        // [screen px]
    GameObject* go;
};

bool Overlap(const UIRect& a, const UIRect& b, float margin = 1) {
    return a.x + margin < b.x + b.width && b.x + margin < a.x + a.width && a.y + margin < b.y + b.height &&
           b.y + margin < a.y + a.height;
}

bool Inside(const GameObject* o, const GameObject* root) {
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

// Where an element sits in drawing order: its canvas and the canvas's child it lies in.
struct Layer {
    const Transform* canvas = nullptr;
    int branch = -1;
};
Layer LayerOf(const GameObject* o) {
    Layer l;
    for (const Transform* t = o ? &o->transform() : nullptr; t && t->parent(); t = t->parent()) {
        if (t->parent()->parent()) continue;
        l.canvas = t->parent();
        const auto& kids = t->parent()->children();
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i] == t) l.branch = static_cast<int>(i);
    }
    return l;
}
// A label a player cannot read because a panel drawn later lies over it (a dialogue over the
// page): what a finger would touch at its centre belongs to a later part of the screen.
bool Covered(const GameObject* label, const UIRect& r) {
    const GameObject* hit = UI::Raycast(r.center());
    if (!hit) return false;
    Layer a = LayerOf(label), b = LayerOf(hit);
    if (a.canvas != b.canvas) return b.canvas && b.canvas->gameObject().name == "AdScreen";
    return b.branch > a.branch;
}

class MenuLayoutTest : public EngineFixture {
protected:
    void Start(int width, int height, float dpi) {
        engine.reset();
        LevelChoice::Current().Reset();
        Screen::width = width;
        Screen::height = height;
        Screen::dpi = dpi;
        EngineSettings s;
        s.headless = true;
        s.contentDir = GS_CONTENT_DIR;
        engine = std::make_unique<Engine>(s);
        UIService::Current()->SetScreenSize(width, height);
        Application::quitRequested = false;
        // From the splash, as a player starts: its ad manager puts the test banner up.
        ASSERT_TRUE(engine->LoadSceneNow(0)) << engine->lastLoadError();
        // A first launch asks for the player's name over the menu.
        Script("until LET'S GO 20\n");
        Check("name box");
        Script("tap LET'S GO\nuntil PlayBtn 20\n");
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Screen::width = 1280;
        Screen::height = 720;
        Screen::dpi = 160;
        LevelChoice::Current().Reset();
    }
    void Script(const std::string& text) {
        std::ostringstream out;
        ScriptRunner runner(engine.get(), out);
        std::string error;
        ASSERT_TRUE(runner.Parse("skip-ads on\n" + text, "layout.txt", error)) << error;
        LevelRun run;
        run.script = &runner;
        EXPECT_EQ(run.PlayHeadless(*engine, 1.0f / 90, 20000), 0) << out.str();
    }

    // What the screen shows now: its labels, its buttons and the ad banners.
    void Check(const std::string& page) {
        SCOPED_TRACE(page);
        UIService::Current()->Layout();
        const Vector2 screen = UI::screenSize();
        std::vector<Element> labels, banners;
        for (Text* t : FindObjectsOfType<Text>()) {
            if (!t->isActiveAndEnabled() || t->text.empty() || t->drawColor().a < 0.05f) continue;
            const RectTransform* rt = t->gameObject().GetComponent<RectTransform>();
            UIRect r = rt->screenRect();
            std::string path = t->gameObject().Path();
            if (path.rfind("AdScreen/Banners", 0) == 0) {
                banners.push_back({path, r, &t->gameObject()});
                continue;
            }
            if (path.rfind("AdScreen", 0) == 0 || Covered(&t->gameObject(), r)) continue;
            labels.push_back({path, r, &t->gameObject()});
            // On the screen, and its lines inside its box.
            EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= screen.x + 1 && r.y + r.height <= screen.y + 1)
                << path << " \"" << t->text << "\" is cut by the screen's edge";
            const float lineHeight = static_cast<float>(t->fontSize) * t->lineSpacing;
            EXPECT_LE(static_cast<float>(t->LineCount()) * lineHeight, rt->size().y * 1.08f + 2)
                << path << " \"" << t->text << "\" has more lines than its box holds";
            if (!t->wrap || t->LineCount() == 1)
                EXPECT_LE(t->PreferredSize().x, rt->size().x + 2) << path << " \"" << t->text << "\" is wider than its box";
        }
        // Labels of different buttons or panels do not lie on one another.
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(Overlap(labels[i].rect, labels[j].rect, 2))
                    << labels[i].path << " overlaps " << labels[j].path;
        auto buttons = ScriptRunner::PressableButtons();
        std::vector<const ScriptRunner::Pressable*> game;
        for (const auto& b : buttons)
            if (b.path.rfind("AdScreen", 0) != 0) game.push_back(&b);
        EXPECT_FALSE(game.empty()) << "nothing to press";
        const float minPx = Screen::DpToPixels(48);
        for (size_t i = 0; i < game.size(); ++i) {
            UIRect r = game[i]->button->gameObject().GetComponent<RectTransform>()->screenRect();
            EXPECT_GE(std::min(r.width, r.height), minPx - 0.5f) << game[i]->path << " is smaller than 48 dp";
            for (size_t j = i + 1; j < game.size(); ++j) {
                UIRect o = game[j]->button->gameObject().GetComponent<RectTransform>()->screenRect();
                if (Inside(&game[j]->button->gameObject(), &game[i]->button->gameObject()) ||
                    Inside(&game[i]->button->gameObject(), &game[j]->button->gameObject()))
                    continue;
                EXPECT_FALSE(Overlap(r, o)) << game[i]->path << " overlaps " << game[j]->path;
            }
            for (const Element& b : banners)
                EXPECT_FALSE(Overlap(r, b.go->transform().parent()->gameObject().GetComponent<RectTransform>()->screenRect()))
                    << "the banner covers " << game[i]->path;
        }
        // Sliders, toggles and text fields are fingertips too (a slider's track as well as its knob).
        for (Selectable* sel : FindObjectsOfType<Selectable>()) {
            if (!sel->isActiveAndEnabled() || dynamic_cast<Button*>(sel)) continue;
            const std::string path = sel->gameObject().Path();
            if (path.rfind("AdScreen", 0) == 0) continue;
            UIRect r = sel->gameObject().GetComponent<RectTransform>()->screenRect();
            if (Covered(&sel->gameObject(), r)) continue;
            EXPECT_GE(std::min(r.width, r.height), minPx - 0.5f) << path << " is smaller than 48 dp";
        }
        // The banner covers no label either (the coin balance sat under it once).
        for (const Element& b : banners) {
            UIRect strip = b.go->transform().parent()->gameObject().GetComponent<RectTransform>()->screenRect();
            for (const Element& l : labels) EXPECT_FALSE(Overlap(strip, l.rect)) << "the banner covers " << l.path;
        }
    }
};

// The shown level buttons, row by row, sit in the middle of the screen: a list of one or three
// is not pushed to the left by the places of the buttons it does not have.
void CheckLevelRowsCentred(const std::string& list) {
    SCOPED_TRACE(list);
    UIService::Current()->Layout();
    std::vector<UIRect> shown;
    for (int i = 1; i <= 10; ++i)
        if (GameObject* b = GameObject::Find("/Canvas/LevelSelePanel/Levels/Level" + std::to_string(i) + "/Button"))
            shown.push_back(b->GetComponent<RectTransform>()->screenRect());
    ASSERT_FALSE(shown.empty());
    const float middle = UI::screenSize().x / 2;
    for (size_t i = 0; i < shown.size();) {
        size_t j = i;
        float left = shown[i].x, right = shown[i].x + shown[i].width;
        while (j < shown.size() && std::abs(shown[j].center().y - shown[i].center().y) < 1) {
            left = std::min(left, shown[j].x), right = std::max(right, shown[j].x + shown[j].width);
            ++j;
        }
        EXPECT_NEAR((left + right) / 2, middle, 2) << "row of " << (j - i) << " level buttons from " << i + 1;
        i = j;
    }
}

TEST_F(MenuLayoutTest, EveryPageFitsAndEveryButtonIsAFingertipOnADesktopAndAPhone) {
    struct Size {
        int width, height;
        float dpi;
    } sizes[] = {{1280, 720, 96}, {2400, 1080, 400}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Start(size.width, size.height, size.dpi);
        Check("main panel");
        Script("tap PLAY\n");
        Check("mode choice");
        Script("tap CAREER\ntap NEXT\ntap CHAPTER 3\nexpect Finish chapter 2 to open chapter 3\n");
        Check("chapter list, a locked chapter pressed");
        Script("tap NEXT\nexpect WeaponSelectionPanel\n");
        Check("shop, weapon 0 locked");
        Script("tap UnlockCoinsBtn\nuntil NextSelectBtn\nuntil-not UnlockFlash\n");
        Check("shop, weapon 0 owned");
        Script("tap NEXT\nexpect LevelSelePanel\n");
        Check("level list");
        CheckLevelRowsCentred("career chapter 1");
        Script("tap BACK\ntap BACK\ntap FLYING\ntap NEXT\ntap NEXT\nexpect LevelSelePanel\n");
        Check("flying list");
        CheckLevelRowsCentred("flying");
        Script("tap BACK\ntap FREE MODE\ntap NEXT\n");
        Check("free-mode maps");
        Script("tap BACK\ntap BACK\ntap ShowSettings\n");
        Check("settings");
        Script("tap CONTROLS\n");
        Check("controls");
        Script("tap OK\ntap OK\ntap QUIT\n");
        Check("quit dialog");
    }
}

} // namespace
