// A small stand-in for libFuzzer's main, for builds without clang: it reads the seed corpus,
// mutates seeds at random (bit flips, bytes, cuts, copies, and tokens that break readers: huge
// numbers, deep brackets, wrong types) and feeds each result to the target. No coverage
// guidance: it is the short run ctest starts, not a replacement for scripts/fuzz.
//
//   fuzz_X [-runs=N] [-seed=S] [-max_len=L] CORPUS_DIR_OR_FILE...
//
// A crash leaves the input that caused it as ./crash-<target>-<run> and exits non-zero.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace {

// Global, as a signal handler gets nothing but the signal number. main fills it before each call
// of the target, so the handler saves the input that was running.
std::vector<uint8_t> current;        // the input being run, for the crash handler
// Formatted by main ahead of each run, because snprintf is not async-signal-safe and the handler
// can only use a name that is ready. A longer name is cut to 511 characters.
char crashPath[512] = "crash-input";

void OnCrash(int sig) {
    // Only async-signal-safe calls here.
    int fd = open(crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        ssize_t ignored = write(fd, current.data(), current.size());
        (void)ignored;
        close(fd);
    }
    const char msg[] = "\nfuzz: the target crashed; the input is in ";
    // sizeof counts the closing NUL, so one less is written.
    ssize_t ignored = write(2, msg, sizeof msg - 1);
    ignored = write(2, crashPath, strlen(crashPath));
    ignored = write(2, "\n", 1);
    (void)ignored;
    // The default action goes back before the signal is raised again, so the process dies by that
    // same signal and its parent sees a crash. With this handler still set, raising would only
    // enter it again.
    signal(sig, SIG_DFL);
    raise(sig);
}

// Mutate measures these with strlen, so a new token with a NUL inside would be cut there. The lone
// NUL at the end has a case of its own.
const char* const kTokens[] = {
    "1e999", "-1e999", "2147483647", "-2147483648", "4294967296", "1e38", "nan", "NaN", "-0", "0.0000001",
    "null", "true", "false", "\"\"", "\"x\"", "[]", "{}", "[[[[[[[[[[[[[[[[", "{\"a\":{\"a\":{\"a\":",
    "\"type\"", "\"name\"", "\"children\"", "\"components\"", "\"prefab\"", ",", ":", "\"", "\\", "\n",
    "/*", "//", "\xff\xfe", "../", "/etc/passwd", "%s%n", " end", " frames\n", "\0",
};

// Makes 1 to 6 random changes in place. On empty input only the byte and token insertions act, and
// those let an empty seed grow.
void Mutate(std::vector<uint8_t>& d, std::mt19937& rng, size_t maxLen) {
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    int count = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < count; ++i) {
        switch (rng() % 7) {
            case 0:
                if (!d.empty()) d[pick(d.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
                break;
            case 1:
                if (!d.empty()) d[pick(d.size())] = static_cast<uint8_t>(rng());
                break;
            case 2: d.insert(d.begin() + static_cast<long>(pick(d.size() + 1)), static_cast<uint8_t>(rng())); break;
            case 3:
                if (!d.empty()) {
                    // n runs from 1 to the smaller of 64 and the bytes left, so at + n never
                    // passes the end: with 10 bytes and at = 7, n is 1 to 3.
                    size_t at = pick(d.size()), n = 1 + pick(std::min<size_t>(d.size() - at, 64));
                    d.erase(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at + n));
                }
                break;
            case 4:
                if (!d.empty()) {
                    size_t at = pick(d.size()), n = 1 + pick(std::min<size_t>(d.size() - at, 64));
                    // Copied out first, because vector::insert may not take a range of the vector
                    // it inserts into.
                    std::vector<uint8_t> copy(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at + n));
                    d.insert(d.begin() + static_cast<long>(pick(d.size() + 1)), copy.begin(), copy.end());
                }
                break;
            // Takes both 5 and 6, so tokens come up about twice as often as each other change.
            default: {
                const char* t = kTokens[pick(std::size(kTokens))];
                // For the NUL token strlen gives 0 and nothing would go in; a length of 1 inserts
                // the zero byte.
                size_t n = *t ? std::strlen(t) : 1;
                d.insert(d.begin() + static_cast<long>(pick(d.size() + 1)), t, t + n);
                break;
            }
        }
    }
    // Insertions may pass the limit on the way, so the cut comes once, after the last change.
    if (d.size() > maxLen) d.resize(maxLen);
}

// The iterator already walks the subfolders, so the inner call gets plain files and goes no
// deeper. A path that cannot be opened adds no seed.
void AddSeeds(const std::filesystem::path& p, std::vector<std::vector<uint8_t>>& seeds) {
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
        for (auto& e : std::filesystem::recursive_directory_iterator(p, ec))
            if (e.is_regular_file()) AddSeeds(e.path(), seeds);
        return;
    }
    std::ifstream in(p, std::ios::binary);
    if (in) seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv) {
    long runs = 10000, seed = 1;
    size_t maxLen = 1 << 16;
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("-runs=", 0) == 0) runs = std::atol(a.c_str() + 6);
        else if (a.rfind("-seed=", 0) == 0) seed = std::atol(a.c_str() + 6);
        else if (a.rfind("-max_len=", 0) == 0) maxLen = static_cast<size_t>(std::atol(a.c_str() + 9));
        else if (a[0] == '-') std::fprintf(stderr, "fuzz: ignoring %s (a libFuzzer flag this driver does not take)\n", a.c_str());
        else AddSeeds(a, seeds);
    }
    // One empty seed keeps the modulo by seeds.size() below from dividing by zero.
    if (seeds.empty()) seeds.emplace_back();
    std::string name = std::filesystem::path(argv[0]).filename().string();
    // SIGABRT also covers an exception that leaves the target, since std::terminate aborts by
    // default.
    for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) signal(s, OnCrash);
    std::mt19937 rng(static_cast<uint32_t>(seed));
    // Every seed as it is first, then mutants.
    long executions = 0;
    for (auto& s : seeds) {
        current = s;
        std::snprintf(crashPath, sizeof crashPath, "crash-%s-seed-%ld", name.c_str(), executions);
        LLVMFuzzerTestOneInput(current.data(), current.size());
        ++executions;
    }
    // Seeds count towards the runs: with 40 seeds and -runs=100, 60 mutants follow. With more
    // seeds than runs, the seeds still all ran and no mutant does.
    for (; executions < runs; ++executions) {
        // A fresh copy of a seed each time, so changes do not pile up from one mutant to the next.
        current = seeds[rng() % seeds.size()];
        Mutate(current, rng, maxLen);
        std::snprintf(crashPath, sizeof crashPath, "crash-%s-%ld", name.c_str(), executions);
        LLVMFuzzerTestOneInput(current.data(), current.size());
    }
    std::printf("fuzz %s: %ld executions from %zu seeds, no crash\n", name.c_str(), executions, seeds.size());
    return 0;
}
