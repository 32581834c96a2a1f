/*
 * Checks and reads fields of parsed JSON, reporting a bad value with the file and the path to the
 * field. The readers share a stack of path segments, which Scope extends for the field at hand,
 * and one error text that Fail fills. Each reader returns false on a wrong type, so a caller can
 * stop at the first failure.
 */
#include "engine/anim/AnimJsonReader.h"

#include "engine/content/ContentFiles.h"

// Joins the segments with dots, except before one that starts with a bracket: "states", "[2]",
// "speed" gives "states[2].speed".
std::string AnimJsonReader::FieldPath() const {
    std::string f;
    for (auto& s : stack_) {
        if (!f.empty() && s.front() != '[') f += ".";
        f += s;
    }
    return f;
}

// Keeps the first error only; later calls leave it alone. The constant false lets callers write
// return Fail(...).
bool AnimJsonReader::Fail(const std::string& message) {
    if (error_.empty()) {
        std::string field = FieldPath();
        error_ = file_ + ": " + (field.empty() ? "" : field + ": ") + message;
    }
    return false;
}

std::string AnimJsonReader::Describe(const Json& j) {
    std::string d = j.dump();
    // 61 characters or more become 57 plus the dots, so the result never exceeds 60.
    if (d.size() > 60) d = d.substr(0, 57) + "...";
    return d;
}

bool AnimJsonReader::CheckObject(const Json& j, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) return Fail("expected an object, got " + Describe(j));
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (auto a : allowed) known = known || a == key;
        if (!known) {
            std::string list;
            for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            // Puts the unknown key itself at the end of the reported path.
            Scope s(*this, key);
            return Fail("unknown field (known here: " + list + ")");
        }
    }
    return true;
}

// An absent key is no error and leaves `out` as it was, so the caller's default stands; a present
// null fails.
bool AnimJsonReader::Number(const Json& obj, const char* key, float& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    Scope s(*this, key);
    if (!it->is_number()) return Fail("expected a number, got " + Describe(*it));
    out = it->get<float>();
    return true;
}

bool AnimJsonReader::Integer(const Json& obj, const char* key, int& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    Scope s(*this, key);
    // A number written as 3.0 is refused too, since the parser stores it as floating point.
    if (!it->is_number_integer()) return Fail("expected a whole number, got " + Describe(*it));
    out = it->get<int>();
    return true;
}

bool AnimJsonReader::Boolean(const Json& obj, const char* key, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    Scope s(*this, key);
    if (!it->is_boolean()) return Fail("expected true or false, got " + Describe(*it));
    out = it->get<bool>();
    return true;
}

bool AnimJsonReader::Text(const Json& obj, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    Scope s(*this, key);
    if (!it->is_string()) return Fail("expected a text, got " + Describe(*it));
    out = it->get<std::string>();
    return true;
}

// The length must match exactly. When an element is not a number, those before it are already in
// `out`.
bool AnimJsonReader::Numbers(const Json& j, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        return Fail("expected a list of " + std::to_string(n) + " numbers, got " + Describe(j));
    for (int i = 0; i < n; ++i) {
        const Json& v = j[static_cast<size_t>(i)];
        if (!v.is_number()) return Fail("expected a list of " + std::to_string(n) + " numbers, got " + Describe(j));
        out[i] = v.get<float>();
    }
    return true;
}

bool AnimJsonReader::ParseText(const std::string& text, const std::string& file, Json& out, std::string& error) {
    return ContentFiles::ParseJson(text, file, out, error);
}

std::string AnimJsonReader::TypeName(AnimatorControllerParameterType type) {
    return gs::WriteEnum(static_cast<int>(type), gs::EnumNamesOf<AnimatorControllerParameterType>()).get<std::string>();
}
