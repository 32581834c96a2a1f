// Reading and writing field values, the type registry and the load context's messages.
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <map>

#include "platform/Fields.h"
#include "platform/Scene.h"

// ---------------------------------------------------------------------------------------------
// Load context.

std::string LoadContext::Where() const {
    // Yields text such as: scenes/a.json: object "Shop/Door", component Light, field
    // "waves[2].count". Parts that are empty are left out. A stack entry starting with '[' is an
    // index and joins without a dot, so "waves", "[2]", "count" become waves[2].count.
    std::string w = file;
    if (!objectPath.empty()) w += ": object \"" + objectPath + "\"";
    if (!component.empty()) w += ", component " + component;
    if (!fieldStack.empty()) {
        std::string f;
        for (auto& s : fieldStack) {
            if (!f.empty() && s.front() != '[') f += ".";
            f += s;
        }
        w += ", field \"" + f + "\"";
    }
    return w;
}

// Records the problem and returns, so reading goes on and one load can report several mistakes.
// The place is worked out at this moment, so call it while the field scope and component name are
// still set.
void LoadContext::Error(const std::string& message) { errors.push_back(Where() + ": " + message); }

// ---------------------------------------------------------------------------------------------
// Type registry.

namespace {
// A function-local static is built on first use, so Add works even when it is called during static
// initialisation of another source file. std::less<> lets Find search by string_view without
// making a string first.
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
    static std::map<std::string, const TypeInfo*, std::less<>> t;
    return t;
}
} // namespace

// Keeps the address, not a copy, so the TypeInfo must outlive the registry's use. A second type
// with the same name replaces the first.
void TypeRegistry::Add(const TypeInfo& info) { Types()[info.name] = &info; }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& t = Types();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

// The map is sorted, so the types come out in name order, whatever order they were added in.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [k, v] : Types()) out.push_back(v);
    return out;
}

// Looks at the type's own fields before going up to the base, so a derived field hides a base
// field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return base ? base->FindField(n) : nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return base ? base->FindMethod(n) : nullptr;
}

// Walks up the base chain and accepts a match by name as well as by address, so two TypeInfo
// objects with one name count as the same type.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other || t->name == other.name) return true;
    return false;
}

// The JSON keys drive the loop, so a field that is not mentioned keeps the value it had. That is
// what lets the same call fill a new component or patch one made by a prefab. Keys the caller
// handles itself go in skipKeys; without that they would be reported as unknown.
void TypeInfo::ReadFields(void* object, const Json& j, LoadContext& ctx, const std::vector<std::string>& skipKeys) const {
    for (auto& [key, value] : j.items()) {
        bool skip = false;
        for (auto& s : skipKeys) skip = skip || s == key;
        if (skip) continue;
        // Find the declaring type so the field sees its own subobject.
        void* target = object;
        const TypeInfo* t = this;
        const FieldInfo* field = nullptr;
        while (t) {
            for (auto& f : t->fields)
                if (f.name == key) field = &f;
            if (field) break;
            if (!t->base) break;
            // The conversion belongs to the derived type, so target has to move before t does. A
            // base part may sit at a different address inside the object, and a field's reader
            // expects a pointer to the type that declares it.
            target = t->toBase(target);
            t = t->base;
        }
        if (!field) {
            LoadContext::FieldScope s(ctx, key);
            ctx.Error(name + " has no field \"" + key + "\"");
            continue;
        }
        field->read(target, value, ctx);
    }
}

Json TypeInfo::WriteFields(const void* object, SaveContext& ctx) const {
    Json out = Json::object();
    // Base fields go in first, so a derived field of the same name overwrites the base value, in
    // line with the lookup order when reading. The const_cast is there because toBase takes a
    // plain void*.
    if (base) out = base->WriteFields(toBase(const_cast<void*>(object)), ctx);
    for (auto& f : fields) out[f.name] = f.write(object, ctx);
    return out;
}

