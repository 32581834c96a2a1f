#pragma once
// The preferences store: typed integer, float and text values by key, kept on disk.
// Every write is visible to the next read at once; Save() makes all writes durable now.
// Unsaved writes are also made durable at a normal quit, when the app goes to the background,
// and at least every 2 s of play.
#include <string>
#include <string_view>

class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void Save();
};
