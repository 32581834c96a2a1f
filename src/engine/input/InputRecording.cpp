/*
 * Defines the text format of an input recording, both ways. Writing goes through WriteHeader, then
 * WriteEntry per input, then WriteEnd; Parse reads the same lines back in that order and refuses a
 * recording that lacks its end line. Both directions share the kKinds name table and the quoting
 * rules, so a change to one side needs its counterpart on the other. Parse cuts each line into
 * words with Split, and LineReader turns the words into numbers for ReadEvent, ReadUi and the
 * header.
 */
#include "engine/input/InputRecording.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/prefs/PrefsStore.h"

namespace {
constexpr const char* kMagic = "graveshift-input";
// Parse accepts this number alone, so recordings with another version are refused rather than
// misread.
constexpr int kVersion = 1;

// Nine significant digits are enough for a float to read back bit for bit: 0.1f is written as
// 0.100000001. Fewer would let a replay drift from the recorded values.
std::string F(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Inverse of the quoted branch in Split. A newline has to be escaped because Parse reads line by
// line and would cut the text in two; the quote and the backslash are escaped so that Split finds
// the right closing quote.
std::string Quote(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\', q += c;
        else if (c == '\n') q += "\\n";
        else q += c;
    }
    return q + "\"";
}

// The event kinds by name, with SDL's type for each.
struct KindName {
    const char* name;
    Uint32 type;
};
// NameOf searches this by type and ReadEvent by name. A new row also needs a case in WriteEntry,
// which otherwise writes the bare name, and in ReadEvent, which otherwise rejects it. The focus
// events are absent because both have the type SDL_WINDOWEVENT and differ only in their subtype.
constexpr KindName kKinds[] = {
    {"key-down", SDL_KEYDOWN},
    {"key-up", SDL_KEYUP},
    {"mouse-move", SDL_MOUSEMOTION},
    {"mouse-down", SDL_MOUSEBUTTONDOWN},
    {"mouse-up", SDL_MOUSEBUTTONUP},
    {"wheel", SDL_MOUSEWHEEL},
    {"finger-down", SDL_FINGERDOWN},
    {"finger-move", SDL_FINGERMOTION},
    {"finger-up", SDL_FINGERUP},
    {"pad-added", SDL_CONTROLLERDEVICEADDED},
    {"pad-removed", SDL_CONTROLLERDEVICEREMOVED},
    {"pad-axis", SDL_CONTROLLERAXISMOTION},
    {"pad-down", SDL_CONTROLLERBUTTONDOWN},
    {"pad-up", SDL_CONTROLLERBUTTONUP},
    {"text", SDL_TEXTINPUT},
};

// Null means the format cannot hold the event. Every window event other than a lost focus comes
// out as "focus-gained" here, so callers must have filtered the subtypes through Records first.
const char* NameOf(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT) return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ? "focus-lost" : "focus-gained";
    for (auto& k : kKinds)
        if (k.type == e.type) return k.name;
    return nullptr;
}

// Splits a line into words; a word in double quotes may hold spaces and escapes. A `#` outside
// quotes starts a comment.
bool Split(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Only reached at the start of a word: in "a#b" the mark is part of the word, in "a #b" it
        // begins a comment.
        if (c == '#') break;
        std::string w;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // "\n" turns back into a newline, and any other escaped character stands for
                // itself. A backslash that ends the line is kept as it is, and the text then fails
                // as not closed.
                if (d == '\\' && i < line.size()) {
                    char n = line[i++];
                    w += n == 'n' ? '\n' : n;
                } else {
                    w += d;
                }
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
            // The leading quote stays on the word so that callers can tell "on" in quotes from a
            // bare on. QuotedText takes it off again; an empty quoted text arrives as a single
            // quote mark.
            words.push_back("\"" + w);   // the mark says it was quoted
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
            words.push_back(w);
        }
    }
    return true;
}