bool TypeInfo::CallMethod(void* object, std::string_view method, const Json& args, std::string& error) const {
    void* target = object;
    // The nearest type that has the method wins, and target is moved to that type's part of the
    // object step by step. The error text below is set when no type in the chain has the method;
    // otherwise the result and error come from the call itself.
    for (const TypeInfo* t = this; t; t = t->base) {
        for (auto& m : t->methods)
            if (m.name == method) return m.call(target, args, error);
        if (t->base) target = t->toBase(target);
    }
    error = name + " has no method \"" + std::string(method) + "\" callable by name";
    return false;
}

// ---------------------------------------------------------------------------------------------
// Codecs.

namespace {
std::string Describe(const Json& j) {
    std::string d = j.dump();
    // Keeps messages short: 57 characters plus the three dots make 60 at the most.
    if (d.size() > 60) d = d.substr(0, 57) + "...";
    return d;
}

// Takes an array of exactly n numbers or an object with axis names. On entry out must hold the
// current value, because the object form changes just the axes it names. After a failure out may
// be partly overwritten, so callers must copy it back only when this returns true.
bool ReadFloats(const Json& j, float* out, int n, LoadContext& c, const char* what) {
    if (j.is_array() && static_cast<int>(j.size()) == n) {
        for (int i = 0; i < n; ++i) {
            if (!j[static_cast<size_t>(i)].is_number()) {
                c.Error(std::string("expected ") + what + " of numbers, got " + Describe(j));
                return false;
            }
            out[i] = j[static_cast<size_t>(i)].get<float>();
        }
        return true;
    }
    static const char* keys[] = {"x", "y", "z", "w"};
    if (j.is_object()) {
        // Only the axes this vector has; a stray key is a typo that would silently read nothing.
        for (auto& [key, value] : j.items()) {
            bool axis = false;
            for (int i = 0; i < n; ++i) axis = axis || key == keys[i];
            if (!axis) {
                c.Error(std::string("expected ") + what + ", got " + Describe(j));
                return false;
            }
        }
        for (int i = 0; i < n; ++i) {
            if (j.contains(keys[i])) {
                if (!j[keys[i]].is_number()) {
                    c.Error(std::string("expected ") + what + ", got " + Describe(j));
                    return false;
                }
                out[i] = j[keys[i]].get<float>();
            }
        }
        return true;
    }
    c.Error(std::string("expected ") + what + ", got " + Describe(j));
    return false;
}
} // namespace

void FieldCodec<int>::Read(int& v, const Json& j, LoadContext& c) {
    if (j.is_number_integer()) {
        int64_t x = j.get<int64_t>();
        // A huge unsigned value wraps when read as int64_t: 18446744073709551615 becomes -1 and
        // would pass the signed check below. So unsigned numbers are compared in their own type
        // first.
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            c.Error("value out of range: " + Describe(j) + " does not fit a 32-bit integer");
            return;
        }
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) {
            c.Error("value out of range: " + Describe(j) + " does not fit a 32-bit integer");
            return;
        }
        v = static_cast<int>(x);
    } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
               std::abs(j.get<double>()) < 2147483648.0) {
        // Whole numbers written as floats are accepted, so 3.0 gives 3 while 3.5 is an error. The
        // strict bound keeps the cast inside the range of int.
        v = static_cast<int>(j.get<double>());
    } else {
        c.Error("expected an integer, got " + Describe(j));
    }
}
Json FieldCodec<int>::Write(const int& v, SaveContext&) { return v; }

void FieldCodec<unsigned>::Read(unsigned& v, const Json& j, LoadContext& c) {
    // Parsed non-negative integers are stored as unsigned, while a number put into the JSON from a
    // signed int is not, so both kinds are tried. In the second test an unsigned value of 2^63 or
    // more wraps to a negative number and is refused.
    if (j.is_number_unsigned() && j.get<uint64_t>() <= std::numeric_limits<unsigned>::max()) v = j.get<unsigned>();
    else if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() <= std::numeric_limits<unsigned>::max())
        v = static_cast<unsigned>(j.get<int64_t>());
    else c.Error("expected a non-negative 32-bit integer, got " + Describe(j));
}
Json FieldCodec<unsigned>::Write(const unsigned& v, SaveContext&) { return v; }

