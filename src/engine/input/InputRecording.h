#pragma once
// A recorded run: what is needed to start it again (seed, steps, launch choice, options) and
// every input the engine handled, frame by frame. Written by `--record FILE`, read by
// `--replay FILE`.
//
// The file is text, one item a line, `#` starts a comment; numbers are decimal, floats are
// written with 9 significant digits so they read back bit for bit.
//
//     graveshift-input 1                  first line: the format and its version
//     seed 1                              Random's seed
//     frame-step 0.0111111114             the first frame's length [s]; "dt" lines change it
//     fixed-step 0.0199999996             Time::fixedDeltaTime at the start [s]
//     launch 1 1 1 0                      mode chapter level free-map (0 0 0 0: no level)
//     max-seconds 1500                    the level's time limit [s of game time]
//     scene 0                             the first scene when no level is launched
//     screen 1280 720 160                 width and height [px], dpi
//     clock 2026-12-23 17:00:00           the device clock's start (it runs with the engine's)
//     network on                          what the device reports for reachability
//     quality -1                          the graphics quality asked for (-1: not asked)
//     set headless.fps=90                 a --set of the run (any number of these)
//     saved 8c2f0e4a1b9d3c77              fingerprint of the saved preferences at the start
//     frames                              the header ends; frame lines follow, frames never go back
//     0 dt 0.0111111114                   from frame 0 on, frames last this long [s]
//     0 capture 1                         the window holds the pointer (mouse look) from here
//     12 finger-down 0 1 0.86 0.72 0 0 1  touch device, finger, x y dx dy (0..1), pressure
//     13 finger-move ...  14 finger-up ...
//     20 key-down 119 0 0                 SDL keycode, modifiers, repeat; key-up the same
//     21 mouse-move 640 360 4 -2 0        x y xrel yrel (window points), mouse id
//     22 mouse-down 1 640 360 0 1         button x y mouse-id clicks; mouse-up the same
//     23 wheel 0 1 0 0                    x y direction mouse-id
//     24 pad-added 0 / pad-removed 0      controller instance
//     25 pad-axis 0 1 -32768              controller axis value; pad-down / pad-up: controller button
//     26 focus-lost / focus-gained        the window's focus as the input service saw it
//     27 text "ok"                       text typed (escapes \" \\ \n; other bytes as they are)
//     30 ui-down -1 812.5 260             UI pointer id (-1 mouse, 0..9 fingers), x y [screen px,
//     31 ui-move ... ui-up ...             origin bottom-left]
//     32 ui-text "abc" / ui-key backspace|return
//     5400 end                            the run stopped before frame 5400 (the last line)
//     5400 end {"outcome":...}            ... with this result line
//
// A file without its end line is truncated and is refused.
#include <SDL_events.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct InputRecordingHeader {
    uint32_t seed = 1;                 // Random's seed
    float frameStep = 1.0f / 90.0f;    // the first frame's length [s, > 0]
    float fixedStep = 0.02f;           // Time::fixedDeltaTime at the start [s, > 0]
    int mode = 0, chapter = 0, level = 0, freeMap = 0;   // the launch choice; mode 0 = no level
    double maxSeconds = 1500;          // the level's time limit [s of game time, > 0]
    std::string scene = "0";           // the first scene when no level is launched
    int screenWidth = 1280, screenHeight = 720;          // [px, > 0]
    float screenDpi = 160;             // [> 0]
    std::string clock;                 // "yyyy-MM-dd HH:mm:ss"; empty: the system's clock ran
    bool network = true;               // the device reported a network
    int quality = -1;                  // graphics quality level asked for; -1 none
    std::vector<std::string> settings; // "name=value" of each --set
    std::string saved;                 // fingerprint of the saved preferences at the start
};

// One UI pointer or keyboard input, as the UI service queues it.
struct RecordedUiInput {
    enum Kind { Down, Move, Up, Text, KeyBackspace, KeyReturn } kind = Down;
    int id = -1;          // pointer: -1 the mouse, 0..9 fingers
    float x = 0, y = 0;   // [screen px, origin bottom-left]
    std::string text;     // Text
};

struct InputRecordingEntry {
    enum Kind { FrameTime, Capture, Event, Ui } kind = Event;
    int64_t frame = 0;     // Time::frameCount of the frame that handled it
    float dt = 0;          // FrameTime: frames from here on last this long [s]
    bool capture = false;  // Capture: the window holds the pointer
    SDL_Event event{};     // Event
    RecordedUiInput ui;    // Ui
};

class InputRecording {
public:
    InputRecordingHeader header;
    std::vector<InputRecordingEntry> entries;   // in the order they were handled
    int64_t endFrame = -1;                       // frames run; -1 until the end line
    std::string result;                          // the run's result line; empty when it had none

    // The saved preferences (the current store) in one word, so a replay can tell that it
    // starts from other progress than the recorded run did.
    static std::string SavedFingerprint();
    // True when `e` is an event the recording keeps (the ones the input mapping reads).
    static bool Records(const SDL_Event& e);

    static void WriteHeader(std::ostream& out, const InputRecordingHeader& h);
    static void WriteEntry(std::ostream& out, const InputRecordingEntry& e);
    static void WriteEnd(std::ostream& out, int64_t frames, const std::string& result);

    // Reads a whole file. False with `error` naming the file, the line and what is wrong;
    // `out` is complete only on success.
    static bool Read(const std::string& path, InputRecording& out, std::string& error);
    static bool Parse(std::istream& in, const std::string& name, InputRecording& out, std::string& error);
};
