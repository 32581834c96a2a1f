/*
 * Turns a text script into a list of steps and plays them against the running UI, one at a time
 * and in file order. Parse must succeed first; after that BeginFrame and EndFrame are called in
 * turn around each engine frame. BeginFrame starts steps through StartStep, and EndFrame completes
 * those that need frames to pass. Both work on the step at next_, with active_ telling whether it
 * has started and settle_ holding the next one back after a tap. A step ends through Report, which
 * moves on, or through Fail, which ends the script. Finding things on screen always goes through
 * PressableButtons with FindButton, or through OnScreen.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/BotRunner.h"
#include "app/LevelResult.h"
#include "app/bot/BotFingers.h"
#include "app/bot/BotPlayer.h"
#include "engine/core/Engine.h"
#include "engine/device/DeviceClock.h"
#include "engine/input/InputService.h"
#include "engine/render/RenderService.h"
#include "engine/ui/UIService.h"
#include "game/levelflow/GameManager.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace {

// Strips '\r' as well, so a script with Windows line ends reads the same; std::getline has already
// taken the '\n'. A line of blanks only gives an empty string.
std::string Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return std::string(s.substr(a, b - a + 1));
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A label as a player reads it: one line, single spaces, any case.
std::string Folded(const std::string& s) {
    std::string out;
    bool space = false;
    for (char c : s) {
        if (c == '\n' || c == '\t' || c == ' ') {
            // A blank is only remembered here and written before the next visible character, so
            // blanks at either end vanish and runs shrink to one: " Play \n Now " gives "play
            // now".
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The whole string must be a finite number: "5s", "inf" and an empty string are refused.
// std::from_chars takes no leading '+', so that is stepped over first. On failure v may already
// hold the part that was read ("5s" leaves 5), so use it only when this returns true.
bool ParseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    const char* b = s.data();
    if (*b == '+') ++b;
    auto [end, ec] = std::from_chars(b, s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

// The part of a rectangle inside the screen has an area.
bool InsideScreen(const UIRect& r) {
    // Clips the rectangle to the screen and wants more than half a unit left both ways. On a
    // screen 100 wide, a rectangle starting at 99.8 keeps only 0.2 and counts as outside.
    Vector2 size = UI::screenSize();
    float w = std::min(r.x + r.width, size.x) - std::max(r.x, 0.0f);
    float h = std::min(r.y + r.height, size.y) - std::max(r.y, 0.0f);
    return w > 0.5f && h > 0.5f;
}

// Walks up the parents from o, so root itself counts as inside. A null o gives false, which
// PressableButtons relies on.
bool IsInside(const GameObject* o, const GameObject& root) {
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// The first label a player sees on a button: its own text or its children's, in tree order.
std::string LabelOf(const GameObject& go) {
    // Returns the text as written, line breaks and case included; whoever compares it must pass it
    // through Folded first.
    for (Text* t : go.GetComponentsInChildren<Text>(false))
        if (t->isActiveAndEnabled() && !Folded(t->text).empty()) return t->text;
    return {};
}

bool PathEndsWith(const std::string& path, const std::string& suffix) {
    if (suffix.size() > path.size()) return false;
    if (Lower(path.substr(path.size() - suffix.size())) != Lower(suffix)) return false;
    // The match must begin at a path part: "Panel/Close" fits "AdScreen/Panel/Close", but "Close"
    // does not fit "Panel/AutoClose", where the character before the match is 'o' and not '/'.
    return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

std::string Describe(const ScriptRunner::Pressable& p) {
    std::string label = Folded(p.label);
    return label.empty() ? p.name : "\"" + p.label.substr(0, p.label.find('\n')) + "\" (" + p.name + ")";
}

std::string ListOf(const std::vector<const ScriptRunner::Pressable*>& list) {
    std::string s;
    for (const auto* p : list) s += (s.empty() ? "" : ", ") + Describe(*p);
    return s.empty() ? "none" : s;
}

// A stream drops trailing zeros, so 10 prints as "10"; std::to_string would give "10.000000".
std::string Seconds(double s) {
    std::ostringstream o;
    o << s;
    return o.str();
}

} // namespace

ScriptRunner::ScriptRunner(Engine* engine, std::ostream& out) : engine_(engine), out_(out) {}
ScriptRunner::~ScriptRunner() {
    // Lifts whatever is still pressed, for a runner destroyed in the middle of a play step. bot_
    // is declared after fingers_ and so is destroyed before the fingers it was given.
    if (fingers_) fingers_->UpAll();
}

bool ScriptRunner::ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": the script cannot be read";
        return false;
    }
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

bool ScriptRunner::Parse(const std::string& text, const std::string& file, std::string& error) {
    file_ = file;
    steps_.clear();
    std::istringstream in(text);
    std::string raw;
    // Blank and comment lines count too, so the numbers in messages match the script file.
    for (int line = 1; std::getline(in, raw); ++line) {
        std::string s = Trim(raw);
        if (s.empty() || s[0] == '#') continue;
        size_t space = s.find_first_of(" \t");
        std::string command = s.substr(0, space);
        std::string rest = space == std::string::npos ? "" : Trim(s.substr(space));
        // Always returns false, so a caller can set the error and leave Parse in one statement.
        // Steps read before the bad line stay in steps_.
        auto bad = [&](const std::string& why) {
            error = file + ":" + std::to_string(line) + ": " + s + ": " + why;
            return false;
        };
        Step step;
        step.line = line;
        step.text = s;
        using K = Step::Kind;
        if (command == "tap" || command == "expect" || command == "expect-not") {
            step.kind = command == "tap" ? K::Tap : command == "expect" ? K::Expect : K::ExpectNot;
            if (rest.empty()) return bad("names nothing (" + command + " NAME)");
            step.name = rest;
        } else if (command == "until" || command == "until-not") {
            step.kind = command == "until" ? K::Until : K::UntilNot;
            step.seconds = kDefaultUntilSeconds;
            // The last word is a time limit when it is a number; a name may have spaces.
            size_t last = rest.find_last_of(" \t");
            double v;
            // "until Level 5 20" looks for "Level 5" for 20 s, but "until Level 5" looks for
            // "Level" for 5 s: a name ending in a number needs its limit written out. With a
            // single word last is npos, so "until 5" looks for "5" with the default limit.
            if (last != std::string::npos && ParseNumber(rest.substr(last + 1), v)) {
                if (v <= 0) return bad("the time limit must be above 0 seconds");
                step.seconds = v;
                rest = Trim(rest.substr(0, last));
            }
            if (rest.empty()) return bad("names nothing (" + command + " NAME [SECONDS])");
            step.name = rest;
        } else if (command == "wait") {
            step.kind = K::Wait;
            if (!ParseNumber(rest, step.seconds) || step.seconds < 0) return bad("wants a number of seconds, 0 or more");
        } else if (command == "play") {
            step.kind = K::Play;
            // The default stands only when nothing follows the command, as ParseNumber then never
            // runs.
            step.seconds = kDefaultPlaySeconds;
            if (!rest.empty() && (!ParseNumber(rest, step.seconds) || step.seconds <= 0))
                return bad("the time limit must be a number of seconds above 0");
        } else if (command == "clock") {
            step.kind = K::Clock;
            // The sign is required, so "clock 24" is refused rather than taken as a move forward.
            // The hours are kept in the seconds field.
            if (rest.empty() || (rest[0] != '+' && rest[0] != '-') || !ParseNumber(rest, step.seconds))
                return bad("wants a signed number of hours, like +24 or -1.5");
            if (rest[0] == '-' && step.seconds > 0) step.seconds = -step.seconds;
        } else if (command == "screenshot") {
            step.kind = K::Screenshot;
            if (rest.empty()) return bad("wants a file name (screenshot FILE.png)");
            step.name = rest;
        } else if (command == "skip-ads") {
            step.kind = K::SkipAds;
            if (rest != "on" && rest != "off") return bad("wants on or off");
            step.seconds = rest == "on" ? 1 : 0;
        } else if (command == "quit") {
            step.kind = K::Quit;
            if (!rest.empty()) return bad("takes nothing after it");
        } else {
            return bad("unknown command \"" + command +
                       "\" (tap, wait, until, until-not, expect, expect-not, play, clock, screenshot, skip-ads, quit)");
        }
        steps_.push_back(std::move(step));
    }
    return true;
}

std::vector<ScriptRunner::Pressable> ScriptRunner::PressableButtons() {
    std::vector<Pressable> out;
    for (Button* b : FindObjectsOfType<Button>()) {
        if (!b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        const RectTransform* rt = b->gameObject().GetComponent<RectTransform>();
        if (!rt) continue;
        UIRect r = rt->screenRect();
        if (!InsideScreen(r)) continue;
        // Not under another element: the topmost thing at its centre belongs to it, and the
        // first button from there up is this one.
        GameObject* hit = UI::Raycast(r.center());
        // A raycast that hits nothing gives null; IsInside turns that into false, so the walk up
        // from hit below never starts from null.
        if (!IsInside(hit, b->gameObject())) continue;
        Button* first = nullptr;
        // When a button lies inside another and covers its centre, the walk meets the inner one
        // first, and the outer one is left out of the list.
        for (Transform* t = &hit->transform(); t && !first; t = t->parent()) first = t->gameObject().GetComponent<Button>();
        if (first != b) continue;
        out.push_back({b, b->gameObject().name, LabelOf(b->gameObject()), b->gameObject().Path()});
    }
    return out;
}

const ScriptRunner::Pressable* ScriptRunner::FindButton(const std::vector<Pressable>& buttons, const std::string& name,
                                                        std::string& error) {
    // The object's exact name first, then its label in any case, then its name in any case;
    // a name with '/' is the end of the button's path.
    using Match = bool (*)(const Pressable&, const std::string&);
    const Match passes[] = {
        [](const Pressable& p, const std::string& n) { return n.find('/') == std::string::npos && p.name == n; },
        [](const Pressable& p, const std::string& n) { return !Folded(p.label).empty() && Folded(p.label) == Folded(n); },
        [](const Pressable& p, const std::string& n) { return n.find('/') == std::string::npos && Lower(p.name) == Lower(n); },
        [](const Pressable& p, const std::string& n) { return n.find('/') != std::string::npos && PathEndsWith(p.path, n); },
    };
    // The first pass that finds anything decides. With buttons named "Play" and "play", the name
    // "Play" picks the first by exact name, while "PLAY", if no label reads so, reaches the third
    // pass and is ambiguous. Names with '/' are skipped by both name passes but still tried as
    // labels before paths. The result points into `buttons`, so that vector must outlive it.
    for (Match m : passes) {
        std::vector<const Pressable*> found;
        for (const Pressable& p : buttons)
            if (m(p, name)) found.push_back(&p);
        if (found.size() == 1) return found[0];
        if (found.size() > 1) {
            std::string paths;
            for (const auto* p : found) paths += (paths.empty() ? "" : ", ") + p->path;
            error = "\"" + name + "\" is ambiguous: " + paths + " (name one by the end of its path, \"Panel/Button\")";
            return nullptr;
        }
    }
    std::vector<const Pressable*> all;
    for (const Pressable& p : buttons) all.push_back(&p);
    error = "no pressable button \"" + name + "\" on screen; pressable now: " + ListOf(all);
    return nullptr;
}

bool ScriptRunner::OnScreen(const std::string& name) {
    bool path = name.find('/') != std::string::npos;
    std::string folded = Folded(name);
    for (Transform* t : FindObjectsOfType<Transform>()) {
        GameObject& go = t->gameObject();
        // A plain object name must match in exact case here, unlike in FindButton, while paths and
        // labels ignore case.
        bool named = path ? PathEndsWith(go.Path(), name) : go.name == name;
        const RectTransform* rt = go.GetComponent<RectTransform>();
        // An object without a RectTransform has no screen rectangle to test, so its name alone is
        // enough.
        if (named && (!rt || InsideScreen(rt->screenRect()))) return true;
        if (Text* text = go.GetComponent<Text>(); text && text->isActiveAndEnabled() && Folded(text->text) == folded &&
                                                  (!rt || InsideScreen(rt->screenRect())))
            return true;
    }
    return false;
}

void ScriptRunner::Report(const std::string& what) {
    const Step& s = steps_[next_];
    // Must print before next_ moves on, as the line belongs to the step just done. std::endl
    // flushes, so each line is out even if a later step hangs.
    out_ << file_ << ":" << s.line << ": " << s.text << ": " << what << std::endl;
    ++next_;
    active_ = false;
    if (next_ >= steps_.size()) finished_ = true;
}

void ScriptRunner::Fail(const std::string& why) {
    const Step& s = steps_[next_];
    out_ << file_ << ":" << s.line << ": " << s.text << ": failed: " << why << std::endl;
    // next_ stays on the failed step. With failed_ set, BeginFrame does nothing more and EndFrame
    // returns true at once, without waiting for settle_.
    failed_ = finished_ = true;
    active_ = false;
}

// True means the step was reported or failed within this call, so BeginFrame may start another in
// the same frame. False leaves active_ set, and EndFrame checks the step after each frame.
bool ScriptRunner::StartStep() {
    const Step& s = steps_[next_];
    active_ = true;
    stepStart_ = Time::unscaledTime;
    using K = Step::Kind;
    switch (s.kind) {
        case K::Tap: {
            // The search reads screen rectangles, so the layout is brought up to date first;
            // otherwise a change made since the last frame could be judged by its old place.
            if (auto* ui = UIService::Current()) ui->Layout();
            std::vector<Pressable> buttons = PressableButtons();
            std::string error;
            const Pressable* p = FindButton(buttons, s.name, error);
            if (!p) {
                Fail(error);
                return true;
            }
            Vector2 centre;
            if (!BotFingers::WidgetCentre(p->button->gameObject(), centre)) {
                Fail(p->path + " has no place on screen");
                return true;
            }
            // Made on first use and then kept for later taps, play steps and ad closing. This
            // needs a non-null engine, unlike Parse.
            if (!fingers_)
                fingers_ = std::make_unique<BotFingers>(engine_->GetService<InputService>(), engine_->GetService<UIService>());
            fingers_->TapAt(centre);
            // With 2, this frame's EndFrame makes it 1 and the next frame's makes it 0, so the
            // following step starts before the third frame, once two have run since the tap.
            settle_ = kSettleFrames;
            Report("ok, pressed " + p->path);
            return true;
        }
        case K::Expect:
        case K::ExpectNot: {
            if (auto* ui = UIService::Current()) ui->Layout();
            bool shown = OnScreen(s.name);
            // One test serves both commands: the step passes when what is shown equals what is
            // expected, so expect-not passes on false == false.
            if (shown == (s.kind == K::Expect)) Report("ok");
            else Fail(shown ? "\"" + s.name + "\" is on screen" : "\"" + s.name + "\" is not on screen");
            return true;
        }
        case K::Clock:
            DeviceClock::Advance(TimeSpan::FromHours(s.seconds));
            Report("ok, the local clock reads " + DeviceClock::Now().ToIsoString());
            return true;
        case K::SkipAds:
            skipAds_ = s.seconds > 0;
            Report("ok");
            return true;
        case K::Quit:
            Report("ok");
            // Report sets finished_ only after the last step; setting it here ends the script even
            // when steps follow the quit.
            finished_ = true;
            Application::Quit();
            return true;
        case K::Screenshot: {
            RenderService* r = RenderService::Current();
            if (!r || !r->hasGpu()) {
                Fail("nothing is drawn in a headless run: run the script in a window (SDL_VIDEODRIVER=offscreen needs no display)");
                return true;
            }
            // The request goes in before the frame is drawn, and EndFrame collects the picture
            // afterwards. That is why this step returns false.
            r->RequestCapture();
            captureAsked_ = true;
            captureFrames_ = 0;
            return false;
        }
        case K::Play: {
            if (!GameManager::Instance) {
                Fail("no level is on screen to play");
                return true;
            }
            if (!fingers_)
                fingers_ = std::make_unique<BotFingers>(engine_->GetService<InputService>(), engine_->GetService<UIService>());
            // The bot keeps using the runner's own fingers. While bot_ is set, BeginFrame lets it
            // think each frame and closes no ads.
            bot_ = std::make_unique<BotPlayer>(*fingers_, BotPlayer::Settings{});
            result_ = std::make_unique<LevelResult>(s.seconds);
            result_->Begin();
            return false;
        }
        case K::Wait:
        case K::Until:
        case K::UntilNot: return false;
    }
    return false;
}

bool ScriptRunner::CloseAd() {
    // False means no ad is up and the script may go on. From here on the answer is true even when
    // nothing was tapped, so the caller keeps waiting while the close button cannot be pressed
    // yet.
    if (!OnScreen("AdScreen/Panel")) return false;
    std::vector<Pressable> buttons = PressableButtons();
    std::string error;
    // A close button that is not pressable yet is expected here, so the error text is dropped and
    // the next frame tries again.
    if (const Pressable* close = FindButton(buttons, "AdScreen/Panel/Close", error)) {
        Vector2 centre;
        if (BotFingers::WidgetCentre(close->button->gameObject(), centre)) {
            if (!fingers_)
                fingers_ = std::make_unique<BotFingers>(engine_->GetService<InputService>(), engine_->GetService<UIService>());
            fingers_->TapAt(centre);
            settle_ = kSettleFrames;
            ++adsClosed_;
        }
    }
    return true;
}

float ScriptRunner::BeginFrame(float live) {
    if (failed_) return live;
    // An ad in the way: a player closes it once it may be closed, then goes on.
    if (skipAds_ && !bot_ && settle_ == 0) {
        // Comes before the steps, so none starts while an ad covers the screen. A step already
        // running is still checked by EndFrame, so an until step's time limit keeps running while
        // the ad is up.
        if (auto* ui = UIService::Current()) ui->Layout();
        if (CloseAd()) return live;
    }
    // Steps that need no frame run one after another; a step that does ends this frame's turn.
    // After a tap the frames must run first, so the next step sees what the tap did.
    while (!finished_ && !active_ && settle_ == 0)
        if (!StartStep()) break;
    // Stands after the loop, so a play step started just above gets its first bot move in this
    // same frame.
    if (active_ && bot_) {
        bot_->Think();
        // Headless, the live length is replaced so the bot always plays at its own fixed rate; in
        // a window the real frame length stands.
        if (engine_->settings().headless) return 1.0f / static_cast<float>(BotRunner::kBotFps);
    }
    return live;
}

void ScriptRunner::FinishPlay() {
    // The fingers go up while play ends, so no touch is carried into the next step. result_ is
    // kept, because EndFrame still reads its line after this call.
    if (fingers_) fingers_->UpAll();
    bot_.reset();
}

bool ScriptRunner::EndFrame() {
    // Counted before the finished_ test below: after a final tap the first EndFrame leaves 1 and
    // returns false, and the second reaches 0 and may end the run.
    if (settle_ > 0) --settle_;
    if (failed_) return true;
    if (finished_) {
        // The last tap's effects show, and an ad it set off is closed, before the run ends.
        if (settle_ > 0) return false;
        // With skip-ads on, the run lasts until the ad panel is gone; BeginFrame still closes ads
        // after the last step because that part does not look at finished_. A requested quit ends
        // the wait.
        return !skipAds_ || Application::quitRequested || !OnScreen("AdScreen/Panel");
    }
    if (!active_) return false;
    const Step& s = steps_[next_];
    double elapsed = Time::unscaledTime - stepStart_;
    using K = Step::Kind;
    switch (s.kind) {
        case K::Wait:
            // Summed frame lengths can fall a hair short of the wanted time; without the tolerance
            // the wait would then last one frame more. "wait 0" passes after the frame it started
            // in.
            if (elapsed >= s.seconds - Engine::kTimeTolerance) Report("ok");
            break;
        case K::Until:
            if (auto* ui = UIService::Current()) ui->Layout();
            // Looks before testing the limit, so a name that appears in the very frame the limit
            // is reached still passes. The time is rounded to hundredths: 1.2345 s prints as 1.23.
            if (OnScreen(s.name)) Report("ok after " + Seconds(std::round(elapsed * 100) / 100) + " s");
            else if (elapsed >= s.seconds) Fail("\"" + s.name + "\" did not appear within " + Seconds(s.seconds) + " s");
            break;
        case K::UntilNot:
            if (auto* ui = UIService::Current()) ui->Layout();
            if (!OnScreen(s.name)) Report("ok after " + Seconds(std::round(elapsed * 100) / 100) + " s");
            else if (elapsed >= s.seconds) Fail("\"" + s.name + "\" was still on screen after " + Seconds(s.seconds) + " s");
            break;
        case K::Play:
            if (result_->Check()) {
                FinishPlay();
                std::string line = result_->line().ToString();
                // Only a timeout fails the step. With any other outcome the result line is
                // reported and the script goes on, so a play step does not by itself demand a
                // victory.
                if (result_->line().outcome == LevelOutcome::Timeout) Fail(line);
                else Report(line);
            }
            break;
        case K::Screenshot: {
            int w = 0, h = 0;
            std::vector<uint8_t> rgba;
            RenderService* r = RenderService::Current();
            // The picture may not be ready after the first frame. Three misses are let pass, and
            // the fourth fails the step, so a window that draws nothing cannot hang the script.
            if (r && r->TakeCapture(w, h, rgba)) {
                std::string error;
                if (RenderService::WritePng(s.name, w, h, rgba, error)) Report("ok, " + std::to_string(w) + "x" + std::to_string(h));
                else Fail(error);
            } else if (++captureFrames_ > 3) {
                Fail("no frame was drawn to capture");
            }
            break;
        }
        default: break;
    }
    // Report or Fail above may just have set this, so a last step completed here ends the run in
    // the same frame.
    return finished_;
}