void FieldCodec<int64_t>::Read(int64_t& v, const Json& j, LoadContext& c) {
    if (j.is_number_integer()) v = j.get<int64_t>();
    else c.Error("expected an integer, got " + Describe(j));
}
Json FieldCodec<int64_t>::Write(const int64_t& v, SaveContext&) { return v; }

void FieldCodec<float>::Read(float& v, const Json& j, LoadContext& c) {
    if (!j.is_number()) {
        c.Error("expected a number, got " + Describe(j));
        return;
    }
    // Read as double so that a number such as 1e39 is caught here, before narrowing to float,
    // where it would no longer fit.
    double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
        c.Error("value out of range: " + Describe(j));
        return;
    }
    v = static_cast<float>(d);
}
// JSON numbers are held as double, which represents a finite float exactly, so writing and reading
// back gives the same value even though 0.1f prints with more digits.
Json FieldCodec<float>::Write(const float& v, SaveContext&) { return v; }

void FieldCodec<double>::Read(double& v, const Json& j, LoadContext& c) {
    if (j.is_number()) v = j.get<double>();
    else c.Error("expected a number, got " + Describe(j));
}
Json FieldCodec<double>::Write(const double& v, SaveContext&) { return v; }

void FieldCodec<bool>::Read(bool& v, const Json& j, LoadContext& c) {
    if (j.is_boolean()) v = j.get<bool>();
    else c.Error("expected true or false, got " + Describe(j));
}
Json FieldCodec<bool>::Write(const bool& v, SaveContext&) { return v; }

void FieldCodec<std::string>::Read(std::string& v, const Json& j, LoadContext& c) {
    if (j.is_string()) v = j.get<std::string>();
    else c.Error("expected a text, got " + Describe(j));
}
Json FieldCodec<std::string>::Write(const std::string& v, SaveContext&) { return v; }

void FieldCodec<Vector2>::Read(Vector2& v, const Json& j, LoadContext& c) {
    // Seeded with the current value so a partial object keeps the rest: {"y": 2} read over (1, 5)
    // gives (1, 2). The other vector codecs do the same.
    float f[2] = {v.x, v.y};
    if (ReadFloats(j, f, 2, c, "a vector [x, y]")) v = {f[0], f[1]};
}
Json FieldCodec<Vector2>::Write(const Vector2& v, SaveContext&) { return {v.x, v.y}; }

void FieldCodec<Vector3>::Read(Vector3& v, const Json& j, LoadContext& c) {
    float f[3] = {v.x, v.y, v.z};
    if (ReadFloats(j, f, 3, c, "a vector [x, y, z]")) v = {f[0], f[1], f[2]};
}
Json FieldCodec<Vector3>::Write(const Vector3& v, SaveContext&) { return {v.x, v.y, v.z}; }

void FieldCodec<Vector4>::Read(Vector4& v, const Json& j, LoadContext& c) {
    float f[4] = {v.x, v.y, v.z, v.w};
    if (ReadFloats(j, f, 4, c, "a vector [x, y, z, w]")) v = {f[0], f[1], f[2], f[3]};
}
Json FieldCodec<Vector4>::Write(const Vector4& v, SaveContext&) { return {v.x, v.y, v.z, v.w}; }

