#pragma once
// Where the player's save folder is. Kept apart from the store so the command-line tool and the
// app's startup resolve the folder the same way.
#include <string>

// The save folder: `flagValue` (the --data-dir flag) when non-empty, else $GRAVESHIFT_DATA_DIR,
// else $XDG_DATA_HOME/graveshift (XDG_DATA_HOME only counts when absolute), else
// $HOME/.local/share/graveshift (HOME from the password database when unset). Empty when none
// of these is known. Only resolves: the store creates the folder when it opens.
// Platforms without the XDG rules (Android, Windows, macOS) take, after the flag and the
// variable, the folder the system gives the app for its own data (SDL_GetPrefPath: on Android
// the app's internal storage, which survives updates and goes with an uninstall).
std::string ResolveDataDir(const std::string& flagValue);
#if defined(__linux__) && !defined(__ANDROID__)
inline constexpr bool kPlatformHasXdg = true;
#else
inline constexpr bool kPlatformHasXdg = false;
#endif
// The same, for a platform that has the XDG rules or not (tests take both roads on any system).
std::string ResolveDataDir(const std::string& flagValue, bool platformHasXdg);

// The preferences file inside a save folder.
std::string PrefsFilePath(const std::string& dataDir);
