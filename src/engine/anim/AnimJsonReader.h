#pragma once
// Strict reading of animation files: every key is known, every value has its type, and the first
// fault is kept as "<file>: <field>: <message>", the field written as "states[1].transitions[0].to".
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Fields.h"
#include "platform/Animation.h"
#include "platform/Math.h"

class AnimJsonReader {
public:
    explicit AnimJsonReader(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Records a fault at the current field (the first fault wins). Returns false for chaining.
    bool Fail(const std::string& message);
    std::string FieldPath() const;

    // Enters a field or a list entry for the messages of what is read inside.
    struct Scope {
        AnimJsonReader& r;
        Scope(AnimJsonReader& reader, std::string name) : r(reader) { r.stack_.push_back(std::move(name)); }
        Scope(AnimJsonReader& reader, size_t index) : r(reader) { r.stack_.push_back("[" + std::to_string(index) + "]"); }
        ~Scope() { r.stack_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // The value must be an object whose keys are all in `allowed`.
    bool CheckObject(const Json& j, std::initializer_list<std::string_view> allowed);
    // Optional members: absent leaves `out` as it is; present with a wrong type is a fault.
    bool Number(const Json& obj, const char* key, float& out);
    bool Integer(const Json& obj, const char* key, int& out);
    bool Boolean(const Json& obj, const char* key, bool& out);
    bool Text(const Json& obj, const char* key, std::string& out);
    // `n` numbers in a list, read from the current field's value.
    bool Numbers(const Json& j, float* out, int n);

    static std::string Describe(const Json& j);
    // Parses JSON text with comments; on failure `error` names `file`.
    static bool ParseText(const std::string& text, const std::string& file, Json& out, std::string& error);
    // The data name of a parameter type ("Trigger").
    static std::string TypeName(AnimatorControllerParameterType type);

private:
    std::string file_;
    std::string error_;
    std::vector<std::string> stack_;
};