void FieldCodec<Quaternion>::Read(Quaternion& v, const Json& j, LoadContext& c) {
    // Rotations are edited as Euler angles in degrees. The present angles are the starting point,
    // so {"y": 90} replaces y and keeps the x and z angles worked out from v.
    Vector3 e = Math::EulerAngles(v);
    float f[3] = {e.x, e.y, e.z};
    if (ReadFloats(j, f, 3, c, "Euler angles [x, y, z] in degrees")) v = Math::Euler(f[0], f[1], f[2]);
}
Json FieldCodec<Quaternion>::Write(const Quaternion& v, SaveContext&) {
    Vector3 e = Math::EulerAngles(v);
    // The trip through a quaternion leaves small rounding errors. An angle within 0.001 of a whole
    // number is snapped to it, so 89.9998 is written as 90, while 45.5 stays as it is.
    auto tidy = [](float a) { return std::abs(a - std::round(a)) < 1e-3f ? std::round(a) : a; };
    return {tidy(e.x), tidy(e.y), tidy(e.z)};
}

void FieldCodec<Color>::Read(Color& v, const Json& j, LoadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            unsigned value = 0;
            // Parsing stops at the first character that is not a hex digit, so the end pointer
            // must be checked too: "#12345g" parses five digits and then falls through to the
            // error.
            auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
            if (ec == std::errc() && p == s.data() + s.size()) {
                // Six digits carry no alpha, so they are moved up and given full opacity: #ff8000
                // becomes 0xff8000ff. Both lengths can then be unpacked in the same way.
                if (s.size() == 7) value = (value << 8) | 0xFF;
                v = Color(((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
                          (value & 0xFF) / 255.0f);
                return;
            }
        }
        c.Error("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], got " + Describe(j));
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so [r, g, b] is opaque. The channels are collected here first, which
        // leaves v untouched if a later one turns out to be bad.
        float f[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                c.Error("expected a colour of numbers 0 to 1, got " + Describe(j));
                return;
            }
            f[i] = j[i].get<float>();
            if (f[i] < 0 || f[i] > 1) {
                c.Error("value out of range: colour channels are 0 to 1, got " + Describe(j));
                return;
            }
        }
        v = Color(f[0], f[1], f[2], f[3]);
        return;
    }
    c.Error("expected a colour \"#rrggbb\" or [r, g, b, a], got " + Describe(j));
}
Json FieldCodec<Color>::Write(const Color& v, SaveContext&) { return {v.r, v.g, v.b, v.a}; }

// ---------------------------------------------------------------------------------------------
// Helpers the templates call.

std::vector<std::string> gs::SplitNames(const char* names) {
    // Blanks are dropped wherever they occur, so "A = 1, B" gives "A=1" and "B". A trailing comma
    // adds no entry, but two commas in a row do add an empty one, which keeps later positions in
    // step.
    std::vector<std::string> out;
    std::string cur;
    for (const char* p = names; *p; ++p) {
        if (*p == ',') {
            out.push_back(cur);
            cur.clear();
        } else if (*p != ' ' && *p != '\t' && *p != '\n') {
            cur += *p;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Pairs names with values by position and stops at the shorter list. With "Idle, Run = 4" and
// values {placeholder, 0, 4} the result is (Idle, 0) and (Run, 4). The values must hold at least
// the placeholder, as it is stepped over before the first check.
EnumNameList gs::MakeEnumNames(const char* names, std::initializer_list<int> values) {
    auto n = SplitNames(names);
    EnumNameList out;
    auto it = values.begin();
    ++it;   // the macro's leading placeholder
    for (size_t i = 0; i < n.size() && it != values.end(); ++i, ++it) {
        std::string name = n[i];
        if (auto eq = name.find('='); eq != std::string::npos) name = name.substr(0, eq);
        out.emplace_back(name, *it);
    }
    return out;
}

void gs::ReadEnum(int& out, const Json& j, LoadContext& c, const EnumNameList* names) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                                   : (j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                      j.get<int64_t>() > std::numeric_limits<int>::max())) {
            c.Error("value out of range: " + Describe(j) + " is not one of the enumeration's values");
            return;
        }
        int v = static_cast<int>(j.get<int64_t>());
        // With a name table the number must equal a listed value, so 3 is refused when the names
        // stand for 1 and 2. Without a table, whatever fits an int is taken.
        if (names) {
            bool known = false;
            for (auto& [n, x] : *names) known = known || x == v;
            if (!known) {
                c.Error("value out of range: " + std::to_string(v) + " is not one of the enumeration's values");
                return;
            }
        }
        out = v;
        return;
    }
    if (j.is_string() && names) {
        auto s = j.get<std::string>();
        for (auto& [n, x] : *names)
            if (n == s) {
                out = x;
                return;
            }
        std::string list;
        for (auto& [n, x] : *names) list += (list.empty() ? "" : ", ") + n;
        c.Error("\"" + s + "\" is not one of: " + list);
        return;
    }
    c.Error(std::string("expected ") + (names ? "a name or a number" : "a number") + ", got " + Describe(j));
}

