/*
 * Runs the UI for each frame: it lays out the registered canvases, turns queued input into handler
 * calls and passes the draw list to the renderer. SDL events and the public input methods fill a
 * locked queue; PollInput takes the batch, lays out and handles it in order. Layout rebuilds the
 * draw list from back to front, and Raycast reads the same list from its end, so what is drawn on
 * top is hit first. The list holds raw pointers, which is why presses and releases lay out again
 * before they hit-test. A LateFrame pass refreshes it for the window's draw callback.
 */
#include "engine/ui/UIService.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/WindowService.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIRenderer.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/Time.h"

// The service is built with its own default settings, and the engine's settings are not consulted.
// Nothing touches a window yet: PollInput attaches one when it is available.
static ServiceRegistrar registrar("ui", 60, [](Engine& engine, const EngineSettings&) -> std::unique_ptr<EngineService> {
    return std::make_unique<UIService>(engine, UIService::Settings{});
});

namespace {
// The most recently constructed service. The static UI queries at the end go through it and have
// fallbacks for when it is null.
UIService* current = nullptr;

// A function-local static exists from its first use, so canvases can register whatever the order
// of static initialisation. The list is shared by all services and holds plain pointers: a canvas
// has to be removed before its memory goes, since Layout dereferences each entry.
std::vector<Canvas*>& Canvases() {
    static std::vector<Canvas*> list;
    return list;
}

// Walks from the object up through its parents and returns the first one with a live, enabled
// component of kind I. This is how a press on a label inside a button reaches the button. A null
// object gives null.
template <class I>
GameObject* FindHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (!c->IsDestroyed() && c->isActiveAndEnabled() && gs::ComponentCast<I>(c.get())) return &t->gameObject();
    return nullptr;
}

// Calls `f` on every live handler of kind I on the object; handlers may change the scene.
template <class I, class F>
void Send(GameObject* go, F&& f) {
    if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
    // Handles are collected first because a handler may add or remove components, which would
    // invalidate a loop over components(). Each one is resolved again just before its call, so a
    // component destroyed or disabled by an earlier handler is skipped.
    std::vector<Handle> handlers;
    for (auto& c : go->components())
        if (!c->IsDestroyed() && c->isActiveAndEnabled() && gs::ComponentCast<I>(c.get())) handlers.push_back(c->GetHandle());
    for (Handle h : handlers) {
        auto* c = dynamic_cast<Component*>(Object::Resolve(h));
        if (c && !c->IsDestroyed() && c->isActiveAndEnabled()) f(*dynamic_cast<I*>(c));
    }
}

// The part of the screen clear of a notch, a camera hole or rounded corners, as the system
// reports it (a phone fills these in at start), in dp from each edge.
Setting<float> safeLeft("ui.safeArea.left", 0, 0, 200, "screen kept clear at the left edge (notch, rounded corners) [dp]");
Setting<float> safeRight("ui.safeArea.right", 0, 0, 200, "screen kept clear at the right edge [dp]");
Setting<float> safeTop("ui.safeArea.top", 0, 0, 200, "screen kept clear at the top edge [dp]");
Setting<float> safeBottom("ui.safeArea.bottom", 0, 0, 200, "screen kept clear at the bottom edge [dp]");
// A screen of few pixels but high density would draw the layout smaller than it was meant to be
// held: a canvas unit never comes out smaller than this. Phones turn it on.
#ifdef __ANDROID__
constexpr float kDefaultMinUnitDp = 0.44f;
#else
constexpr float kDefaultMinUnitDp = 0;
#endif
Setting<float> minUnitDp("ui.minUnitDp", kDefaultMinUnitDp, 0, 4,
                         "smallest size of one canvas unit of a screen-scaled canvas [dp]; 0: the reference resolution alone decides");

// A canvas inside another enabled canvas is not a root: LayoutNode reaches it as an ordinary
// child. Laying it out separately would put its graphics in the draw list twice.
bool HasCanvasAncestor(const Canvas* c) {
    for (Transform* t = c->transform().parent(); t; t = t->parent())
        if (auto* other = t->gameObject().GetComponent<Canvas>(); other && other->enabled()) return true;
    return false;
}
} // namespace

