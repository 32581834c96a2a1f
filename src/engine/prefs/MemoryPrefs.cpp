// A stand-in for the preferences store until the SQLite-backed one is linked: values live in
// memory, one set per save folder (EngineSettings::dataDir), for the length of the process.
// Every definition is weak, so the real store's definitions replace these at link time.
#include <map>
#include <string>
#include <variant>

#include "engine/core/Engine.h"
#include "platform/Prefs.h"

namespace {
using Value = std::variant<int, float, std::string>;
std::map<std::string, Value, std::less<>>& Store() {
    static std::map<std::string, std::map<std::string, Value, std::less<>>> folders;
    std::string dir = Engine::HasCurrent() ? Engine::Current().settings().dataDir : std::string();
    return folders[dir];
}
template <class T>
T Get(std::string_view key, T def) {
    auto& s = Store();
    auto it = s.find(key);
    if (it == s.end()) return def;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;
}
} // namespace

__attribute__((weak)) int Prefs::GetInt(std::string_view key, int d) { return Get<int>(key, d); }
__attribute__((weak)) float Prefs::GetFloat(std::string_view key, float d) { return Get<float>(key, d); }
__attribute__((weak)) std::string Prefs::GetString(std::string_view key, std::string_view d) {
    return Get<std::string>(key, std::string(d));
}
__attribute__((weak)) bool Prefs::HasKey(std::string_view key) { return Store().count(key) > 0; }
__attribute__((weak)) void Prefs::SetInt(std::string_view key, int v) { Store()[std::string(key)] = v; }
__attribute__((weak)) void Prefs::SetFloat(std::string_view key, float v) { Store()[std::string(key)] = v; }
__attribute__((weak)) void Prefs::SetString(std::string_view key, std::string_view v) {
    Store()[std::string(key)] = std::string(v);
}
__attribute__((weak)) void Prefs::Save() {}