// The whole word must be the number: "12x", an empty word, a leading plus sign and a value too
// large for T all fail. A quoted word fails as well, because of its leading mark. from_chars
// ignores the locale and does accept "nan" and "inf" for floating-point types, so callers with a
// range must check it in a way that NaN does not pass.
template <class T>
bool Number(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Refuses unquoted words, so a text without its quotes is an error instead of being taken as it
// stands.
bool QuotedText(const std::string& word, std::string& out) {
    if (word.empty() || word[0] != '"') return false;
    out = word.substr(1);
    return true;
}

// Takes numbers from a split line one after another, starting at word `first`: 1 in the header,
// after the key, and 2 on frame lines, after frame number and kind. It keeps a reference to the
// words, so the vector must not be split into again while the reader is in use.
class LineReader {
public:
    LineReader(const std::vector<std::string>& w, size_t first) : words_(w), at_(first) {}
    template <class T>
    bool Get(T& out) {
        if (at_ >= words_.size()) return false;
        return Number(words_[at_++], out);
    }
    // Checked after the last Get, to reject lines with surplus words.
    bool done() const { return at_ == words_.size(); }

private:
    const std::vector<std::string>& words_;
    size_t at_;
};

// Rebuilds an SDL event from its words. In "12 key-down 97 0 0", word 1 is the kind and the reader
// starts at word 2, giving keycode 97, no modifiers and no repeat. The fields must be read in the
// order WriteEntry writes them. Timestamps, window ids and scancodes are not part of a line, so
// code that handles replayed events cannot rely on them.
bool ReadEvent(const std::string& kind, const std::vector<std::string>& words, SDL_Event& e, std::string& error) {
    e = SDL_Event{};
    LineReader r(words, 2);
    // Returns false so that a caller can set the message and leave in one statement.
    auto need = [&](const char* what) {
        error = "\"" + kind + "\" needs " + what;
        return false;
    };
    // Handled before the table lookup, as kKinds has no rows for these two.
    if (kind == "focus-lost" || kind == "focus-gained") {
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind == "focus-lost" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
        return r.done() || need("nothing after it");
    }
    const KindName* k = nullptr;
    for (auto& n : kKinds)
        if (kind == n.name) k = &n;
    if (!k) {
        error = "unknown input \"" + kind + "\"";
        return false;
    }
    e.type = k->type;
    switch (k->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int sym = 0, mod = 0, repeat = 0;
            if (!r.Get(sym) || !r.Get(mod) || !r.Get(repeat) || !r.done()) return need("a keycode, modifiers and repeat");
            e.key.keysym.sym = sym;
            e.key.keysym.mod = static_cast<Uint16>(mod);
            e.key.repeat = static_cast<Uint8>(repeat);
            // The pressed state has no word of its own; it follows from the kind, here and for the
            // mouse and pad buttons below.
            e.key.state = k->type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            return true;
        }
        case SDL_MOUSEMOTION: {
            Uint32 which = 0;
            if (!r.Get(e.motion.x) || !r.Get(e.motion.y) || !r.Get(e.motion.xrel) || !r.Get(e.motion.yrel) ||
                !r.Get(which) || !r.done())
                return need("x, y, xrel, yrel and a mouse id");
            e.motion.which = which;
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = 0, clicks = 0;
            Uint32 which = 0;
            if (!r.Get(button) || !r.Get(e.button.x) || !r.Get(e.button.y) || !r.Get(which) || !r.Get(clicks) || !r.done())
                return need("a button, x, y, a mouse id and clicks");
            e.button.button = static_cast<Uint8>(button);
            e.button.which = which;
            e.button.clicks = static_cast<Uint8>(clicks);
            e.button.state = k->type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            return true;
        }
        case SDL_MOUSEWHEEL: {
            Uint32 which = 0, direction = 0;
            if (!r.Get(e.wheel.x) || !r.Get(e.wheel.y) || !r.Get(direction) || !r.Get(which) || !r.done())
                return need("x, y, a direction and a mouse id");
            e.wheel.direction = direction;
            e.wheel.which = which;
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int64_t touch = 0, finger = 0;
            if (!r.Get(touch) || !r.Get(finger) || !r.Get(e.tfinger.x) || !r.Get(e.tfinger.y) || !r.Get(e.tfinger.dx) ||
                !r.Get(e.tfinger.dy) || !r.Get(e.tfinger.pressure) || !r.done())
                return need("a touch device, a finger, x, y, dx, dy and a pressure");
            e.tfinger.touchId = touch;
            e.tfinger.fingerId = finger;
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            // SDL puts a device index in `which` when a controller is added, but an instance id
            // when it is removed and in the axis and button events.
            if (!r.Get(e.cdevice.which) || !r.done()) return need("a controller");
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            int axis = 0;
            if (!r.Get(e.caxis.which) || !r.Get(axis) || !r.Get(e.caxis.value) || !r.done())
                return need("a controller, an axis and a value");
            e.caxis.axis = static_cast<Uint8>(axis);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int button = 0;
            if (!r.Get(e.cbutton.which) || !r.Get(button) || !r.done()) return need("a controller and a button");
            e.cbutton.button = static_cast<Uint8>(button);
            e.cbutton.state = k->type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            return true;
        }
        case SDL_TEXTINPUT: {
            std::string t;
            // Exactly three words: frame number, kind and text.
            if (words.size() != 3 || !QuotedText(words[2], t)) return need("one quoted text");
            // SDL keeps the text in a fixed array that must also hold the terminating zero, hence
            // >= here and the - 1 in the message. The copy below takes size + 1 bytes to bring
            // that zero along.
            if (t.size() >= sizeof e.text.text) {
                error = "\"text\" is longer than " + std::to_string(sizeof e.text.text - 1) + " bytes";
                return false;
            }
            std::memcpy(e.text.text, t.c_str(), t.size() + 1);
            return true;
        }
        default: break;
    }
    // Reached only when a row of kKinds has no case in the switch above.
    error = "unknown input \"" + kind + "\"";
    return false;
}