UIService::UIService(Engine& engine, Settings settings)
    : engine_(engine), settings_(settings), screenW_(settings.screenWidth), screenH_(settings.screenHeight) {
    current = this;
    drawList_.reserve(256);
}

UIService::~UIService() {
    Shutdown();
    if (current == this) current = nullptr;
}

// Safe to repeat, as the destructor does after an explicit call. The pass and the event watch both
// hold `this`, so they are removed before the renderer and window pointers are dropped. shutDown_
// keeps a later PollInput from attaching again.
void UIService::Shutdown() {
    if (window_ && passId_) window_->RemovePass(passId_);
    passId_ = 0;
    if (watching_) SDL_DelEventWatch(&UIService::Watch, this);
    watching_ = false;
    renderer_.reset();
    window_ = nullptr;
    shutDown_ = true;
}

UIService* UIService::Current() { return current; }

void UIService::AddCanvas(Canvas* c) {
    auto& list = Canvases();
    // Registering twice has no effect; a duplicate would be laid out and drawn twice.
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

void UIService::RemoveCanvas(Canvas* c) { std::erase(Canvases(), c); }

// At least one pixel per side, because Layout takes logarithms of the size and a zero would give
// minus infinity.
void UIService::SetScreenSize(int width, int height) {
    screenW_ = std::max(1, width);
    screenH_ = std::max(1, height);
}

// ---------------------------------------------------------------------------------------------
// Layout.

void UIService::Layout() {
    drawList_.clear();
    const int64_t frame = Time::frameCount;
    auto& canvases = sortedCanvases_;   // reused: no allocation per frame
    // Sorting a copy leaves the registered list in registration order, which the stable sort then
    // uses for canvases with equal sortingOrder.
    canvases.assign(Canvases().begin(), Canvases().end());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const Vector2 screen = screenSize();
    const UIRect safe = SafeArea();
    const Vector2 area(safe.width, safe.height);
    for (Canvas* canvas : canvases) {
        if (canvas->IsDestroyed() || !canvas->isActiveAndEnabled() || HasCanvasAncestor(canvas)) continue;
        float scale = canvas->constantScale > 0 ? canvas->constantScale : 1;
        // A zero reference size would mean dividing by zero, so such a canvas keeps its constant
        // scale.
        if (canvas->scaleWithScreenSize && canvas->referenceResolution.x > 0 && canvas->referenceResolution.y > 0) {
            // The whole screen sets the scale, so a notch moves the layout inward without shrinking it.
            float m = std::clamp(canvas->matchWidthOrHeight, 0.0f, 1.0f);
            // Width and height ratios are blended as logarithms, so doubling one and halving the
            // other cancel out. With a 1280 x 720 reference on a 2560 x 720 screen and a match of
            // 0.5, lw = 1 and lh = 0, so the scale is 2^0.5, about 1.41.
            float lw = std::log2(screen.x / canvas->referenceResolution.x);
            float lh = std::log2(screen.y / canvas->referenceResolution.y);
            scale = std::max(std::exp2(lw + (lh - lw) * m), Screen::DpToPixels(minUnitDp.value()));
        }
        canvas->scale_ = scale;
        // A canvas covers the safe area: what is laid out on it stays clear of a notch.
        Vector2 size = area / scale;
        // Maps canvas units to screen pixels as a 2x2 matrix followed by an offset; without a
        // RectTransform the origin is the lower-left of the safe area.
        RectTransform::Affine toScreen{scale, 0, 0, scale, safe.x, safe.y};
        Vector2 pivot(0, 0);
        GameObject& go = canvas->gameObject();
        if (auto* rt = go.GetComponent<RectTransform>()) {
            pivot = rt->pivot;
            // With a RectTransform the origin moves to its pivot. `lo` and `hi` below use the same
            // pivot, so the covered area stays the same: pivot 0.5 on 800 x 600 units gives (-400,
            // -300) to (400, 300).
            toScreen.tx = safe.x + pivot.x * area.x;
            toScreen.ty = safe.y + pivot.y * area.y;
            rt->size_ = size;
            rt->anchorReference_ = {0, 0};
            rt->toScreen_ = toScreen;
            rt->parentToScreen_ = RectTransform::Affine{};
            rt->layoutFrame_ = frame;
        }
        Vector2 lo = -pivot * size, hi = (Vector2(1) - pivot) * size;
        float alpha = 1;
        bool blocks = true;
        // Groups on the canvas object apply to its own graphic and to everything under it: alphas
        // multiply, and one group that doesn't block raycasts switches hits off for the whole
        // branch.
        for (auto& c : go.components())
            if (auto* g = gs::ComponentCast<CanvasGroup>(c.get()); g && g->enabled() && !g->IsDestroyed()) {
                alpha *= g->alpha;
                blocks = blocks && g->blocksRaycasts;
            }
        if (auto* rt = go.GetComponent<RectTransform>())
            if (auto* g = go.GetComponent<Graphic>(); g && g->isActiveAndEnabled()) drawList_.push_back({g, rt, alpha, blocks});
        for (auto* child : go.transform().children()) LayoutNode(*child, toScreen, lo, hi, alpha, blocks, frame);
    }
}

// Places one object and then its children, adding graphics parent first so that children draw over
// it. The parent's rectangle comes in the parent's own units, relative to its pivot. `alpha` and
// `blocks` are passed by value, so a group's effect doesn't leak to siblings.
void UIService::LayoutNode(Transform& t, const RectTransform::Affine& parentToScreen, Vector2 parentMin,
                           Vector2 parentMax, float alpha, bool blocks, int64_t frame) {
    GameObject& go = t.gameObject();
    // Checking activeSelf is enough, because an inactive parent ends the descent before its
    // children are visited.
    if (!go.activeSelf() || go.IsDestroyed()) return;
    RectTransform* rt = go.GetComponent<RectTransform>();
    // An object without a RectTransform hands its parent's rectangle and transform on unchanged;
    // its own position, rotation and scale are not used.
    RectTransform::Affine toScreen = parentToScreen;
    Vector2 lo = parentMin, hi = parentMax;
    if (rt) {
        Vector2 psize = parentMax - parentMin;
        Vector2 amin = parentMin + rt->anchorMin * psize;
        Vector2 amax = parentMin + rt->anchorMax * psize;
        // sizeDelta is added to the span between the anchors. In a parent 800 wide, anchors 0 and
        // 1 with a delta of -20 give 780; with equal anchors the span is 0 and the delta is the
        // size itself.
        Vector2 size = (amax - amin) + rt->sizeDelta;
        Vector2 ref = amin + (amax - amin) * rt->pivot;
        Vector2 pos = ref + rt->anchoredPosition;
        // The UI is flat, so only the turn in the screen plane is kept: the angle of the rotated x
        // axis.
        Vector3 xAxis = t.localRotation() * Vector3(1, 0, 0);
        float angle = std::atan2(xAxis.y, xAxis.x);
        Vector3 sc = t.localScale();
        float cs = std::cos(angle), sn = std::sin(angle);
        // Columns are the scaled, rotated axes and the last pair is the pivot's position in the
        // parent, so rotation and scale act around the pivot.
        RectTransform::Affine local{cs * sc.x, sn * sc.x, -sn * sc.y, cs * sc.y, pos.x, pos.y};
        toScreen = parentToScreen * local;
        rt->size_ = size;
        rt->anchorReference_ = ref;
        rt->toScreen_ = toScreen;
        rt->parentToScreen_ = parentToScreen;
        rt->layoutFrame_ = frame;
        lo = -rt->pivot * size;
        hi = lo + size;
    }
    // Must finish before the graphic is added below, so that a group on this object affects its
    // own graphic too.
    for (auto& c : go.components()) {
        if (auto* g = gs::ComponentCast<CanvasGroup>(c.get()); g && g->enabled() && !g->IsDestroyed()) {
            alpha *= g->alpha;
            blocks = blocks && g->blocksRaycasts;
        }
    }
    if (rt) {
        for (auto& c : go.components()) {
            auto* g = gs::ComponentCast<Graphic>(c.get());
            if (!g || g->IsDestroyed() || !g->enabled()) continue;
            // Text is laid out here because its glyph positions depend on the size just computed.
            if (auto* text = gs::ComponentCast<Text>(g)) gs::UpdateTextLayout(*text, rt->size_);
            drawList_.push_back({g, rt, alpha, blocks});
            break;   // one graphic per object
        }
    }
    for (auto* child : t.children()) LayoutNode(*child, toScreen, lo, hi, alpha, blocks, frame);
}

// Insets are in dp and the result is in pixels with y up, so the lower-left corner is (left,
// bottom).
UIRect UIService::SafeArea() const {
    const Vector2 screen = screenSize();
    float l = Screen::DpToPixels(safeLeft.value()), r = Screen::DpToPixels(safeRight.value());
    float t = Screen::DpToPixels(safeTop.value()), b = Screen::DpToPixels(safeBottom.value());
    // Insets that leave nothing (a setting meant for another screen) are ignored rather than obeyed.
    if (l + r >= screen.x * 0.5f) l = r = 0;
    // Each axis is judged separately: on a screen 720 high, insets adding up to 360 or more are
    // dropped while the left and right ones still apply.
    if (t + b >= screen.y * 0.5f) t = b = 0;
    return {l, b, screen.x - l - r, screen.y - t - b};
}

// Works on the list from the last Layout, in two passes: first the topmost rectangle containing
// the point, then a search for small controls near it.
GameObject* UIService::Raycast(Vector2 px) const {
    size_t exact = drawList_.size();
    auto hittable = [](const DrawItem& item) {
        const Graphic* g = item.graphic;
        return item.blocks && g->raycastTarget && !g->IsDestroyed() && g->isActiveAndEnabled();
    };
    for (size_t i = drawList_.size(); i-- > 0;)
        if (hittable(drawList_[i]) && drawList_[i].rect->ContainsScreenPoint(px)) {
            exact = i;
            break;
        }
    GameObject* hit = exact < drawList_.size() ? &drawList_[exact].graphic->gameObject() : nullptr;
    // A direct hit on a control, or on something inside one, settles it, so a neighbour's enlarged
    // touch area can't steal the press.
    if (hit && FindHandler<Selectable>(hit)) return hit;
    // A finger is wider than a small button: a control drawn smaller than a touch target still
    // takes touches within kMinTouchDp around its centre, if nothing above it was hit. The
    // nearest such control wins, so two small neighbours split the space between them.
    const float reach = Screen::DpToPixels(kMinTouchDp);
    GameObject* best = nullptr;
    float bestDistance = 0;
    // Only items drawn above the exact hit are considered; when nothing was hit, the whole list is
    // searched.
    for (size_t i = drawList_.size(); i-- > 0 && (exact == drawList_.size() || i > exact);) {
        const DrawItem& item = drawList_[i];
        if (!hittable(item)) continue;
        GameObject& go = item.graphic->gameObject();
        auto* selectable = go.GetComponent<Selectable>();
        if (!selectable || !selectable->isActiveAndEnabled() || !selectable->IsInteractable()) continue;
        UIRect r = item.rect->screenRect();
        if (r.width >= reach && r.height >= reach) continue;   // big enough: only its own rectangle counts
        Vector2 c = r.center();
        // Only the short side is widened. With a reach of 48 px, a 20 x 60 control accepts 24 px
        // to either side of its centre and 30 px up or down.
        float halfW = std::max(r.width, reach) / 2, halfH = std::max(r.height, reach) / 2;
        if (std::abs(px.x - c.x) > halfW || std::abs(px.y - c.y) > halfH) continue;
        float d = glm::length(px - c);
        // The strict comparison keeps the earlier candidate on a tie, which is the one drawn
        // higher.
        if (!best || d < bestDistance) {
            best = &go;
            bestDistance = d;
        }
    }
    // Without a nearby control the plain hit is returned, so a panel or picture still counts as UI
    // under the pointer.
    return best ? best : hit;
}

bool UIService::IsPointerOverUI(int id) const {
    // Ids start at -1 for the mouse, so slot 0 is the mouse and finger 0 uses slot 1. Ids outside
    // the table report false.
    int slot = id + 1;
    if (slot < 0 || slot >= kMaxPointers) return false;
    // Reports what the press landed on, not what is under the pointer now; a pointer that isn't
    // down gives false.
    return pointers_[static_cast<size_t>(slot)].down && pointers_[static_cast<size_t>(slot)].overUI;
}

// ---------------------------------------------------------------------------------------------
// Pointers.

UIService::Pointer* UIService::PointerFor(int id) {
    int slot = id + 1;
    if (slot < 0 || slot >= kMaxPointers) return nullptr;
    return &pointers_[static_cast<size_t>(slot)];
}

// The input methods only queue, under the lock, because SDL may run an event watch on another
// thread; handlers run later in PollInput. Handle reads the key for KeyPress entries alone, so
// Key::Return is a filler in the others.
void UIService::PointerDown(int id, Vector2 px) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Queued::Down, id, px, {}, Key::Return});
}

