/*
 * Converts preference values to text and back, and compares them. Parsing reports failure through
 * an empty optional and an error text, not by exceptions. TypeName() is the single source of the
 * type names, and ParsePrefsType() searches it, so both directions agree.
 */
#include "engine/prefs/PrefsValue.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <type_traits>

// A string has variant index 2, which is PrefsType::String. Reordering one list without the other
// would mislabel every value.
PrefsType TypeOf(const PrefsValue& value) { return static_cast<PrefsType>(value.index()); }

const char* TypeName(PrefsType type) {
    switch (type) {
        case PrefsType::Int: return "int";
        case PrefsType::Float: return "float";
        case PrefsType::String: return "string";
    }
    return "?";
}

// The match is exact, so "Int" gives nullopt.
std::optional<PrefsType> ParsePrefsType(std::string_view name) {
    for (PrefsType t : {PrefsType::Int, PrefsType::Float, PrefsType::String})
        if (name == TypeName(t)) return t;
    return std::nullopt;
}

std::string FormatPrefsValue(const PrefsValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) {
        char buf[64];
        auto result = std::to_chars(buf, buf + sizeof buf, *f);
        // to_chars writes no terminating zero, so the end comes from result.ptr.
        return std::string(buf, result.ptr);
    }
    return std::get<std::string>(value);
}

namespace {
template <class T>
std::optional<T> ParseNumber(std::string_view text, std::string& error, const char* typeName) {
    T v{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) {
        error = "'" + std::string(text) + "' is out of range for " + typeName +
                (std::is_integral_v<T> ? " (32-bit signed)" : "");
        return std::nullopt;
    }
    // "12abc" parses as 12 but stops at the 'a', which the pointer test catches. Leading spaces
    // and a leading '+' fail too, since from_chars accepts neither.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) {
        error = "'" + std::string(text) + "' is not a valid " + typeName;
        return std::nullopt;
    }
    return v;
}
} // namespace

std::optional<PrefsValue> ParsePrefsValue(PrefsType type, std::string_view text, std::string& error) {
    switch (type) {
        case PrefsType::Int:
            if (auto v = ParseNumber<int32_t>(text, error, "int")) return PrefsValue(*v);
            return std::nullopt;
        case PrefsType::Float:
            // from_chars also reads "nan" and "inf"; infinity passes, NaN is turned down below.
            if (auto v = ParseNumber<float>(text, error, "float")) {
                // SQLite turns NaN into NULL, so it could never be read back.
                if (std::isnan(*v)) {
                    error = "NaN cannot be stored as a float";
                    return std::nullopt;
                }
                return PrefsValue(*v);
            }
            return std::nullopt;
        // Any text is a valid string, the empty one included.
        case PrefsType::String: return PrefsValue(std::string(text));
    }
    return std::nullopt;
}

bool SamePrefsValue(const PrefsValue& a, const PrefsValue& b) {
    // Int 1 and float 1 are different values.
    if (a.index() != b.index()) return false;
    // PrefsStore::Set() skips equal values, so with == a change from 0 to -0 would never be saved.
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}
