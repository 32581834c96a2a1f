#pragma once
// The UI toolkit: canvases that scale to the screen, rectangles laid out by anchors, labels,
// images with fill amounts, buttons bound to component methods in data, sliders, toggles, text
// fields, panel opacity (CanvasGroup), tweens and pointer events from several fingers at once.
//
// Coordinates. A canvas measures its children in canvas units; one canvas unit is
// `Canvas::scaleFactor()` screen pixels. Screen pixels count from the bottom-left corner of the
// window, x to the right and y up. A UI object's RectTransform places it; its Transform adds
// rotation (about z) and scale around the pivot, so a spinning wheel or a punching button just
// turns or scales its Transform. Everything is drawn in tree order (parents under children,
// earlier siblings under later ones); the topmost element under a finger receives it. An element
// whose object (or any parent) is inactive is neither drawn nor hit.
//
// Bindings. Button, Slider, Toggle, InputField and TweenAnimation events are lists of calls
// written in the data, each naming a component type and a method listed with GS_METHODS:
//
//     "onClick": "UIManager.Scope"                          a call without arguments
//     "onDown":  ["UIManager.Fire", true]                    a call with arguments
//     "onUp":    { "call": "UIManager.Fire", "args": [false], "target": "/HUD/Manager" }
//     "onClick": [ ["MainMenuController.PlaySfx", "Click"],   several calls, each its own list
//                  { "call": "GameObject.SetActive", "args": [true], "target": "Menu/Settings" } ]
//
// Without "target" the component is looked for on the element's own object and its parents,
// then on every object of the running scenes (active ones first). "target" is a reference path
// as everywhere in the data ("Panel/Child" inside the file, "/Root/Child" absolute, "." a
// template's root). "GameObject.SetActive" (one bool) shows or hides the target object itself
// and needs a "target". A call with one argument fewer than its method takes receives the
// event's value: a slider's float, a toggle's bool, a text field's text. The loader checks the
// type, the method and the argument count, and names the file and field when they do not fit.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;

// ---------------------------------------------------------------------------------------------
// Pictures.

// An RGBA picture for images: a PNG under content/ ("ui/avatar1.png"), or one of the pictures
// drawn by the engine, named "builtin:NAME" with NAME one of white, rounded, circle, ring,
// heart, coin, gem, pause, play, gear, star, lock, check, cross, arrow.
struct Sprite {
    std::string assetPath;
    int width = 0, height = 0;          // [px]
    Vector4 border{0, 0, 0, 0};         // nine-slice border: left, bottom, right, top [px]
    // RGBA8, first row at the top. A built-in picture is drawn here on first use: loading one
    // gives its size and border only, so a headless run, which never uploads a texture, does
    // not pay for drawing every icon of the HUD.
    const std::vector<uint8_t>& Pixels() const;
    static std::shared_ptr<const Sprite> LoadAsset(const std::string& path, std::string& error);
    static std::vector<std::string> BuiltinNames();

    mutable std::vector<uint8_t> pixels_;
    mutable bool pixelsPending_ = false;   // a built-in whose pixels Pixels() has not drawn yet
};

// ---------------------------------------------------------------------------------------------
// Event bindings.

struct UICall {
    Handle target;                  // the object named by "target"; empty: look it up by type
    std::string typeName;           // "UIManager", or "GameObject"
    std::string method;             // "Fire"
    Json args = Json::array();      // fixed arguments
    mutable Handle resolved;        // the component found last time
};

namespace gs {
// Runs the calls in order. `value` (may be null) is the event's value for calls that take it;
// `owner` (may be null) is where the type search starts.
void InvokeUICalls(const std::vector<UICall>& calls, const Json* value, const Component* owner);
void ReadUICalls(std::vector<UICall>& calls, const Json& j, LoadContext& c, int valueArgs);
Json WriteUICalls(const std::vector<UICall>& calls, SaveContext& c);
} // namespace gs

// An event raised by a widget: data bindings first, then listeners added by code.
template <class... Args>
class UIEvent {
    static_assert(sizeof...(Args) <= 1, "UI events carry at most one value");

public:
    std::vector<UICall> calls;

