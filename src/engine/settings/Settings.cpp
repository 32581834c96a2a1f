/*
 * Keeps named settings in one registry and converts their values from and to text. A setting
 * enters the registry when constructed and leaves it when destroyed; Apply splits an assignment,
 * Set finds the setting, and its own Parse converts, checks and stores. A refused value leaves the
 * old one in place.
 */
#include "platform/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/Debug.h"

namespace {
// The map is built on first use, so settings that are globals in other files can register during
// start-up in any order. std::less<> allows a lookup by string_view without building a string.
std::map<std::string, SettingBase*, std::less<>>& Registry() {
    static std::map<std::string, SettingBase*, std::less<>> r;
    return r;
}

template <class T>
std::string NumberText(T v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
} // namespace

SettingBase::SettingBase(std::string name, std::string help) : name_(std::move(name)), help_(std::move(help)) {
    auto& r = Registry();
    if (r.count(name_)) Debug::LogError("setting \"" + name_ + "\" is defined twice");
    r[name_] = this;
}

SettingBase::~SettingBase() {
    auto& r = Registry();
    // After a duplicate definition the name belongs to the later setting, so the earlier one must
    // not remove that entry when it is destroyed.
    if (auto it = r.find(name_); it != r.end() && it->second == this) r.erase(it);
}

template <class T>
bool Setting<T>::SetValue(const T& v) {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        // bool counts as arithmetic in C++, so it is excluded by name.
        if (ranged_ && (v < min_ || v > max_)) {
            Debug::LogWarning("setting " + name() + ": " + NumberText(v) + " is outside " + RangeText() + ", kept " +
                              ValueText());
            return false;
        }
    }
    value_ = v;
    return true;
}

template <class T>
bool Setting<T>::Parse(std::string_view text, std::string& error) {
    if constexpr (std::is_same_v<T, bool>) {
        if (text == "on" || text == "true" || text == "1") return SetValue(true), true;
        if (text == "off" || text == "false" || text == "0") return SetValue(false), true;
        error = name() + " takes on or off, got \"" + std::string(text) + "\"";
        return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        value_ = std::string(text);
        return true;
    } else {
        T v{};
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be used up: "12abc" converts to 12 but stops at the "a", and is
        // refused.
        if (ec != std::errc() || p != text.data() + text.size() || text.empty()) {
            error = name() + " takes a number, got \"" + std::string(text) + "\"";
            return false;
        }
        if constexpr (std::is_floating_point_v<T>) {
            // from_chars accepts "inf" and "nan", and a NaN would pass the range test below
            // because both of its comparisons are false.
            if (!std::isfinite(v)) {
                error = name() + " takes a finite number, got \"" + std::string(text) + "\"";
                return false;
            }
        }
        if (ranged_ && (v < min_ || v > max_)) {
            error = name() + " is " + RangeText() + ", got " + std::string(text);
            return false;
        }
        value_ = v;
        return true;
    }
}

template <class T>
std::string Setting<T>::ValueText() const {
    if constexpr (std::is_same_v<T, bool>) return value_ ? "on" : "off";
    else if constexpr (std::is_same_v<T, std::string>) return value_;
    else return NumberText(value_);
}

template <class T>
std::string Setting<T>::DefaultText() const {
    if constexpr (std::is_same_v<T, bool>) return default_ ? "on" : "off";
    else if constexpr (std::is_same_v<T, std::string>) return default_;
    else return NumberText(default_);
}

template <class T>
std::string Setting<T>::RangeText() const {
    if constexpr (std::is_same_v<T, bool>) return "on|off";
    else if constexpr (std::is_same_v<T, std::string>) return "";
    else return ranged_ ? NumberText(min_) + ".." + NumberText(max_) : "";
}

// The template bodies live in this source file, so other files can link against these four types
// alone.
template class Setting<bool>;
template class Setting<int>;
template class Setting<float>;
template class Setting<std::string>;

bool Settings::Apply(std::string_view assignment, std::string& error) {
    auto eq = assignment.find('=');
    // The first "=" splits, so "a=b=c" sets a to "b=c". An empty name is refused here, while an
    // empty value goes on to Parse, where a string setting takes it and a number setting does not.
    if (eq == std::string_view::npos || eq == 0) {
        error = "a setting is given as name=value, got \"" + std::string(assignment) + "\"";
        return false;
    }
    return Set(assignment.substr(0, eq), assignment.substr(eq + 1), error);
}

bool Settings::Set(std::string_view name, std::string_view value, std::string& error) {
    auto* s = Find(name);
    if (!s) {
        error = "no setting is named \"" + std::string(name) + "\" (see --help-settings)";
        return false;
    }
    return s->Parse(value, error);
}

SettingBase* Settings::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::vector<SettingBase*> Settings::All() {
    std::vector<SettingBase*> out;
    // The map is ordered by name, so the help text comes out sorted.
    for (auto& [k, v] : Registry()) out.push_back(v);
    return out;
}

std::string Settings::HelpText() {
    std::string out;
    for (auto* s : All()) {
        out += s->name() + " = " + s->ValueText();
        std::string range = s->RangeText();
        if (!range.empty()) out += "  [" + range + "]";
        out += "  (default " + s->DefaultText() + ")\n    " + s->help() + "\n";
    }
    return out;
}

void Settings::ResetAll() {
    for (auto* s : All()) s->Reset();
}