Json gs::WriteEnum(int v, const EnumNameList* names) {
    // If two names share a value, the one listed first is written. A value with no name is written
    // as a number.
    if (names)
        for (auto& [n, x] : *names)
            if (x == v) return n;
    return v;
}

void gs::ReadRef(Handle& h, const Json& j, LoadContext& c, Object* (*pick)(GameObject&), const char* expected) {
    // Cleared before the checks, so null, an empty text or a bad value leaves an empty handle, not
    // the reference that was there before.
    h = {};
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (j.is_object() && j.contains("$handle")) {
        // A copy of a live object keeps its references to objects outside the copy.
        auto& pair = j["$handle"];
        // Both parts must fit 32 bits, since a larger number would be cut down and could name a
        // different object.
        auto isPart = [](const Json& v) { return v.is_number_unsigned() && v.get<uint64_t>() <= UINT32_MAX; };
        if (!pair.is_array() || pair.size() != 2 || !isPart(pair[0]) || !isPart(pair[1])) {
            c.Error("expected a handle {\"$handle\": [slot, generation]}, got " + Describe(j));
            return;
        }
        // Taken over as it is: nothing here checks that the object still exists or is of the kind
        // that pick would return.
        h = {pair[0].get<uint32_t>(), pair[1].get<uint32_t>()};
        return;
    }
    if (!j.is_string()) {
        c.Error("expected a reference path such as \"Player/Camera\", got " + Describe(j));
        return;
    }
    // The named object may not be built yet, so the path is queued for ResolveRefs. The entry
    // holds the address of h, so the field must not move or be destroyed before then. The location
    // is captured now because the context will have moved on.
    c.refs.push_back({&h, j.get<std::string>(), pick, expected, c.Where(), {}});
}

// A reference to a component is written as its game object; which component was meant is left to
// pick when the path is read again. An object that no longer resolves becomes null.
Json gs::WriteRef(Handle h, SaveContext& c) {
    Object* o = Object::Resolve(h);
    if (!o) return nullptr;
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go)
        if (auto* comp = dynamic_cast<Component*>(o)) go = &comp->gameObject();
    if (!go) return nullptr;
    if (c.root) {
        const Transform& root = c.root->transform();
        if (go->transform().IsChildOf(root)) {
            if (go == c.root) return ".";
            // Builds the path from the target upwards and leaves out the root's own name, because
            // the reader searches from the root: Hand under Arm under the root becomes "Arm/Hand".
            std::string p = go->name;
            for (const Transform* t = go->transform().parent(); t && t != &root; t = t->parent())
                p = t->gameObject().name + "/" + p;
            return p;
        }
    }
    if (c.dumpMode) return "/" + go->Path();
    // The target lies outside the saved tree, so no relative path can name it. The handle has
    // meaning just while this process runs, which is enough for copying a live object.
    return Json{{"$handle", {h.slot, h.generation}}};
}

// Checks just that the value is a text; whether such a file exists is not looked at here. On
// failure the error is recorded and an empty path returned.
std::string gs::ReadAssetPath(const Json& j, LoadContext& c) {
    if (!j.is_string()) {
        c.Error("expected a content path such as \"prefabs/enemies/walker.json\", got " + Describe(j));
        return {};
    }
    return j.get<std::string>();
}