    int AddListener(std::function<void(Args...)> fn) { return listeners.AddListener(std::move(fn)); }
    void RemoveListener(int token) { listeners.RemoveListener(token); }
    void RemoveAllListeners() { listeners.RemoveAllListeners(); }
    int ListenerCount() const { return static_cast<int>(calls.size()) + listeners.ListenerCount(); }
    void Invoke(Args... args) const { InvokeFrom(nullptr, args...); }
    void InvokeFrom(const Component* owner, Args... args) const {
        if (!calls.empty()) {
            if constexpr (sizeof...(Args) == 1) {
                Json value = Json(args...);
                gs::InvokeUICalls(calls, &value, owner);
            } else {
                gs::InvokeUICalls(calls, nullptr, owner);
            }
        }
        listeners.Invoke(args...);
    }

private:
    Event<Args...> listeners;
};

template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
    static void Read(UIEvent<Args...>& v, const Json& j, LoadContext& c) {
        gs::ReadUICalls(v.calls, j, c, static_cast<int>(sizeof...(Args)));
    }
    static Json Write(const UIEvent<Args...>& v, SaveContext& c) { return gs::WriteUICalls(v.calls, c); }
};

// ---------------------------------------------------------------------------------------------
// Pointer events. A component receives them by also deriving from the interfaces it handles;
// the event goes to the first object, from the hit element up through its parents, that has
// a handler of that kind.

struct PointerEventData {
    int pointerId = 0;                // -1 the mouse, 0.. fingers in the order they touched
    Vector2 position{0, 0};           // [screen px]
    Vector2 delta{0, 0};              // movement since the last event of this pointer [screen px]
    Vector2 pressPosition{0, 0};      // where it went down [screen px]
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Down and up on the same element.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

// ---------------------------------------------------------------------------------------------
// Layout.

struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;   // lower-left corner and size
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    bool operator==(const UIRect&) const = default;
};

// Where a UI object sits inside its parent's rectangle. The anchors are fractions of the
// parent's rectangle; equal anchors pin a fixed-size box to a point, spread anchors stretch.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};       // [0, 1] of the parent's rectangle
    Vector2 anchorMax{0.5f, 0.5f};       // [0, 1], >= anchorMin
    Vector2 pivot{0.5f, 0.5f};           // [0, 1] of this rectangle: the point that is placed, turned and scaled about
    Vector2 anchoredPosition{0, 0};      // pivot's offset from the anchors' reference point [canvas units]
    Vector2 sizeDelta{100, 100};         // size minus the span of the anchors [canvas units]

    // From the last layout (the engine lays out before input and before drawing each frame).
    UIRect rect() const;                 // in this object's own units, relative to its pivot
    Vector2 size() const { return size_; }
    Vector2 screenPosition() const;      // the pivot [screen px]
    UIRect screenRect() const;           // bounds on the screen [screen px]
    float scaleFactor() const;           // screen px per unit of this object (canvas scale x Transform scale)
    bool ContainsScreenPoint(Vector2 screenPx) const;
    Vector2 ScreenToLocal(Vector2 screenPx) const;   // relative to the pivot
    Vector2 LocalToScreen(Vector2 local) const;
    // Moves the pivot to a screen position by changing anchoredPosition.
    void SetScreenPosition(Vector2 screenPx);
    void SetSize(Vector2 size);          // sizeDelta for the current anchors

    GS_FIELDS(RectTransform, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta)

    // Layout results, written by the engine.
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;   // x' = a x + c y + tx, y' = b x + d y + ty
        Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
        Affine Inverse() const;
        Affine operator*(const Affine& o) const;
    };
    Vector2 size_{0, 0};
    Vector2 anchorReference_{0, 0};      // in the parent's units, relative to the parent's pivot
    Affine toScreen_;                    // this object's units (pivot at 0) to screen px
    Affine parentToScreen_;
    int64_t layoutFrame_ = -1;
};

