// Controller files: parameters, the states of "BaseLayer" and their transitions.
//
//   { "layer": "BaseLayer",                              // optional
//     "parameters": [ { "name": "Shot", "type": "Trigger" },
//                     { "name": "Aim", "type": "Bool", "default": false },
//                     { "name": "Speed", "type": "Float", "default": 0 } ],
//     "entry": "Get",                                    // default: the first state
//     "states": [
//       { "name": "Idle", "clip": "anim/clips/pistol_idle.json", "loop": true, "speed": 1,
//         "transitions": [ { "to": "Shot", "conditions": [ { "param": "Shot" } ], "duration": 0.05 } ] },
//       { "name": "Shot", "clip": { "length": 0.3, "curves": [ ... ] },      // a clip written inline
//         "transitions": [ { "to": "Idle", "exitTime": 1, "duration": 0.1 } ] } ],
//     "anyState": [ { "to": "Hide", "conditions": [ { "param": "Hide" } ], "canTransitionToSelf": false } ] }
//
// A condition is { "param": name, "mode": "If" | "IfNot" | "Greater" | "Less" | "Equals" | "NotEqual",
// "threshold": number }, mode If by default. A transition needs conditions, an exit time, or both.
#include <algorithm>

#include "engine/anim/AnimJsonReader.h"
#include "engine/content/AssetCache.h"
#include "engine/anim/ClipReader.h"
#include "engine/content/ContentFiles.h"
#include "platform/Animation.h"

namespace {

using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

std::string NameList(const EnumNameList& names) {
    std::string list;
    for (auto& [n, v] : names) list += (list.empty() ? "" : ", ") + n;
    return list;
}

template <class E>
bool ReadEnumText(const Json& obj, const char* key, E& out, AnimJsonReader& r) {
    auto it = obj.find(key);
    // An absent key counts as success and leaves out at the caller's default, so callers that
    // require the key test for it themselves.
    if (it == obj.end()) return true;
    AnimJsonReader::Scope s(r, key);
    const EnumNameList& names = *gs::EnumNamesOf<E>();
    // A value that is not a string ends in the same message as an unknown name. Names are matched
    // exactly, so "trigger" is not "Trigger".
    if (it->is_string())
        for (auto& [n, v] : names)
            if (n == it->template get<std::string>()) {
                out = static_cast<E>(v);
                return true;
            }
    return r.Fail("expected one of " + NameList(names) + ", got " + AnimJsonReader::Describe(*it));
}

// ConditionsHold reads the Bool value for If and IfNot and a number for the other modes without
// testing that they fit, so wrong pairs have to be stopped at load. As If is the default mode, a
// condition on a Float or Int has to name its mode.
bool ModeFits(Mode m, Type t) {
    switch (t) {
    case Type::Trigger: return m == Mode::If;
    case Type::Bool: return m == Mode::If || m == Mode::IfNot;
    case Type::Float: return m == Mode::Greater || m == Mode::Less;
    case Type::Int: return m == Mode::Greater || m == Mode::Less || m == Mode::Equals || m == Mode::NotEqual;
    }
    return false;
}

// Text for the message in ReadConditions; keep it in step with ModeFits.
const char* ModesFor(Type t) {
    switch (t) {
    case Type::Trigger: return "If";
    case Type::Bool: return "If, IfNot";
    case Type::Float: return "Greater, Less";
    case Type::Int: return "Greater, Less, Equals, NotEqual";
    }
    return "";
}

// Fills a controller from parsed JSON in a fixed order: parameters and state names first, then
// state bodies, any-state transitions and the entry, which look those names up, and the bindings
// last, when the clips are loaded. The first fault ends the reading and leaves the controller half
// filled, for ReadController to drop.
class ControllerReader {
public:
    ControllerReader(AnimJsonReader& r, AnimatorController& c) : r_(r), c_(c) {}

