#pragma once
// Which web addresses the game may hand to the system's browser. Only plain http and https
// addresses to a named host pass: no other scheme (file:, javascript:, intent:, ...), no user
// names, no spaces or control characters, and none of the characters a shell or a desktop
// launcher could read as code (quotes, $, `, \). A legitimate address can always percent-encode
// them.
#include <string>
#include <string_view>

class WebAddress {
public:
    static constexpr size_t kMaxLength = 2048;   // longest address opened [bytes]

    // True when `url` may be opened; otherwise `reason` says why not.
    static bool Check(std::string_view url, std::string& reason);
    // The address made safe to print in a log line: control and non-ASCII bytes as \xHH, cut
    // to 200 bytes.
    static std::string Printable(std::string_view url);
};
