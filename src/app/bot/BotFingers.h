#pragma once
// The bot's hands: fingers on the phone's screen. Every touch becomes an SDL finger event for
// the input service (the HUD's touch regions: joystick, look area, round buttons) and a pointer
// of the UI (the widget under it), just as the window hands one real touch to both. So the bot
// can do nothing a thumb could not.
#include <array>
#include <string_view>

#include "platform/Math.h"

class GameObject;
class InputService;
class UIService;

class BotFingers {
public:
    // The fingers the bot uses; each is one touch point (at most 10 on the screen at once).
    enum Finger { Stick, Look, Fire, Run, Reload, Tap, Count };

    BotFingers(InputService* input, UIService* ui) : input_(input), ui_(ui) {}

    // Positions are fractions of the screen from its top-left corner, as fingers report them.
    void Down(Finger f, Vector2 p);
    void Move(Finger f, Vector2 p);
    void Up(Finger f);
    void UpAll();
    bool IsDown(Finger f) const { return state_[f].down; }
    Vector2 Position(Finger f) const { return state_[f].pos; }
    // Down and up at once: a tap on a button or a widget.
    void TapAt(Vector2 p);

    // The centre of a touch region of the layout in force, false when it has none of that name.
    static bool RegionCentre(std::string_view name, Vector2& p);
    // The centre of a widget as it is laid out now, false when it is hidden or not a widget.
    static bool WidgetCentre(const GameObject& widget, Vector2& p);
    // The radius of a circle region [fraction of the screen's width and height].
    static Vector2 RegionRadius(std::string_view name);
    static Vector2 ScreenSize();   // [px]

private:
    struct State {
        bool down = false;
        Vector2 pos{0, 0};
    };
    void Send(unsigned type, Finger f, Vector2 p, Vector2 delta);

    InputService* input_;
    UIService* ui_;
    std::array<State, Count> state_{};
};
