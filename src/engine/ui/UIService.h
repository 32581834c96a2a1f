#pragma once
// The "ui" service: lays out every canvas, turns mouse, finger and keyboard events into
// pointer events on UI elements, and draws the UI in the window's pass 200 (nothing is drawn
// headless; layout and hit testing are the same there).
//
// Pointers may also be fed by code (tests, the bot): PointerDown/Move/Up queue an event that
// is handled at the start of the next frame, in the order given, exactly as a real touch is.
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"
#include "platform/UI.h"

class UIRenderer;
class WindowService;
union SDL_Event;

class UIService : public EngineService {
public:
    struct Settings {
        int screenWidth = 1280;     // headless screen [px, > 0]; the window's size when there is one
        int screenHeight = 720;     // [px, > 0]
        float dragThreshold = 10;   // movement before a press becomes a drag [screen px]
    };
    UIService(Engine& engine, Settings settings);
    ~UIService() override;
    const char* Name() const override { return "ui"; }
    // The running engine's service, or nullptr when it runs without one.
    static UIService* Current();

    void SetScreenSize(int width, int height);
    Vector2 screenSize() const { return {static_cast<float>(screenW_), static_cast<float>(screenH_)}; }
    // The screen less the "ui.safeArea.*" insets [screen px, from the lower left]: every canvas
    // is laid out inside it.
    UIRect SafeArea() const;
    // The smallest touch target: a control drawn smaller still takes touches this wide [dp].
    static constexpr float kMinTouchDp = 48;

    // Pointer input [screen px, origin bottom-left]. id -1 is the mouse, 0..9 fingers.
    static constexpr int kMaxPointers = 11;
    void PointerDown(int id, Vector2 px);
    void PointerMove(int id, Vector2 px);
    void PointerUp(int id, Vector2 px);
    // Keyboard input for the focused text field.
    void TypeText(const std::string& utf8);
    enum class Key { Backspace, Return };
    void PressKey(Key key);

    // One pointer or keyboard input waiting for the start of the next frame.
    struct Queued {
        enum Kind { Down, Move, Up, Text, KeyPress } kind;
        int id;
        Vector2 px;
        std::string text;
        Key key;
    };
    // Recording and replay see each frame's queued inputs just before they are handled, and may
    // replace them; an empty function removes the filter.
    void SetInputFilter(std::function<void(std::vector<Queued>&)> filter) { inputFilter_ = std::move(filter); }

    // Lays out every canvas now.
    void Layout();
    GameObject* Raycast(Vector2 px) const;
    bool IsPointerOverUI(int id) const;

    struct DrawItem {
        Graphic* graphic;
        RectTransform* rect;
        float alpha;          // product of the CanvasGroups above it
        bool blocks;          // every CanvasGroup above lets pointers hit it
    };
    // In drawing order, from the last layout; valid until the end of the frame.
    const std::vector<DrawItem>& drawList() const { return drawList_; }
    InputField* focusedField() const { return focused_.Get(); }
    void SetFocus(InputField* field);

    void PollInput() override;
    void LateFrame() override;
    void Render() override;
    void Background(bool inBackground) override;
    void Shutdown() override;   // lets go of GL while the window's context still exists

    // Canvases register while enabled.
    static void AddCanvas(Canvas* c);
    static void RemoveCanvas(Canvas* c);

private:
    struct Pointer {
        bool down = false;
        Vector2 pos{0, 0}, pressPos{0, 0};
        Ref<GameObject> pressObject;   // received the press (down handler, or the click handler)
        Ref<GameObject> clickObject;   // its click handler, when it has one
        Ref<GameObject> dragObject;
        bool dragging = false;
        bool overUI = false;
    };
    void Handle(const Queued& q);
    void LayoutNode(Transform& t, const RectTransform::Affine& parentToScreen, Vector2 parentMin, Vector2 parentMax,
                    float alpha, bool blocks, int64_t frame);
    Pointer* PointerFor(int id);
    void AttachWindow();
    static int Watch(void* self, SDL_Event* e);
    void OnSDLEvent(const SDL_Event& e);
    int FingerSlot(int64_t fingerId, bool allocate);

    Engine& engine_;
    Settings settings_;
    int screenW_, screenH_;
    std::vector<DrawItem> drawList_;
    std::vector<Canvas*> sortedCanvases_;
    std::vector<Queued> queue_, work_;
    std::function<void(std::vector<Queued>&)> inputFilter_;
    std::mutex queueMutex_;            // SDL may call its event watch from another thread
    std::array<Pointer, kMaxPointers> pointers_{};
    std::array<int64_t, kMaxPointers - 1> fingerIds_{};
    std::array<bool, kMaxPointers - 1> fingerUsed_{};
    Ref<InputField> focused_;
    WindowService* window_ = nullptr;
    bool watching_ = false;
    int passId_ = 0;
    std::unique_ptr<UIRenderer> renderer_;
    bool textInputOn_ = false;
    bool shutDown_ = false;
};