    bool Read(const Json& j) {
        if (!r_.CheckObject(j, {"layer", "parameters", "entry", "states", "anyState"})) return false;
        // Read before the states, because the layer name is the first part of each fullName and so
        // of its hash.
        if (!r_.Text(j, "layer", c_.layerName)) return false;
        if (c_.layerName.empty()) {
            AnimJsonReader::Scope s(r_, "layer");
            return r_.Fail("the layer needs a name");
        }
        if (!ReadParameters(j)) return false;
        // Adds one state per list entry in the same order, so c_.states[i] below belongs to
        // states[i]. It also makes sure that "states" exists, which the const lookup on the next
        // line needs.
        if (!ReadStateNames(j)) return false;
        const Json& states = j["states"];
        for (size_t i = 0; i < states.size(); ++i) {
            AnimJsonReader::Scope list(r_, "states");
            AnimJsonReader::Scope s(r_, i);
            if (!ReadState(states[i], c_.states[i])) return false;
        }
        if (j.contains("anyState")) {
            AnimJsonReader::Scope s(r_, "anyState");
            if (!ReadTransitions(j["anyState"], c_.anyStateTransitions, true)) return false;
        }
        if (j.contains("entry")) {
            AnimJsonReader::Scope s(r_, "entry");
            if (!j["entry"].is_string()) return r_.Fail("expected a state name, got " + AnimJsonReader::Describe(j["entry"]));
            c_.entryState = FindStateOrFail(j["entry"].get<std::string>());
            if (c_.entryState < 0) return false;
        }
        BuildBindings();
        return true;
    }

private:
    bool ReadParameters(const Json& j) {
        if (!j.contains("parameters")) return true;
        AnimJsonReader::Scope list(r_, "parameters");
        const Json& ps = j["parameters"];
        if (!ps.is_array()) return r_.Fail("expected a list of parameters, got " + AnimJsonReader::Describe(ps));
        for (size_t i = 0; i < ps.size(); ++i) {
            AnimJsonReader::Scope s(r_, i);
            const Json& p = ps[i];
            if (!r_.CheckObject(p, {"name", "type", "default"})) return false;
            AnimatorControllerParameter param;
            if (!r_.Text(p, "name", param.name)) return false;
            if (param.name.empty()) return r_.Fail("a parameter needs a \"name\"");
            // Lookups return the first match, so a second parameter of the same name could not be
            // reached.
            if (c_.FindParameter(param.name) >= 0) {
                AnimJsonReader::Scope n(r_, "name");
                return r_.Fail("a parameter named \"" + param.name + "\" is already listed");
            }
            if (!p.contains("type")) return r_.Fail("parameter \"" + param.name + "\" needs a \"type\" (Float, Int, Bool, Trigger)");
            if (!ReadEnumText(p, "type", param.type, r_)) return false;
            bool ok = true;
            // The type decides which kind of default is accepted: true suits a Bool or Trigger and
            // is a fault for a Float.
            switch (param.type) {
            case Type::Float: ok = r_.Number(p, "default", param.defaultFloat); break;
            case Type::Int: ok = r_.Integer(p, "default", param.defaultInt); break;
            case Type::Bool:
            case Type::Trigger: ok = r_.Boolean(p, "default", param.defaultBool); break;
            }
            if (!ok) return false;
            // The position in this list is the parameter's index, which conditions store and the
            // Animator uses for its own values.
            c_.parameters.push_back(std::move(param));
        }
        return true;
    }

    // Names first, so transitions may lead to states written further down.
    bool ReadStateNames(const Json& j) {
        AnimJsonReader::Scope list(r_, "states");
        if (!j.contains("states")) return r_.Fail("a controller needs a list of states");
        const Json& states = j["states"];
        if (!states.is_array() || states.empty())
            return r_.Fail("expected a list of at least one state, got " + AnimJsonReader::Describe(states));
        for (size_t i = 0; i < states.size(); ++i) {
            AnimJsonReader::Scope s(r_, i);
            const Json& st = states[i];
            if (!r_.CheckObject(st, {"name", "clip", "speed", "loop", "transitions"})) return false;
            AnimatorState state;
            if (!r_.Text(st, "name", state.name)) return false;
            if (state.name.empty()) return r_.Fail("a state needs a \"name\"");
            for (auto& other : c_.states)
                if (other.name == state.name) {
                    AnimJsonReader::Scope n(r_, "name");
                    return r_.Fail("a state named \"" + state.name + "\" is already listed");
                }
            state.fullName = c_.layerName + "." + state.name;
            // Both hashes are made once here; the Animator copies them into each state info it
            // hands out, where IsName accepts either name.
            state.shortNameHash = Animator::StringToHash(state.name);
            state.fullPathHash = Animator::StringToHash(state.fullName);
            c_.states.push_back(std::move(state));
        }
        return true;
    }

