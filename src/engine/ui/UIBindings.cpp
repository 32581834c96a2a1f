// Event bindings written in the data: reading, checking and calling them.
#include "engine/core/Engine.h"
#include "platform/UI.h"

namespace {
const char* kFormat =
    "a binding is \"Type.Method\", [\"Type.Method\", args...], {\"call\": \"Type.Method\", \"args\": [...], "
    "\"target\": \"path\"} or a list of these";

// Accepts exactly one dot with text on both sides: "Door.Open" splits, while "Door", ".Open" and
// "A.B.C" are refused and leave the outputs untouched.
bool SplitCall(const std::string& s, std::string& type, std::string& method) {
    auto dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size() || s.find('.', dot + 1) != std::string::npos)
        return false;
    type = s.substr(0, dot);
    method = s.substr(dot + 1);
    return true;
}

// Reads in place: a "target" reference is filled in later, through a pointer to this call.
void ReadOne(UICall& call, const Json& j, LoadContext& c, int valueArgs) {
    std::string name;
    if (j.is_string()) {
        name = j.get<std::string>();
    } else if (j.is_array() && !j.empty() && j[0].is_string()) {
        name = j[0].get<std::string>();
        for (size_t i = 1; i < j.size(); ++i) call.args.push_back(j[i]);
    } else if (j.is_object()) {
        // Keys are checked before any is used, so a misspelt "args" is reported instead of
        // silently dropping the arguments.
        for (auto& [k, v] : j.items())
            if (k != "call" && k != "args" && k != "target") {
                c.Error("unknown key \"" + k + "\" in a binding (" + kFormat + ")");
                return;
            }
        if (!j.contains("call") || !j["call"].is_string()) {
            c.Error(std::string("a binding object needs \"call\": \"Type.Method\" (") + kFormat + ")");
            return;
        }
        name = j["call"].get<std::string>();
        if (j.contains("args")) {
            if (!j["args"].is_array()) {
                c.Error("\"args\" of a binding is a list, got " + j["args"].dump());
                return;
            }
            call.args = j["args"];
        }
        if (j.contains("target")) {
            LoadContext::FieldScope s(c, "target");
            gs::ReadRef(call.target, j["target"], c, &GsPickTarget<GameObject>, "object");
        }
    } else {
        c.Error(std::string("expected a binding, got ") + j.dump().substr(0, 60) + " (" + kFormat + ")");
        return;
    }
    if (!SplitCall(name, call.typeName, call.method)) {
        c.Error("\"" + name + "\" is not \"Type.Method\"");
        return;
    }
    int given = static_cast<int>(call.args.size());
    // Handled apart from the registry lookup below, which accepts only component types.
    if (call.typeName == "GameObject") {
        if (call.method != "SetActive") {
            c.Error("GameObject has only SetActive callable from a binding, not \"" + call.method + "\"");
            return;
        }
        // The string and list forms have no place for a target, so this call works only in the
        // object form.
        if (!j.is_object() || !j.contains("target")) {
            c.Error("GameObject.SetActive needs a \"target\": the object to show or hide");
            return;
        }
        // The argument may be left out only when the event itself supplies one value, as in a
        // toggle that shows or hides a panel.
        if (given != 1 && !(given == 0 && valueArgs == 1)) {
            c.Error("GameObject.SetActive takes 1 argument (true or false), got " + std::to_string(given));
            return;
        }
        return;
    }
    const TypeInfo* type = TypeRegistry::Find(call.typeName);
    if (!type || !type->isComponent) {
        c.Error("unknown component type \"" + call.typeName + "\" in binding \"" + name + "\"");
        return;
    }
    const MethodInfo* m = type->FindMethod(call.method);
    if (!m) {
        c.Error(call.typeName + " has no method \"" + call.method + "\" callable by name (list it with GS_METHODS)");
        return;
    }
    // A binding may be one argument short if the event carries a value. A method of two arguments
    // with one written is accepted for such an event, and InvokeUICalls appends the value last;
    // for an event without a value both must be written.
    if (m->arity != given && !(m->arity == given + 1 && valueArgs == 1)) {
        c.Error(name + " takes " + std::to_string(m->arity) + " argument(s), the binding gives " + std::to_string(given) +
                (valueArgs == 1 ? " (plus the event's value when one is missing)" : ""));
        return;
    }
}

// A destroyed component counts as absent, so the search goes on past it.
Component* FindOn(GameObject& go, const TypeInfo& type) {
    Component* c = go.GetComponent(type);
    return c && !c->IsDestroyed() ? c : nullptr;
}

