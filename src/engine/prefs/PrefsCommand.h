#pragma once
// `graveshift prefs ...`: look at and change the player's preferences from a shell.
//   list                      every key, sorted: KEY<TAB>TYPE<TAB>VALUE
//   get KEY                   the value; exit 1 when the key is absent
//   set KEY int|float|string VALUE
//                             stores and saves; exit 2 when VALUE does not parse as TYPE
//                             or the game reads KEY as another type
// Exit 2 also for a wrong command line, 1 when the store cannot be used.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/PrefsValue.h"

// The type the game reads a key as, when it knows the key; a value of another type would be
// read as absent, so `set` refuses it (exit 2).
using PrefsKeyType = std::function<std::optional<PrefsType>(const std::string& key)>;

// `dataDir` is the --data-dir value (empty: resolved the usual way); `args` follow "prefs".
int RunPrefsCommand(const std::string& dataDir, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err, const PrefsKeyType& keyType = {});