// The root of a UI tree: lays its children out over the whole screen.
class Canvas : public Behaviour {
public:
    Vector2 referenceResolution{1920, 1080};   // the screen size the layout is authored for [px, > 0]
    float matchWidthOrHeight = 0.5f;           // [0, 1]: 0 scales with the width, 1 with the height
    bool scaleWithScreenSize = true;           // false: one canvas unit is `constantScale` px
    float constantScale = 1;                   // [> 0]
    int sortingOrder = 0;                      // canvases with a higher order are drawn over lower ones

    float scaleFactor() const { return scale_; }
    Vector2 size() const;                      // the canvas in canvas units
    // Lays every canvas out now (a layout also runs by itself before input and before drawing).
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;
    GS_FIELDS(Canvas, referenceResolution, matchWidthOrHeight, scaleWithScreenSize, constantScale, sortingOrder)

    float scale_ = 1;
};

// Opacity and input switches for a whole panel: multiplies the alpha of every graphic below
// it and can make its elements ignore pointers.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1;               // [0, 1]
    bool interactable = true;      // false: buttons and fields below do not react
    bool blocksRaycasts = true;    // false: pointers pass through every element below
    GS_FIELDS(CanvasGroup, alpha, interactable, blocksRaycasts)
};

// ---------------------------------------------------------------------------------------------
// Graphics.

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;     // false: pointers pass through this element

    RectTransform* rectTransform() const;
    // The colour it is drawn with: `color` times the tint its button or slider applies.
    Color drawColor() const;
    void Awake() override;         // adds a RectTransform when the object has none
    GS_FIELDS(Graphic, color, raycastTarget)

    Color tint_ = Color::White();  // set by a Selectable that uses this graphic for its looks
};

enum class ImageType { Simple, Sliced, Filled };
GS_ENUM_NAMES(ImageType, Simple, Sliced, Filled)
enum class FillMethod { Horizontal, Vertical, Radial360 };
GS_ENUM_NAMES(FillMethod, Horizontal, Vertical, Radial360)

class Image : public Graphic {
public:
    Asset<Sprite> sprite;                // none: a plain rectangle of `color`
    ImageType imageType = ImageType::Simple;   // ("type" names the component in the data)
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;                // [0, 1] shown part of a Filled image
    bool fillClockwise = true;           // Radial360
    bool preserveAspect = false;         // Simple and Filled: fit the sprite's shape inside the rectangle
    float cornerRadius = 0;              // Sliced: drawn size of the sprite's border [canvas units]; 0 = its own px
    GS_FIELDS_BASE(Image, Graphic, sprite, imageType, fillMethod, fillOrigin, fillAmount, fillClockwise, preserveAspect,
                   cornerRadius)
};

// A picture stretched over the rectangle; its colour's alpha is its opacity.
class RawImage : public Graphic {
public:
    Asset<Sprite> texture;               // none: a plain rectangle of `color`
    Vector4 uvRect{0, 0, 1, 1};          // x, y, width, height of the part shown [0, 1]
    GS_FIELDS_BASE(RawImage, Graphic, texture, uvRect)
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
GS_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
              LowerCenter, LowerRight)
enum class FontStyle { Normal, Bold };
GS_ENUM_NAMES(FontStyle, Normal, Bold)

// A text label in DejaVu Sans. Setting `text` every frame is cheap: the label is laid out
// again only when its text, size or rectangle changed.
class Text : public Graphic {
public:
    std::string text;                    // UTF-8; "\n" breaks lines
    std::string font = "DejaVuSans";     // a DejaVu font file name without ".ttf"
    FontStyle fontStyle = FontStyle::Normal;   // Bold picks the font's bold file
    int fontSize = 32;                   // line height [canvas units, > 0]
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;                    // break lines at spaces to fit the width
    float lineSpacing = 1;               // multiple of the line height
    float outlineWidth = 0;              // [canvas units, 0 = none], at most a fifth of fontSize
    Color outlineColor = Color(0, 0, 0, 0.85f);
    Vector2 shadowOffset{0, 0};          // [canvas units, 0 = no shadow]
    Color shadowColor = Color(0, 0, 0, 0.5f);