Component* Resolve(const UICall& call, const TypeInfo& type, const Component* owner) {
    // The component found last time is reused while its handle still resolves and it is not
    // destroyed; otherwise the search below runs again.
    if (auto* r = dynamic_cast<Component*>(Object::Resolve(call.resolved)); r && !r->IsDestroyed()) return r;
    Component* found = nullptr;
    if (call.target) {
        // An explicit target is the only object searched. If it is gone or lacks the component the
        // result is null, with no fallback to the rest of the scene.
        if (auto* go = dynamic_cast<GameObject*>(Object::Resolve(call.target))) found = FindOn(*go, type);
    } else {
        // The owner comes first, then its ancestors, so the nearest match wins over others in the
        // scene.
        if (owner)
            for (Transform* t = &owner->transform(); t && !found; t = t->parent()) found = FindOn(t->gameObject(), type);
        if (!found && Engine::HasCurrent()) {
            // The first pass takes only objects active in the hierarchy and the second takes
            // inactive ones too, so a hidden panel is found only when no active object has the
            // component.
            for (int pass = 0; pass < 2 && !found; ++pass)
                for (auto& go : Engine::Current().objects())
                    if (go && !go->IsDestroyed() && (pass == 1 || go->activeInHierarchy()))
                        if ((found = FindOn(*go, type))) break;
        }
    }
    // Cached even though the call is const. A failed search stores an empty handle, so a component
    // created later can still be found by the next invoke.
    call.resolved = found ? found->GetHandle() : Handle{};
    return found;
}
} // namespace

void gs::ReadUICalls(std::vector<UICall>& calls, const Json& j, LoadContext& c, int valueArgs) {
    calls.clear();
    if (j.is_null()) return;
    // An array starting with a string is one call with its arguments: ["Door.Open", 3] is a single
    // call, while [["Door.Open", 3], "Lamp.Off"] is a list of two. An empty array is an empty
    // list.
    bool list = j.is_array() && (j.empty() || !j[0].is_string());
    // Sized first: pending references point into the list, so it must not grow afterwards.
    calls.resize(list ? j.size() : 1);
    if (!list) {
        ReadOne(calls[0], j, c, valueArgs);
        return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::FieldScope s(c, "[" + std::to_string(i) + "]");
        ReadOne(calls[i], j[i], c, valueArgs);
    }
}

// Writes the object form whichever form was read, so a short string binding comes back as an
// object with "call" and "args". ReadOne accepts this form too.
Json gs::WriteUICalls(const std::vector<UICall>& calls, SaveContext& c) {
    Json out = Json::array();
    for (auto& call : calls) {
        Json o = Json::object();
        o["call"] = call.typeName + "." + call.method;
        o["args"] = call.args;
        if (call.target) o["target"] = gs::WriteRef(call.target, c);
        out.push_back(std::move(o));
    }
    return out;
}

// Calls run in list order, and one that fails is logged and skipped without stopping those after
// it. The value is null for an event that carries none.
void gs::InvokeUICalls(const std::vector<UICall>& calls, const Json* value, const Component* owner) {
    for (auto& call : calls) {
        std::string where = owner ? " (from " + owner->gameObject().Path() + ")" : "";
        // A copy, because the event's value may be appended below and must not pile up in the
        // stored binding.
        Json args = call.args;
        if (call.typeName == "GameObject") {
            auto* go = dynamic_cast<GameObject*>(Object::Resolve(call.target));
            if (!go) {
                Debug::LogWarning("UI binding GameObject.SetActive" + where + ": its target is gone");
                continue;
            }
            // A written argument wins over the event's value, so a binding can always show or
            // always hide its target.
            const Json& v = args.empty() && value ? *value : args[0];
            if (!v.is_boolean()) {
                Debug::LogError("UI binding GameObject.SetActive" + where + ": expected true or false, got " + v.dump());
                continue;
            }
            go->SetActive(v.get<bool>());
            continue;
        }
        const TypeInfo* type = TypeRegistry::Find(call.typeName);
        if (!type) continue;   // refused when read
        Component* target = Resolve(call, *type, owner);
        if (!target) {
            Debug::LogWarning("UI binding " + call.typeName + "." + call.method + where + ": no " + call.typeName +
                              " in the scene");
            continue;
        }
        const MethodInfo* m = type->FindMethod(call.method);
        // Appended only when the method wants exactly one more argument than was written, which
        // matches the check made on reading.
        if (m && m->arity == static_cast<int>(args.size()) + 1 && value) args.push_back(*value);
        std::string error;
        if (!target->GetType().CallMethod(target, call.method, args, error))
            Debug::LogError("UI binding " + call.typeName + "." + call.method + where + ": " + error);
    }
}
