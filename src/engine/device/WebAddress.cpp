/*
 * Decides by an allow list whether an address may be opened, and gives the reason when it may not.
 * Check goes from general to specific: length, control characters and spaces, scheme, permitted
 * characters, then the host and port through CheckHost. The first failed test sets the reason and
 * ends the check. Printable is independent of this and turns arbitrary bytes into log text.
 */
#include "engine/device/WebAddress.h"

#include <cctype>
#include <cstdio>

namespace {
// The prefix must be given in lower case, since the other side alone is folded.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// RFC 3986's characters, less ' and $ (shell quoting and expansion); \ " ` < > { } | ^ are
// not URL characters in the first place.
bool IsAllowed(unsigned char c) {
    if (std::isalnum(c)) return true;
    switch (c) {
        case '-': case '.': case '_': case '~':                                  // unreserved
        case ':': case '/': case '?': case '#': case '[': case ']': case '@':    // gen-delims
        case '!': case '&': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
        case '%':
            return true;
        default: return false;
    }
}

// Takes the part between the scheme and the first /, ? or #, and splits it into a host and an
// optional port.
bool CheckHost(std::string_view authority, std::string& reason) {
    // Text before an @ is a user name, which a reader could take for the host.
    if (authority.find('@') != std::string_view::npos) {
        reason = "addresses with a user name are not opened";
        return false;
    }
    std::string_view host = authority, port;
    // An IPv6 address contains colons itself, so the port's colon is looked for after the closing
    // bracket.
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            reason = "unclosed [ in the host";
            return false;
        }
        host = authority.substr(0, close + 1);
        // Looks at the text between the brackets. This is a character test, not a full parse of
        // the address; an empty pair passes here and is caught by the "[]" test below.
        for (char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
                reason = "the host is not an IPv6 address";
                return false;
            }
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') {
                reason = "unexpected text after the host";
                return false;
            }
            port = rest.substr(1);
            if (port.empty()) {
                reason = "empty port";
                return false;
            }
        }
    } else {
        // Splits at the first colon. A second one ends up in the port and fails the digit test
        // there: "host:1:2" has the port "1:2".
        size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) {
                reason = "empty port";
                return false;
            }
        }
        for (char c : host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') {
                reason = std::string("character '") + c + "' is not allowed in a host name";
                return false;
            }
    }
    // Also catches an address that has a port but no host, such as ":80".
    if (host.empty() || host == "[]") {
        reason = "no host";
        return false;
    }
    if (!port.empty()) {
        // Five digits keep p at 99999 or less, so the sum below cannot overflow. Leading zeros
        // count toward the length: "00080" is port 80, "000080" is refused.
        if (port.size() > 5) {
            reason = "port out of range";
            return false;
        }
        int p = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                reason = "the port is not a number";
                return false;
            }
            p = p * 10 + (c - '0');
        }
        if (p < 1 || p > 65535) {
            reason = "port out of range";
            return false;
        }
    }
    return true;
}
} // namespace

bool WebAddress::Check(std::string_view url, std::string& reason) {
    if (url.empty()) {
        reason = "empty address";
        return false;
    }
    if (url.size() > kMaxLength) {
        reason = "longer than " + std::to_string(kMaxLength) + " bytes";
        return false;
    }
    // Runs before the scheme test so that a leading space or stray control character is named as
    // such, not reported as a wrong scheme.
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c == 0x7f) {
            reason = "control character at position " + std::to_string(i);
            return false;
        }
        if (c == ' ') {
            reason = "space at position " + std::to_string(i);
            return false;
        }
    }
    // Number of characters up to and including the two slashes, where the host begins.
    size_t schemeLength;
    if (StartsWithNoCase(url, "https://")) schemeLength = 8;
    else if (StartsWithNoCase(url, "http://")) schemeLength = 7;
    else {
        reason = "only http:// and https:// addresses are opened";
        return false;
    }
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!IsAllowed(c)) {
            // A byte outside ASCII is described by its position alone, which keeps the reason
            // printable; other characters are quoted.
            reason = c >= 0x80 ? "non-ASCII byte at position " + std::to_string(i)
                               : std::string("character '") + static_cast<char>(c) + "' at position " +
                                     std::to_string(i) + " is not allowed (percent-encode it)";
            return false;
        }
    }
    std::string_view rest = url.substr(schemeLength);
    // With no /, ? or # the search gives npos and substr takes the whole rest. If one of them
    // follows the scheme directly, the host is empty and CheckHost refuses it.
    return CheckHost(rest.substr(0, rest.find_first_of("/?#")), reason);
}

std::string WebAddress::Printable(std::string_view url) {
    std::string out;
    // The limit counts input bytes. An escaped byte takes four characters, so the text can reach
    // 800 before the dots. The unsigned type keeps bytes from 0x80 up positive for the comparison
    // and for %02X.
    for (unsigned char c : url.substr(0, 200)) {
        if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > 200) out += "...";
    return out;
}
