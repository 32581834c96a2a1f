#pragma once
// The three kinds of value a preference holds, and their text form for the command-line tool
// and the log. The variant's index order is PrefsType's order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

using PrefsValue = std::variant<int32_t, float, std::string>;

enum class PrefsType { Int, Float, String };

struct PrefsEntry {
    std::string key;
    PrefsValue value;
};

PrefsType TypeOf(const PrefsValue& value);
const char* TypeName(PrefsType type);                        // "int", "float", "string"
std::optional<PrefsType> ParsePrefsType(std::string_view name);

// Floats use the shortest text that reads back to the same bits.
std::string FormatPrefsValue(const PrefsValue& value);

// Reads `text` as a value of `type`: the whole text must be the number, ints must fit 32 bits,
// floats must be in range and not NaN. nullopt with `error` set otherwise.
std::optional<PrefsValue> ParsePrefsValue(PrefsType type, std::string_view text, std::string& error);

// Same type and same value; floats compare by bits so -0 and 0 stay distinct.
bool SamePrefsValue(const PrefsValue& a, const PrefsValue& b);