    bool ReadState(const Json& st, AnimatorState& state) {
        if (!r_.Number(st, "speed", state.speed) || !r_.Boolean(st, "loop", state.loop)) return false;
        // A clip is optional; the Animator shows the rest pose for a state without one.
        if (st.contains("clip")) {
            AnimJsonReader::Scope s(r_, "clip");
            const Json& clip = st["clip"];
            if (clip.is_string()) {
                std::string error;
                // The clip comes from the cache when it is there, so several states may share one
                // object. What differs by controller, such as curveBindings, therefore sits in the
                // state and not in the clip.
                state.clip = AnimationClip::LoadAsset(clip.get<std::string>(), error);
                if (!state.clip) return r_.Fail(error);
            } else if (clip.is_object()) {
                // ReadClip works on the same reader, so a fault is already kept with its full
                // path, such as "states[1].clip.curves[0].path", and needs no second Fail. The "#"
                // and state name tell inline clips of one file apart.
                state.clip = gs::anim::ReadClip(clip, r_, c_.assetPath + "#" + state.name);
                if (!state.clip) return false;
            } else {
                return r_.Fail("expected a clip's content path or a clip written inline, got " +
                               AnimJsonReader::Describe(clip));
            }
        }
        if (st.contains("transitions")) {
            AnimJsonReader::Scope s(r_, "transitions");
            if (!ReadTransitions(st["transitions"], state.transitions, false)) return false;
        }
        return true;
    }

    bool ReadTransitions(const Json& list, std::vector<AnimatorStateTransition>& out, bool anyState) {
        if (!list.is_array()) return r_.Fail("expected a list of transitions, got " + AnimJsonReader::Describe(list));
        for (size_t i = 0; i < list.size(); ++i) {
            AnimJsonReader::Scope s(r_, i);
            const Json& tj = list[i];
            // The self-transition key is accepted in the any-state list alone; in a state's own
            // list it is an unknown key and so a fault.
            if (anyState) {
                if (!r_.CheckObject(tj, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}))
                    return false;
            } else if (!r_.CheckObject(tj, {"to", "conditions", "exitTime", "duration", "offset"})) {
                return false;
            }
            AnimatorStateTransition t;
            {
                // The block closes the "to" scope, so the faults below are not reported under it.
                AnimJsonReader::Scope to(r_, "to");
                if (!tj.contains("to")) return r_.Fail("a transition needs a destination state");
                if (!tj["to"].is_string()) return r_.Fail("expected a state name, got " + AnimJsonReader::Describe(tj["to"]));
                t.destination = FindStateOrFail(tj["to"].get<std::string>());
                if (t.destination < 0) return false;
            }
            // Presence decides, not the value: an exitTime of 0 is a real exit time, reached at
            // once in a state that plays forwards and does not loop.
            t.hasExitTime = tj.contains("exitTime");
            if (!r_.Number(tj, "exitTime", t.exitTime) || !r_.Number(tj, "duration", t.duration) ||
                !r_.Number(tj, "offset", t.offset) || !r_.Boolean(tj, "canTransitionToSelf", t.canTransitionToSelf))
                return false;
            // Number checks the type and not the range, so a duration of -0.1 gets this far and is
            // refused here.
            for (auto [key, value] : {std::pair<const char*, float>{"exitTime", t.exitTime}, {"duration", t.duration},
                                      {"offset", t.offset}})
                if (value < 0) {
                    AnimJsonReader::Scope k(r_, key);
                    return r_.Fail("must be 0 or more, got " + std::to_string(value));
                }
            if (tj.contains("conditions")) {
                AnimJsonReader::Scope cs(r_, "conditions");
                if (!ReadConditions(tj["conditions"], t.conditions)) return false;
            }
            // With neither, both tests in TryTransitions would pass and the transition would start
            // at the first chance.
            if (t.conditions.empty() && !t.hasExitTime)
                return r_.Fail("a transition needs \"conditions\", an \"exitTime\", or both");
            out.push_back(std::move(t));
        }
        return true;
    }

