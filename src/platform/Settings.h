#pragma once
// One registry of tunable and debug settings, each with a default, a range and a line of help.
// Settings are static objects defined where they are used; the command line sets them
// (`--set name=value`) and lists them (`--help-settings`).
//
//     static Setting<float> lookSpeed("input.lookSpeed", 2.0f, 0.1f, 10.0f, "degrees per unit of look input");
#include <string>
#include <string_view>
#include <vector>

class SettingBase {
public:
    SettingBase(std::string name, std::string help);
    virtual ~SettingBase();
    SettingBase(const SettingBase&) = delete;
    SettingBase& operator=(const SettingBase&) = delete;

    const std::string& name() const { return name_; }
    const std::string& help() const { return help_; }
    // False with `error` set when the text is not a value of this setting (nothing changes then).
    virtual bool Parse(std::string_view text, std::string& error) = 0;
    virtual std::string ValueText() const = 0;
    virtual std::string DefaultText() const = 0;
    virtual std::string RangeText() const = 0;   // "1..64", "on|off", empty for free text
    virtual void Reset() = 0;

private:
    std::string name_, help_;
};

template <class T>
class Setting final : public SettingBase {
public:
    // Numbers take a range; text and switches take none.
    Setting(std::string name, T defaultValue, T minValue, T maxValue, std::string help)
        : SettingBase(std::move(name), std::move(help)), value_(defaultValue), default_(defaultValue),
          min_(minValue), max_(maxValue) {}
    Setting(std::string name, T defaultValue, std::string help)
        : SettingBase(std::move(name), std::move(help)), value_(defaultValue), default_(defaultValue),
          min_(defaultValue), max_(defaultValue), ranged_(false) {}

    const T& value() const { return value_; }
    operator const T&() const { return value_; }
    // Values outside the range are refused (and logged); returns whether it took.
    bool SetValue(const T& v);

    bool Parse(std::string_view text, std::string& error) override;
    std::string ValueText() const override;
    std::string DefaultText() const override;
    std::string RangeText() const override;
    void Reset() override { value_ = default_; }

private:
    T value_, default_, min_, max_;
    bool ranged_ = true;
};

class Settings {
public:
    // `assignment` is "name=value".
    static bool Apply(std::string_view assignment, std::string& error);
    static bool Set(std::string_view name, std::string_view value, std::string& error);
    static SettingBase* Find(std::string_view name);
    static std::vector<SettingBase*> All();   // sorted by name
    static std::string HelpText();
    static void ResetAll();
};

extern template class Setting<bool>;
extern template class Setting<int>;
extern template class Setting<float>;
extern template class Setting<std::string>;