// Counterpart of ReadEvent for the "ui-" kinds: pointer kinds carry an id, x and y, "ui-text" one
// quoted text without a length limit, and "ui-key" one of two unquoted key names.
bool ReadUi(const std::string& kind, const std::vector<std::string>& words, RecordedUiInput& u, std::string& error) {
    u = RecordedUiInput{};
    LineReader r(words, 2);
    if (kind == "ui-down" || kind == "ui-move" || kind == "ui-up") {
        u.kind = kind == "ui-down" ? RecordedUiInput::Down : kind == "ui-move" ? RecordedUiInput::Move : RecordedUiInput::Up;
        if (!r.Get(u.id) || !r.Get(u.x) || !r.Get(u.y) || !r.done()) {
            error = "\"" + kind + "\" needs a pointer id, x and y";
            return false;
        }
        return true;
    }
    if (kind == "ui-text") {
        u.kind = RecordedUiInput::Text;
        if (words.size() != 3 || !QuotedText(words[2], u.text)) {
            error = "\"ui-text\" needs one quoted text";
            return false;
        }
        return true;
    }
    if (kind == "ui-key") {
        if (words.size() == 3 && (words[2] == "backspace" || words[2] == "return")) {
            u.kind = words[2] == "backspace" ? RecordedUiInput::KeyBackspace : RecordedUiInput::KeyReturn;
            return true;
        }
        error = "\"ui-key\" needs backspace or return";
        return false;
    }
    error = "unknown input \"" + kind + "\"";
    return false;
}
} // namespace