    // The laid-out lines, for tests and for sizing panels to their text.
    int LineCount() const;
    Vector2 PreferredSize() const;       // [canvas units] without wrapping

    GS_FIELDS_BASE(Text, Graphic, text, font, fontStyle, fontSize, alignment, wrap, lineSpacing, outlineWidth,
                   outlineColor, shadowOffset, shadowColor)

    struct Layout;                       // engine side
    std::shared_ptr<Layout> layout_;
};

// ---------------------------------------------------------------------------------------------
// Controls.

// The common part of buttons, toggles, sliders and text fields: whether it reacts, and its
// look when pressed or disabled (a tint on its target graphic and a scale of its object).
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;          // none: the Graphic on this object
    Color normalColor = Color::White();
    Color pressedColor = Color(0.72f, 0.72f, 0.72f, 1);
    Color disabledColor = Color(0.6f, 0.6f, 0.6f, 0.5f);
    float pressedScale = 1;              // scale of the object while held [> 0]

    // Interactable, and no CanvasGroup above it says otherwise.
    bool IsInteractable() const;
    bool isPressed() const { return pressCount_ > 0; }
    Graphic* target() const;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;          // applies the look
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData&) override {}

    GS_FIELDS(Selectable, interactable, targetGraphic, normalColor, pressedColor, disabledColor, pressedScale)

    int pressCount_ = 0;                 // pointers holding it now
    Vector3 restScale_{1, 1, 1};
    bool scaled_ = false;
};

// A tap (onClick: down and up on the button), a press (onDown) and a release (onUp). Every
// finger on the button sends its own press and release; hiding or disabling a held button
// sends the releases at once, so a held control never stays held.
class Button : public Selectable {
public:
    UIEvent<> onClick;
    UIEvent<> onDown;
    UIEvent<> onUp;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnDisable() override;           // a hidden button releases the fingers holding it
    GS_FIELDS_BASE(Button, Selectable, onClick, onDown, onUp)
};

// On or off; a tap flips it. `graphic` (the check mark) shows while on.
class Toggle : public Selectable {
public:
    bool isOn = false;
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;        // after a tap or a change of isOn by code

    void SetIsOn(bool value);            // raises onValueChanged when it changes
    void SetIsOnWithoutNotify(bool value);
    void Awake() override;
    void LateUpdate() override;
    void OnPointerClick(const PointerEventData& e) override;
    GS_FIELDS_BASE(Toggle, Selectable, isOn, graphic, onValueChanged)

    bool notifiedOn_ = false;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
GS_ENUM_NAMES(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

// A value between minValue and maxValue, set by dragging along it. The fill rectangle and the
// handle follow the value. Writing `value` from code is allowed: it is kept in range and
// onValueChanged is raised at the next layout, as for a drag.
class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;                  // [> minValue]
    float value = 0;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;         // stretched from the start to the value
    Ref<RectTransform> handleRect;       // placed at the value
    UIEvent<float> onValueChanged;

    float normalizedValue() const;       // [0, 1]
    void SetValue(float v);              // clamps, and raises onValueChanged when it changed
    void SetValueWithoutNotify(float v);
    void Awake() override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    GS_FIELDS_BASE(Slider, Selectable, minValue, maxValue, value, wholeNumbers, direction, fillRect, handleRect,
                   onValueChanged)

    float notifiedValue_ = 0;
    void ApplyVisuals();
    float Clamp(float v) const;
};

// A line of text typed by the player: a tap focuses it and opens the keyboard (the phone's own,
// or the desktop keyboard), Return or a tap elsewhere ends the edit.
class InputField : public Selectable {
public:
    std::string text;
    int characterLimit = 0;              // [characters, 0 = no limit]
    Ref<Text> textComponent;             // shows `text`
    Ref<Graphic> placeholder;            // shown while `text` is empty
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    bool isFocused() const { return focused_; }
    void ActivateInputField();           // focus, as a tap does
    void DeactivateInputField();         // ends the edit: raises onEndEdit
    void SetTextWithoutNotify(const std::string& value);
    // Typed input while focused (the engine delivers keyboard text here).
    void AppendText(const std::string& utf8);
    void Backspace();

    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerClick(const PointerEventData& e) override;
    GS_FIELDS_BASE(InputField, Selectable, text, characterLimit, textComponent, placeholder, onValueChanged, onEndEdit)

