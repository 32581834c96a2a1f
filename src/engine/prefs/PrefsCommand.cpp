/*
 * Runs one preferences command from its words: it picks the command, checks a new value, finds the
 * save folder, opens a PrefsStore there and then prints or changes entries. The store lives only
 * for the call, so a change has to be flushed before returning for its result to reach the exit
 * code. Results go to `out` and complaints to `err`, which keeps piped output free of messages.
 */
#include "engine/prefs/PrefsCommand.h"

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"

namespace {
constexpr int kOk = 0, kFailed = 1, kUsage = 2;

int Usage(std::ostream& err) {
    err << "usage: prefs list | prefs get KEY | prefs set KEY int|float|string VALUE\n";
    return kUsage;
}
} // namespace

int RunPrefsCommand(const std::string& dataDir, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err, const PrefsKeyType& keyType) {
    if (args.empty()) return Usage(err);
    const std::string& command = args[0];
    // Exact word counts: a stray extra word, as in "get KEY x", matches none of the three and ends
    // in the usage text.
    const bool list = command == "list" && args.size() == 1;
    const bool get = command == "get" && args.size() == 2;
    const bool set = command == "set" && args.size() == 4;
    if (!list && !get && !set) return Usage(err);

    // Check the value before touching the disk, so a typo creates nothing.
    std::optional<PrefsValue> value;
    if (set) {
        auto type = ParsePrefsType(args[2]);
        if (!type) {
            err << "prefs: unknown type '" << args[2] << "' (use int, float or string)\n";
            return kUsage;
        }
        // An empty `keyType` or a key it does not know gives nullopt, and then any type is
        // accepted.
        if (auto wanted = keyType ? keyType(args[1]) : std::nullopt; wanted && *wanted != *type) {
            err << "prefs: the game reads '" << args[1] << "' as " << TypeName(*wanted) << "; a " << TypeName(*type)
                << " value would be ignored (use: prefs set " << args[1] << " " << TypeName(*wanted) << " VALUE)\n";
            return kUsage;
        }
        std::string error;
        value = ParsePrefsValue(*type, args[3], error);
        if (!value) {
            err << "prefs: " << error << "\n";
            return kUsage;
        }
    }

    const std::string dir = ResolveDataDir(dataDir);
    if (dir.empty()) {
        err << "prefs: no save folder is known; pass --data-dir or set GRAVESHIFT_DATA_DIR\n";
        return kFailed;
    }
    auto store = PrefsStore::Open(PrefsFilePath(dir));

    if (list) {
        for (const auto& e : store->List())
            out << e.key << '\t' << TypeName(TypeOf(e.value)) << '\t' << FormatPrefsValue(e.value) << '\n';
        return kOk;
    }
    if (get) {
        auto found = store->Find(args[1]);
        if (!found) {
            err << "prefs: no key '" << args[1] << "' in " << store->path() << "\n";
            return kFailed;
        }
        out << FormatPrefsValue(*found) << '\n';
        return kOk;
    }
    // A store that fell back to memory would accept the Set, and its Flush returns true because
    // nothing is marked dirty, so without this test the command would exit 0.
    if (!store->IsOnDisk()) {
        err << "prefs: " << store->path() << " cannot be written (see the warning above); nothing was saved\n";
        return kFailed;
    }
    store->Set(args[1], std::move(*value));
    // Flushed here because the destructor's own flush drops its result. Setting the value already
    // stored marks nothing dirty and also succeeds.
    if (!store->Flush()) {
        err << "prefs: saving to " << store->path() << " failed; nothing was saved\n";
        return kFailed;
    }
    return kOk;
}
