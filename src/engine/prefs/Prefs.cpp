/*
 * Forwards the Prefs calls to whatever store PrefsStore::Current() returns at that moment, keeping
 * no reference or value between calls.
 */
#include "platform/Prefs.h"

#include "engine/prefs/PrefsStore.h"

int Prefs::GetInt(std::string_view key, int defaultValue) { return PrefsStore::Current().GetInt(key, defaultValue); }

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return PrefsStore::Current().GetFloat(key, defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return PrefsStore::Current().GetString(key, defaultValue);
}

bool Prefs::HasKey(std::string_view key) { return PrefsStore::Current().HasKey(key); }
void Prefs::SetInt(std::string_view key, int value) { PrefsStore::Current().SetInt(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { PrefsStore::Current().SetFloat(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { PrefsStore::Current().SetString(key, value); }
// Save returns nothing, so code that must know whether the write succeeded has to test Flush on
// the store, as RunPrefsCommand does.
void Prefs::Save() { PrefsStore::Current().Flush(); }