// Condenses the stored preferences into 16 hex digits, so that two sets can be compared without
// listing them. The result depends on the order in which List returns the entries.
std::string InputRecording::SavedFingerprint() {
    uint64_t h = 1469598103934665603ull;   // FNV-1a over key, type and value of every entry
    auto mix = [&](const std::string& s) {
        // The unsigned char matters: a signed char above 0x7f would be sign-extended and flip the
        // upper bits of the hash too.
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        // Closes each string with a byte that UTF-8 text never contains. Without it, "ab" followed
        // by "c" would hash the same as "a" followed by "bc".
        h = (h ^ 0xff) * 1099511628211ull;
    };
    for (const PrefsEntry& e : PrefsStore::Current().List()) {
        mix(e.key);
        // With the type mixed in, values that print alike under differently named types still give
        // different fingerprints.
        mix(TypeName(TypeOf(e.value)));
        mix(FormatPrefsValue(e.value));
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The gate in front of WriteEntry: window events count only when the focus changes, everything
// else when kKinds has a row for its type.
bool InputRecording::Records(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT)
        return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
    return NameOf(e) != nullptr;
}

// Writes the lines that the header part of Parse understands. Their order is free for the reader,
// except that the format line comes first and "frames" last. Clock and fingerprint are left out
// when empty.
void InputRecording::WriteHeader(std::ostream& out, const InputRecordingHeader& h) {
    // Starts with #, so Parse skips it as a comment and the format line still counts as the first
    // one.
    out << "# Grave Shift input recording: graveshift --replay FILE plays it again\n";
    out << kMagic << ' ' << kVersion << '\n';
    out << "seed " << h.seed << '\n';
    out << "frame-step " << F(h.frameStep) << '\n';
    out << "fixed-step " << F(h.fixedStep) << '\n';
    out << "launch " << h.mode << ' ' << h.chapter << ' ' << h.level << ' ' << h.freeMap << '\n';
    char limit[32];
    // A double needs 17 significant digits to read back unchanged; F has only enough for a float.
    std::snprintf(limit, sizeof limit, "%.17g", h.maxSeconds);
    out << "max-seconds " << limit << '\n';
    out << "scene " << Quote(h.scene) << '\n';
    out << "screen " << h.screenWidth << ' ' << h.screenHeight << ' ' << F(h.screenDpi) << '\n';
    if (!h.clock.empty()) out << "clock " << Quote(h.clock) << '\n';
    out << "network " << (h.network ? "on" : "off") << '\n';
    out << "quality " << h.quality << '\n';
    // One line per setting; Parse appends them in the same order.
    for (auto& s : h.settings) out << "set " << Quote(s) << '\n';
    if (!h.saved.empty()) out << "saved " << h.saved << '\n';
    out << "frames\n";
}

// Writes one line: frame number, kind, then the values, such as "12 ui-down 1 0.5 0.25". Entries
// must come with frame numbers that never go down, or Parse refuses the recording.
void InputRecording::WriteEntry(std::ostream& out, const InputRecordingEntry& en) {
    out << en.frame << ' ';
    switch (en.kind) {
        case InputRecordingEntry::FrameTime: out << "dt " << F(en.dt) << '\n'; return;
        case InputRecordingEntry::Capture: out << "capture " << (en.capture ? 1 : 0) << '\n'; return;
        case InputRecordingEntry::Ui: {
            const RecordedUiInput& u = en.ui;
            switch (u.kind) {
                case RecordedUiInput::Down: out << "ui-down "; break;
                case RecordedUiInput::Move: out << "ui-move "; break;
                case RecordedUiInput::Up: out << "ui-up "; break;
                case RecordedUiInput::Text: out << "ui-text " << Quote(u.text) << '\n'; return;
                case RecordedUiInput::KeyBackspace: out << "ui-key backspace\n"; return;
                case RecordedUiInput::KeyReturn: out << "ui-key return\n"; return;
            }
            // Only the three pointer kinds get here; the text and key kinds have returned with
            // their line complete.
            out << u.id << ' ' << F(u.x) << ' ' << F(u.y) << '\n';
            return;
        }
        case InputRecordingEntry::Event: break;
    }
    const SDL_Event& e = en.event;
    // An Event entry must have passed Records, because NameOf gives null for other types and a
    // null string must not be streamed.
    out << NameOf(e);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The casts to int here and below are needed because a stream prints a Uint8 as a
            // character, not as a number.
            out << ' ' << e.key.keysym.sym << ' ' << e.key.keysym.mod << ' ' << static_cast<int>(e.key.repeat);
            break;
        case SDL_MOUSEMOTION:
            out << ' ' << e.motion.x << ' ' << e.motion.y << ' ' << e.motion.xrel << ' ' << e.motion.yrel << ' '
                << e.motion.which;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out << ' ' << static_cast<int>(e.button.button) << ' ' << e.button.x << ' ' << e.button.y << ' '
                << e.button.which << ' ' << static_cast<int>(e.button.clicks);
            break;
        case SDL_MOUSEWHEEL:
            out << ' ' << e.wheel.x << ' ' << e.wheel.y << ' ' << e.wheel.direction << ' ' << e.wheel.which;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            out << ' ' << e.tfinger.touchId << ' ' << e.tfinger.fingerId << ' ' << F(e.tfinger.x) << ' ' << F(e.tfinger.y)
                << ' ' << F(e.tfinger.dx) << ' ' << F(e.tfinger.dy) << ' ' << F(e.tfinger.pressure);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED: out << ' ' << e.cdevice.which; break;
        case SDL_CONTROLLERAXISMOTION:
            out << ' ' << e.caxis.which << ' ' << static_cast<int>(e.caxis.axis) << ' ' << e.caxis.value;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: out << ' ' << e.cbutton.which << ' ' << static_cast<int>(e.cbutton.button); break;
        case SDL_TEXTINPUT: out << ' ' << Quote(e.text.text); break;
        default: break;
    }
    out << '\n';
}

