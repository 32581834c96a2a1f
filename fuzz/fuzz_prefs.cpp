// Any bytes as the saved store (prefs.db) and as a value the preferences tool parses. A store
// that cannot be read is kept aside and a fresh one starts; every stored value reads back.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    static const std::string dir = [] {
        char pattern[] = "/tmp/gs-fuzz-prefs-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
    std::string_view bytes = fuzz::Bytes(data, size);
    std::ofstream(dir + "/prefs.db", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    {
        auto store = PrefsStore::Open(dir + "/prefs.db");
        for (const auto& e : store->List()) {
            (void)store->GetInt(e.key, 0);
            (void)store->GetFloat(e.key, 0);
            (void)store->GetString(e.key, "");
        }
        store->SetInt("Coins", 1);
        store->Flush();
    }
    std::string error;
    for (PrefsType t : {PrefsType::Int, PrefsType::Float, PrefsType::String}) (void)ParsePrefsValue(t, bytes, error);
    return 0;
}
