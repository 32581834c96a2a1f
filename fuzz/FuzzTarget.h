#pragma once
// A fuzz target: LLVMFuzzerTestOneInput gets any bytes at all and must never crash, hang or let
// an exception out; refusing the input (with its message) is the expected answer. Each target
// is one program, linked either with libFuzzer (scripts/fuzz, clang, coverage-guided, under
// ASan and UBSan) or with FuzzDriver.cpp (the short runs that ctest starts, any compiler).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Content folders of the target's own under /tmp, where an input is written for the loaders
// that read files. Loaded assets are kept per folder, so every input goes to the other of two
// folders and is read afresh.
class FuzzContent {
public:
    FuzzContent();
    ~FuzzContent();
    // Writes `bytes` at the content path `path` of the next folder and makes it the content root.
    void Put(const std::string& path, std::string_view bytes);
    // Another file in the folder Put last chose.
    void Add(const std::string& path, std::string_view bytes) const;
    const std::string& root() const { return roots_[current_]; }

private:
    std::string base_;
    std::string roots_[2];
    int current_ = 1;
};

// Quiet logs and the null audio device for every target, once.
void Setup();

} // namespace fuzz