    bool focused_ = false;
    float caretTime_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Tweens.

enum class TweenType { Move, Scale, PunchScale, Rotate, Fade, Color };
GS_ENUM_NAMES(TweenType, Move, Scale, PunchScale, Rotate, Fade, Color)
enum class TweenEase { Linear, InQuad, OutQuad, InOutQuad, OutBack, OutBounce, InOutSine };
GS_ENUM_NAMES(TweenEase, Linear, InQuad, OutQuad, InOutQuad, OutBack, OutBounce, InOutSine)
enum class TweenLoop { Restart, Yoyo };
GS_ENUM_NAMES(TweenLoop, Restart, Yoyo)

// An animation of its own object: Move (anchoredPosition by `moveBy`), Scale (to `endScale`),
// PunchScale (a springy bump of `punch` that settles back), Rotate (by `rotateBy` degrees about
// z), Fade (alpha of the CanvasGroup on the object, or of its Graphic, to `endAlpha`) and Color
// (of its Graphic, to `endColor`). The starting state is taken when it first plays; Restart
// goes back to it and plays again.
class TweenAnimation : public Behaviour {
public:
    TweenType tweenType = TweenType::PunchScale;
    float duration = 0.5f;               // one play [s, > 0]
    float delay = 0;                     // before each start [s, >= 0]
    TweenEase ease = TweenEase::OutQuad;
    int loops = 1;                       // plays; -1 forever
    TweenLoop loopType = TweenLoop::Restart;
    bool ignoreTimeScale = false;        // true: real time, so it runs while the game is paused
    bool autoPlay = true;                // starts when the object is shown
    Vector2 moveBy{0, 0};                // Move [canvas units]
    Vector3 endScale{1, 1, 1};           // Scale
    Vector3 punch{0.2f, 0.2f, 0};        // PunchScale: the bump added to the scale
    int vibrato = 6;                     // PunchScale: swings [>= 1]
    float elasticity = 1;                // PunchScale: [0, 1] how far it swings back past rest
    float rotateBy = 360;                // Rotate [degrees]
    float startAlpha = -1;               // Fade: [0, 1], or -1 to start from the current alpha
    float endAlpha = 0;                  // Fade [0, 1]
    Color endColor = Color::White();     // Color
    UIEvent<> onComplete;

    void Play();                         // starts or resumes
    void Restart();                      // back to the start state, then plays
    void Pause();
    void Rewind();                       // back to the start state, stopped
    void Complete();                     // jumps to the end state
    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }

    void OnEnable() override;
    void Update() override;
    GS_METHODS(TweenAnimation, Play, Restart, Pause, Rewind, Complete)
    GS_FIELDS(TweenAnimation, tweenType, duration, delay, ease, loops, loopType, ignoreTimeScale, autoPlay, moveBy, endScale,
              punch, vibrato, elasticity, rotateBy, startAlpha, endAlpha, endColor, onComplete)

    bool captured_ = false, playing_ = false;
    float elapsed_ = 0;                  // since the current start, delay included
    int played_ = 0;
    Vector2 startPos_{0, 0};
    Vector3 startScale_{1, 1, 1};
    Quaternion startRot_{1, 0, 0, 0};
    float startAlphaValue_ = 1;
    Color startColor_ = Color::White();
    void Capture();
    void Apply(float t);                 // t: progress through one play [0, 1]
    void ApplyAlpha(float a);
};

// ---------------------------------------------------------------------------------------------
// Queries.

class UI {
public:
    // The topmost element that a pointer at this screen position would hit, or nullptr.
    static GameObject* Raycast(Vector2 screenPx);
    // True while any pointer that went down on a UI element is held.
    static bool IsPointerOverUI(int pointerId);
    static Vector2 screenSize();         // [px]
};