void UIService::PointerMove(int id, Vector2 px) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Queued::Move, id, px, {}, Key::Return});
}

void UIService::PointerUp(int id, Vector2 px) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Queued::Up, id, px, {}, Key::Return});
}

void UIService::TypeText(const std::string& utf8) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Queued::Text, 0, {}, utf8, Key::Return});
}

void UIService::PressKey(Key key) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Queued::KeyPress, 0, {}, {}, key});
}

void UIService::SetFocus(InputField* field) {
    InputField* old = focused_.Get();
    if (old == field) return;
    // The new field is stored before the old one is deactivated, so anything that deactivation
    // sets off already sees the new focus.
    focused_ = field;
    if (old && old->isFocused()) old->DeactivateInputField();
}

void UIService::Handle(const Queued& q) {
    if (q.kind == Queued::Text) {
        if (auto* f = focused_.Get()) f->AppendText(q.text);
        return;
    }
    if (q.kind == Queued::KeyPress) {
        if (auto* f = focused_.Get()) {
            // Backspace edits the field, and any other queued key ends the edit.
            if (q.key == Key::Backspace) f->Backspace();
            else f->DeactivateInputField();
        }
        return;
    }
    Pointer* p = PointerFor(q.id);
    if (!p) return;
    PointerEventData e;
    e.pointerId = q.id;
    e.position = q.px;
    // Measured from the pointer's last position, so it has to be taken before the cases below
    // overwrite p->pos.
    e.delta = q.px - p->pos;
    switch (q.kind) {
        case Queued::Down: {
            if (p->down) return;   // a second down without an up: ignore
            // An earlier event in the same batch may have changed the scene, so the list is
            // rebuilt before it is hit-tested.
            Layout();
            GameObject* hit = Raycast(q.px);
            *p = Pointer{};
            p->down = true;
            p->pos = p->pressPos = q.px;
            p->overUI = hit != nullptr;
            // The old position belongs to whatever this pointer did before, perhaps another finger
            // elsewhere, so a press reports no movement.
            e.delta = {0, 0};
            e.pressPosition = q.px;
            // A tap anywhere but on the focused field ends its edit.
            if (auto* f = focused_.Get(); f && (!hit || !hit->transform().IsChildOf(f->transform())))
                f->DeactivateInputField();
            GameObject* downObj = FindHandler<IPointerDownHandler>(hit);
            GameObject* clickObj = FindHandler<IPointerClickHandler>(hit);
            // An object that handles clicks but not presses still counts as pressed, so that the
            // release can be reported from it.
            p->pressObject = downObj ? downObj : clickObj;
            p->clickObject = clickObj;
            // Chosen at the press and kept until the release, so a drag goes on reaching the same
            // object after the pointer leaves it.
            p->dragObject = FindHandler<IDragHandler>(hit);
            Send<IPointerDownHandler>(downObj, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
            break;
        }
        case Queued::Move: {
            if (!p->down) {
                p->pos = q.px;
                return;
            }
            e.pressPosition = p->pressPos;
            p->pos = q.px;
            GameObject* drag = p->dragObject.Get();
            if (!drag) return;
            // Distance is measured from the press, not from the last move, so slow movement adds
            // up. With a threshold of 10, a press at (100, 100) becomes a drag at (106, 108). That
            // same move sends both the begin and the first drag call.
            if (!p->dragging && glm::length(q.px - p->pressPos) >= settings_.dragThreshold) {
                p->dragging = true;
                e.dragging = true;
                Send<IBeginDragHandler>(FindHandler<IBeginDragHandler>(drag), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            }
            if (p->dragging) {
                e.dragging = true;
                Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
            }
            break;
        }
        case Queued::Up: {
            if (!p->down) return;
            e.pressPosition = p->pressPos;
            e.dragging = p->dragging;
            p->pos = q.px;
            GameObject* press = p->pressObject.Get();
            // The release goes to the object pressed, or its nearest parent that handles it,
            // wherever the pointer is now.
            Send<IPointerUpHandler>(FindHandler<IPointerUpHandler>(press), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            // The release handler may have moved or hidden things, so the click is decided on a
            // fresh layout.
            Layout();
            GameObject* clickNow = FindHandler<IPointerClickHandler>(Raycast(q.px));
            GameObject* click = p->clickObject.Get();
            // A click needs the same handler under the press and the release. A drag that comes
            // back to it clicks as well, with e.dragging set so that a handler can tell.
            if (click && click == clickNow)
                Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
            if (p->dragging)
                if (GameObject* drag = p->dragObject.Get())
                    Send<IEndDragHandler>(FindHandler<IEndDragHandler>(drag), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
            *p = Pointer{};
            // The position outlives the reset, so the delta of a following move is measured from
            // the release.
            p->pos = q.px;
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Frame hooks.

void UIService::AttachWindow() {
    // Called on each PollInput, it retries until a usable window exists and then returns at once.
    if (window_ || shutDown_) return;
    window_ = engine_.GetService<WindowService>();
    if (!window_ || !window_->ok()) {
        window_ = nullptr;
        return;
    }
    SDL_AddEventWatch(&UIService::Watch, this);
    watching_ = true;
    renderer_ = std::make_unique<UIRenderer>();
    // If the text program didn't build, the renderer is dropped and the pass draws nothing, while
    // input and layout carry on.
    if (!renderer_->ok()) renderer_.reset();
    passId_ = window_->AddPass(200, [this](int w, int h) {
        if (renderer_) renderer_->Draw(drawList_, w, h, focused_.Get());
    });
}

void UIService::PollInput() {
    AttachWindow();
    if (window_) SetScreenSize(window_->width(), window_->height());
    {
        std::lock_guard lock(queueMutex_);
        // The swap keeps the lock short and lets handlers run without it. Input queued by a
        // handler goes into queue_ and waits for the next PollInput.
        work_.swap(queue_);
        queue_.clear();
    }
    // The filter gets the whole batch before any handler runs.
    if (inputFilter_) inputFilter_(work_);
    Layout();
    for (auto& q : work_) Handle(q);
    work_.clear();
    // The keyboard (the phone's on-screen one) is up while a field is being edited.
    bool wantText = focused_.Get() != nullptr;
    // Compared with the last state so that SDL is called on a change and not on each frame.
    if (window_ && wantText != textInputOn_) {
        if (wantText) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    textInputOn_ = wantText;
}

// Lays out again so that changes made since PollInput are in the list the window pass draws.
void UIService::LateFrame() { Layout(); }

// Nothing to do here: the pass added in AttachWindow does the drawing.
void UIService::Render() {}

void UIService::Background(bool inBackground) {
    if (!inBackground) return;
    // Fingers are lost with the focus: release them, so no button stays held.
    for (int slot = 0; slot < kMaxPointers; ++slot)
        if (pointers_[static_cast<size_t>(slot)].down) Handle({Queued::Up, slot - 1, pointers_[static_cast<size_t>(slot)].pos, {}, Key::Return});
    // Frees the slots too; a late move or release from such a finger finds no slot and is ignored.
    fingerUsed_.fill(false);
}

// ---------------------------------------------------------------------------------------------
// SDL's events, seen as the window pumps them.

int UIService::Watch(void* self, SDL_Event* e) {
    static_cast<UIService*>(self)->OnSDLEvent(*e);
    return 0;
}

// Turns SDL's 64-bit finger ids into small, reusable indices. If A takes 0 and B takes 1 and A
// lifts, a new finger C gets 0 while B keeps 1. The result is -1 for an unknown finger when not
// allocating, or when all slots are taken.
int UIService::FingerSlot(int64_t fingerId, bool allocate) {
    for (size_t i = 0; i < fingerIds_.size(); ++i)
        if (fingerUsed_[i] && fingerIds_[i] == fingerId) return static_cast<int>(i);
    if (!allocate) return -1;
    for (size_t i = 0; i < fingerIds_.size(); ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingerIds_[i] = fingerId;
            return static_cast<int>(i);
        }
    return -1;
}

void UIService::OnSDLEvent(const SDL_Event& e) {
    if (!window_) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->window(), &ww, &wh);
    float W = static_cast<float>(window_->width()), H = static_cast<float>(window_->height());
    // Mouse events come in window units, which differ from pixels on a high-density display. A 640
    // x 360 window with 1280 x 720 pixels has a factor of 2, so a click at (100, 50) becomes (200,
    // 620) with y up.
    float sx = ww > 0 ? W / ww : 1, sy = wh > 0 ? H / wh : 1;
    auto mousePx = [&](int x, int y) { return Vector2(x * sx, H - y * sy); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under this id; without the test a finger
            // would press twice, once as the mouse.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerDown(-1, mousePx(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerUp(-1, mousePx(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) PointerMove(-1, mousePx(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN: {
            int slot = FingerSlot(e.tfinger.fingerId, true);
            // Finger coordinates run from 0 to 1 with y down. On 1280 x 720 pixels, (0.25, 0.25)
            // becomes (320, 540).
            if (slot >= 0) PointerDown(slot, {e.tfinger.x * W, (1 - e.tfinger.y) * H});
            break;
        }
        case SDL_FINGERMOTION: {
            int slot = FingerSlot(e.tfinger.fingerId, false);
            if (slot >= 0) PointerMove(slot, {e.tfinger.x * W, (1 - e.tfinger.y) * H});
            break;
        }
        case SDL_FINGERUP: {
            int slot = FingerSlot(e.tfinger.fingerId, false);
            if (slot >= 0) {
                PointerUp(slot, {e.tfinger.x * W, (1 - e.tfinger.y) * H});
                // The slot can be reused at once, even though the release is still queued: a new
                // press in it is queued behind that release.
                fingerUsed_[static_cast<size_t>(slot)] = false;
            }
            break;
        }
        case SDL_TEXTINPUT: TypeText(e.text.text); break;
        case SDL_KEYDOWN:
            // SDL sends these keys as key events and not as text. Repeats are not filtered, so
            // holding backspace keeps deleting.
            if (e.key.keysym.sym == SDLK_BACKSPACE) PressKey(Key::Backspace);
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) PressKey(Key::Return);
            break;
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// The platform's queries.

GameObject* UI::Raycast(Vector2 px) {
    auto* ui = UIService::Current();
    return ui ? ui->Raycast(px) : nullptr;
}

bool UI::IsPointerOverUI(int pointerId) {
    auto* ui = UIService::Current();
    return ui && ui->IsPointerOverUI(pointerId);
}

Vector2 UI::screenSize() {
    auto* ui = UIService::Current();
    // The fallback size gives callers something usable when no service exists.
    return ui ? ui->screenSize() : Vector2(1280, 720);
}