    bool ReadConditions(const Json& list, std::vector<AnimatorCondition>& out) {
        if (!list.is_array()) return r_.Fail("expected a list of conditions, got " + AnimJsonReader::Describe(list));
        for (size_t i = 0; i < list.size(); ++i) {
            AnimJsonReader::Scope s(r_, i);
            const Json& cj = list[i];
            if (!r_.CheckObject(cj, {"param", "mode", "threshold"})) return false;
            AnimatorCondition c;
            std::string name;
            if (!r_.Text(cj, "param", name)) return false;
            // Text accepts an absent key, so this test comes before the lookup; otherwise the
            // message would speak of an unknown parameter with an empty name.
            if (!cj.contains("param")) return r_.Fail("a condition needs a \"param\"");
            // Kept as an index so that ConditionsHold can reach type and value directly, without a
            // bounds test; a negative index must not get past the next check.
            c.parameter = c_.FindParameter(name);
            if (c.parameter < 0) {
                AnimJsonReader::Scope p(r_, "param");
                std::string known;
                for (auto& p2 : c_.parameters) known += (known.empty() ? "" : ", ") + p2.name;
                return r_.Fail("no parameter named \"" + name + "\" (parameters: " + (known.empty() ? "none" : known) + ")");
            }
            if (!ReadEnumText(cj, "mode", c.mode, r_) || !r_.Number(cj, "threshold", c.threshold)) return false;
            Type type = c_.parameters[static_cast<size_t>(c.parameter)].type;
            if (!ModeFits(c.mode, type)) {
                AnimJsonReader::Scope m(r_, "mode");
                return r_.Fail("\"" + name + "\" is a " + AnimJsonReader::TypeName(type) + " parameter: its modes are " +
                               ModesFor(type));
            }
            out.push_back(c);
        }
        return true;
    }

    // Returns -1 with the fault already recorded, so callers just give up. FindState accepts the
    // short or the full name, so "Idle" and "BaseLayer.Idle" lead to the same state.
    int FindStateOrFail(const std::string& name) {
        int index = c_.FindState(name);
        if (index >= 0) return index;
        std::string known;
        for (auto& s : c_.states) known += (known.empty() ? "" : ", ") + s.name;
        r_.Fail("no state named \"" + name + "\" (states: " + known + ")");
        return -1;
    }

    // Merges the curves of all clips into one binding per path, with the union of their channels.
    // If Idle moves "Arm" and Shot turns it, there is one binding with Position and Rotation, and
    // both states refer to it by index. Curve k of a clip uses entry k of curveBindings.
    void BuildBindings() {
        for (auto& state : c_.states) {
            if (!state.clip) continue;
            for (auto& curve : state.clip->curves) {
                auto it = std::find_if(c_.bindings.begin(), c_.bindings.end(),
                                       [&](const AnimatorBinding& b) { return b.path == curve.path; });
                // insert may move the vector's storage, so the returned iterator replaces the old
                // one. For the same reason states keep an index, which stays right as the list
                // grows.
                if (it == c_.bindings.end()) it = c_.bindings.insert(c_.bindings.end(), AnimatorBinding{curve.path, 0});
                if (!curve.positions.empty()) it->channels |= AnimatorBinding::Position;
                if (!curve.rotations.empty()) it->channels |= AnimatorBinding::Rotation;
                if (!curve.scales.empty()) it->channels |= AnimatorBinding::Scale;
                state.curveBindings.push_back(static_cast<int>(it - c_.bindings.begin()));
            }
        }
    }

    AnimJsonReader& r_;
    AnimatorController& c_;
};

AssetCache<const AnimatorController>& Cache() {
    static AssetCache<const AnimatorController> cache;
    return cache;
}

// Parse and LoadAsset both end here. On a fault the half-filled controller is released and the
// reader's first message goes out through error.
std::shared_ptr<const AnimatorController> ReadController(const Json& j, const std::string& file, std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    c->assetPath = file;
    AnimJsonReader r(file);
    ControllerReader reader(r, *c);
    if (!reader.Read(j)) {
        error = r.error();
        return nullptr;
    }
    return c;
}

} // namespace

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name || states[i].fullName == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Works without the controller cache, though clips named by path still come through theirs.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const std::string& jsonText,
                                                                    const std::string& file, std::string& error) {
    Json j;
    if (!AnimJsonReader::ParseText(jsonText, file, j, error)) return nullptr;
    return ReadController(j, file, error);
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadAsset(const std::string& path, std::string& error) {
    if (auto hit = Cache().Find(path)) return hit;
    Json j;
    if (!ContentFiles::ReadJson(path, j, error)) return nullptr;
    auto c = ReadController(j, path, error);
    // A controller that failed is not stored, so the next call reads the file again; clips it
    // loaded by path before the fault have already gone into the clip cache.
    if (c) Cache().Add(path, c);
    return c;
}