// Its presence tells Parse that the recording is complete. The result goes in unquoted, as Parse
// takes the rest of the line as written.
void InputRecording::WriteEnd(std::ostream& out, int64_t frames, const std::string& result) {
    out << frames << " end";
    if (!result.empty()) out << ' ' << result;
    out << '\n';
}

bool InputRecording::Read(const std::string& path, InputRecording& out, std::string& error) {
    // Binary mode hands over carriage returns unchanged; Split treats them as spaces outside
    // quotes, so files with CRLF line ends also parse.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    return Parse(in, path, out, error);
}

// Moves through four stages as lines come in: format line, header, frame lines, and after the end
// line. The first bad line stops it with the name and line number in `error`. Everything is
// collected in `rec` and moved to `out` only at the end, so a failure leaves the caller's
// recording untouched.
bool InputRecording::Parse(std::istream& in, const std::string& name, InputRecording& out, std::string& error) {
    InputRecording rec;
    std::string line;
    std::vector<std::string> words;
    int lineNo = 0;
    bool sawMagic = false, inFrames = false, sawSeed = false, sawLaunch = false, sawFrameStep = false;
    int64_t lastFrame = 0;
    auto fail = [&](const std::string& what) {
        error = name + ": line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // endFrame is negative until the end line has been read. After it only blank lines and
        // comments may follow.
        if (rec.endFrame >= 0) {
            std::string e;
            if (!Split(line, words, e) || !words.empty()) return fail("more after the end line");
            continue;
        }
        std::string splitError;
        if (!Split(line, words, splitError)) return fail(splitError);
        if (words.empty()) continue;
        // Refers into `words`, so it is valid until the next Split.
        const std::string& key = words[0];
        if (!sawMagic) {
            int version = 0;
            if (key != kMagic || words.size() != 2 || !Number(words[1], version))
                return fail(std::string("not a Grave Shift input recording (it starts with \"") + kMagic + " " +
                            std::to_string(kVersion) + "\")");
            // Separate from the check above, so that a recording in another version is told apart
            // from a file of a different sort.
            if (version != kVersion)
                return fail("format version " + std::to_string(version) + "; this build reads version " +
                            std::to_string(kVersion));
            sawMagic = true;
            continue;
        }
        if (!inFrames) {
            InputRecordingHeader& h = rec.header;
            LineReader r(words, 1);
            auto bad = [&](const char* what) { return fail("\"" + key + "\" needs " + what); };
            if (key == "seed") {
                if (!r.Get(h.seed) || !r.done()) return bad("one whole number from 0 to 4294967295");
                sawSeed = true;
            } else if (key == "frame-step" || key == "fixed-step") {
                float v = 0;
                // Written as a negated range so that NaN fails too; `v <= 0 || v > 1` would let it
                // through. The dpi, the time limit and "dt" are tested the same way.
                if (!r.Get(v) || !r.done() || !(v > 0 && v <= 1)) return bad("a length in seconds above 0, at most 1");
                (key == "frame-step" ? h.frameStep : h.fixedStep) = v;
                // Only "frame-step" is compulsory; a "fixed-step" line does not satisfy the check
                // at "frames".
                sawFrameStep = sawFrameStep || key == "frame-step";
            } else if (key == "launch") {
                if (!r.Get(h.mode) || !r.Get(h.chapter) || !r.Get(h.level) || !r.Get(h.freeMap) || !r.done())
                    return bad("mode, chapter, level and free map");
                sawLaunch = true;
            } else if (key == "max-seconds") {
                if (!r.Get(h.maxSeconds) || !r.done() || !(h.maxSeconds > 0)) return bad("a time limit in seconds above 0");
            } else if (key == "scene") {
                if (words.size() != 2 || !QuotedText(words[1], h.scene)) return bad("one quoted scene name or index");
            } else if (key == "screen") {
                if (!r.Get(h.screenWidth) || !r.Get(h.screenHeight) || !r.Get(h.screenDpi) || !r.done() ||
                    h.screenWidth <= 0 || h.screenHeight <= 0 || !(h.screenDpi > 0))
                    return bad("a width and a height in pixels and a dpi, all above 0");
            } else if (key == "clock") {
                if (words.size() != 2 || !QuotedText(words[1], h.clock)) return bad("one quoted moment");
            } else if (key == "network") {
                if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) return bad("on or off");
                h.network = words[1] == "on";
            } else if (key == "quality") {
                if (!r.Get(h.quality) || !r.done() || h.quality < -1 || h.quality > 2) return bad("a level from -1 to 2");
            } else if (key == "set") {
                std::string s;
                if (words.size() != 2 || !QuotedText(words[1], s)) return bad("one quoted name=value");
                // Repeated "set" lines add up, whereas repeating any other header value replaces
                // the earlier one.
                h.settings.push_back(s);
            } else if (key == "saved") {
                if (words.size() != 2) return bad("one fingerprint");
                h.saved = words[1];
            } else if (key == "frames") {
                if (words.size() != 1) return bad("nothing after it");
                // Seed, launch and frame step have to be given; the other lines may be missing and
                // leave the header's defaults. The message names the first one lacking, in that
                // order.
                if (!sawSeed || !sawLaunch || !sawFrameStep)
                    return fail(std::string("the header lacks its \"") +
                                (!sawSeed ? "seed" : !sawLaunch ? "launch" : "frame-step") + "\" line");
                inFrames = true;
            } else {
                return fail("unknown header line \"" + key + "\"");
            }
            continue;
        }
        int64_t frame = 0;
        if (!Number(key, frame) || frame < 0) return fail("a frame line starts with its frame number, got \"" + key + "\"");
        // Equal numbers are fine, as a frame can have several inputs. The end line passes through
        // this check too: after an input in frame 12, "12 end" is accepted and "11 end" is not.
        if (frame < lastFrame)
            return fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame));
        lastFrame = frame;
        if (words.size() < 2) return fail("frame " + std::to_string(frame) + " has no input named");
        const std::string& kind = words[1];
        InputRecordingEntry en;
        en.frame = frame;
        std::string what;
        if (kind == "end") {
            rec.endFrame = frame;
            // The result line is the rest of the line as written.
            size_t at = line.find("end");
            // Cut from the raw line, since Split would lose the spacing and anything after a #.
            // The first "end" is the keyword, because only digits and blanks can stand before it.
            // In "120 end  won 3 " the rest is "  won 3 ", b is 2 and e is 6, so the result is
            // "won 3".
            std::string rest = line.substr(at + 3);
            size_t b = rest.find_first_not_of(" \t");
            size_t e = rest.find_last_not_of(" \t\r");
            rec.result = b == std::string::npos ? std::string() : rest.substr(b, e - b + 1);
            continue;
        } else if (kind == "dt") {
            en.kind = InputRecordingEntry::FrameTime;
            LineReader r(words, 2);
            // Zero is allowed here, unlike for the steps in the header.
            if (!r.Get(en.dt) || !r.done() || !(en.dt >= 0 && en.dt <= 1)) return fail("\"dt\" needs a length from 0 to 1 s");
        } else if (kind == "capture") {
            en.kind = InputRecordingEntry::Capture;
            if (words.size() != 3 || (words[2] != "0" && words[2] != "1")) return fail("\"capture\" needs 0 or 1");
            en.capture = words[2] == "1";
        } else if (kind.rfind("ui-", 0) == 0) {
            en.kind = InputRecordingEntry::Ui;
            if (!ReadUi(kind, words, en.ui, what)) return fail(what);
        } else {
            en.kind = InputRecordingEntry::Event;
            if (!ReadEvent(kind, words, en.event, what)) return fail(what);
        }
        rec.entries.push_back(std::move(en));
    }
    // Reached with nothing but blank lines and comments. The three messages from here on concern
    // the whole file and carry no line number.
    if (!sawMagic) {
        error = name + ": empty: not a Grave Shift input recording";
        return false;
    }
    if (!inFrames) {
        error = name + ": truncated: the header ends before its \"frames\" line";
        return false;
    }
    // A run that ended without Finish leaves such a file. It is refused even if each of its lines
    // is well formed, because the frame the run stopped at is unknown.
    if (rec.endFrame < 0) {
        error = name + ": truncated: it ends after frame " + std::to_string(lastFrame) +
                " without its end line (the recorded run did not finish writing it)";
        return false;
    }
    out = std::move(rec);
    return true;
}
