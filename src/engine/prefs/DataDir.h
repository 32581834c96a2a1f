#pragma once
// Where the player's save folder is. Kept apart from the store so the command-line tool and the
// app's startup resolve the folder the same way.
#include <string>

// The save folder: `flagValue` (the --data-dir flag) when non-empty, else $GRAVESHIFT_DATA_DIR,
// else $XDG_DATA_HOME/graveshift (XDG_DATA_HOME only counts when absolute), else
// $HOME/.local/share/graveshift (HOME from the password database when unset). Empty when none
// of these is known. Only resolves: the store creates the folder when it opens.
std::string ResolveDataDir(const std::string& flagValue);

// The preferences file inside a save folder.
std::string PrefsFilePath(const std::string& dataDir);
