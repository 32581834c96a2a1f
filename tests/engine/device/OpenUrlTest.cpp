/*
 * Follows an address from the check to the opener. WebAddress::Check accepts or refuses the text
 * with a reason, and Device::OpenURL logs a refusal or passes the address on, either to a recorded
 * list or to a launched program, depending on the settings. Those settings are shared by the
 * process, so tests that change them put them back through DeviceServices::Reset.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/device/DeviceServices.h"
#include "engine/device/WebAddress.h"
#include "platform/Debug.h"
#include "platform/Device.h"
#include "platform/Time.h"

namespace {

// Covers the less usual forms that must pass: an upper-case scheme, an explicit port, a bracketed
// IPv6 host, and percent escapes, parentheses and a semicolon after the host.
TEST(WebAddress, OpensPlainHttpAndHttpsAddresses) {
    const char* good[] = {
        "https://example.com",
        "http://localhost:8080/feedback",
        "HTTPS://Example.COM/Store?id=com.graveshift.game&ref=menu",
        "https://[::1]:443/x",
        "https://a.example/p%20q?x=(1);y=2#frag",
    };
    for (const char* url : good) {
        std::string reason;
        EXPECT_TRUE(WebAddress::Check(url, reason)) << url << ": " << reason;
    }
}

TEST(WebAddress, RefusesEverythingElseAndSaysWhy) {
    struct Case {
        // A std::string rather than a char pointer, so that the case with an embedded NUL keeps
        // all 23 characters: 20 up to the slash, then a, NUL and b.
        std::string url;
        const char* reason;
    };
    // Each reason is a fragment looked for inside the full message. Positions count from zero: in
    // the address with a space, 8 characters of scheme and 3 of host put it at 11. The last case
    // is 20 + 2048 = 2068 characters long.
    const Case bad[] = {
        {"", "empty"},
        {"javascript:alert(1)", "only http"},
        {"file:///etc/passwd", "only http"},
        {"intent://scan/#Intent;scheme=zxing;end", "only http"},
        {"ftp://example.com/a", "only http"},
        {"-https://example.com", "only http"},
        {"https://", "no host"},
        {"https:///path", "no host"},
        {"https://exa mple.com", "space at position 11"},
        {"https://example.com/a\nb", "control character"},
        {"https://example.com/a\tb", "control character"},
        {std::string("https://example.com/a\0b", 23), "control character"},
        {"https://example.com/\x7f", "control character"},
        {"https://example.com/$(reboot)", "'$'"},
        {"https://example.com/`id`", "'`'"},
        {"https://example.com/'x'", "'''"},
        {"https://example.com/\"x\"", "'\"'"},
        {"https://example.com/a\\b", "'\\'"},
        {"https://example.com/<script>", "'<'"},
        {"https://user:pw@evil.example/", "user name"},
        {"https://example.com:99999/", "port out of range"},
        {"https://example.com:/", "empty port"},
        {"https://example.com:8o/", "not a number"},
        {"https://exa_mple.com/", "host name"},
        {"https://[::1/", "unclosed"},
        {"https://\xc3\xa9.example/", "non-ASCII"},
        {"https://example.com/" + std::string(2048, 'a'), "longer than 2048"},
    };
    for (auto& c : bad) {
        std::string reason;
        // Printable keeps the control characters of a failing case out of the test output.
        EXPECT_FALSE(WebAddress::Check(c.url, reason)) << WebAddress::Printable(c.url);
        EXPECT_NE(reason.find(c.reason), std::string::npos)
            << WebAddress::Printable(c.url) << ": got \"" << reason << "\", expected \"" << c.reason << "\"";
    }
}

class OpenUrlTest : public ::testing::Test {
protected:
    void TearDown() override {
        DeviceServices::Reset();
        // dir stays empty unless the test called MakeDir, and then there is nothing to delete.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::string MakeDir() {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/gs-openurl-XXXXXX";
        dir = mkdtemp(tmpl);
        return dir;
    }
    std::string dir;
};

TEST_F(OpenUrlTest, HeadlessRecordsInsteadOfLaunching) {
    Application::isHeadless = true;
    // The address is built from the configured identifier, so the recorded text also shows the
    // default identifier.
    EXPECT_TRUE(Device::OpenURL("https://example.com/store?id=" + Device::applicationIdentifier()));
    ASSERT_EQ(DeviceServices::RecordedUrls().size(), 1u);
    EXPECT_EQ(DeviceServices::RecordedUrls()[0], "https://example.com/store?id=com.graveshift.game");
}

TEST_F(OpenUrlTest, RefusedAddressIsLoggedAndNeverOpened) {
    LogCapture log;
    EXPECT_FALSE(Device::OpenURL("https://example.com/\nrm -rf ~"));
    EXPECT_FALSE(Device::OpenURL("file:///etc/passwd"));
    EXPECT_TRUE(DeviceServices::RecordedUrls().empty());
    // One line for each of the two refused calls.
    ASSERT_EQ(log.Count("OpenURL refused"), 2);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains("\\x0Arm -rf ~\": control character")) << "the log line shows the control character escaped";
}

// The opener gets the address as its one argument, with no shell in between: characters a
// shell would act on (; & ( )) reach it untouched.
TEST_F(OpenUrlTest, LaunchesTheOpenerWithTheAddressAsItsOnlyArgument) {
    std::string d = MakeDir();
    std::string out = d + "/args.txt", script = d + "/fake-opener";
    // The script writes its argument count and first argument to a .part file, then renames it.
    // The rename is a single step within one directory, so the loop below never finds a
    // half-written file. The temporary stream closes at the end of the statement, before the
    // script is run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << out << ".part && mv " << out << ".part " << out
                          << "\n";
    // The opener is executed as a program, so the new file needs the execute bit.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    DeviceSettings s;
    s.urlMode = DeviceSettings::UrlMode::Launch;
    s.urlOpener = script;
    DeviceServices::Configure(s);

    const std::string url = "https://example.com/?q=1;touch%20x&b=(2)";
    ASSERT_TRUE(Device::OpenURL(url));
    // OpenURL returns without waiting for the opener to finish, hence the polling. After 10 s the
    // loop gives up, the file cannot be read and the comparison below fails on empty text.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // The leading 1 is the argument count: the address was not split at the semicolon or the
    // ampersand.
    EXPECT_EQ(text.str(), "1\n" + url + "\n");
    EXPECT_TRUE(DeviceServices::RecordedUrls().empty());
}

TEST_F(OpenUrlTest, MissingOpenerIsReportedNotFatal) {
    DeviceSettings s;
    s.urlMode = DeviceSettings::UrlMode::Launch;
    s.urlOpener = "/nonexistent/graveshift-no-opener";
    DeviceServices::Configure(s);
    LogCapture log;
    // The failed start has to be known before OpenURL returns, since the result itself is false.
    EXPECT_FALSE(Device::OpenURL("https://example.com/"));
    EXPECT_TRUE(log.Contains("could not start /nonexistent/graveshift-no-opener"));
}

TEST(Device, ReachabilityAndIdentifierAreSettings) {
    EXPECT_TRUE(Device::IsNetworkReachable()) << "reachable by default";
    DeviceServices::SetNetworkReachable(false);
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_FALSE(Device::IsNetworkReachable());
    DeviceSettings s;
    s.applicationIdentifier = "com.graveshift.beta";
    // Configure replaces the settings as a whole: s has the default reachability, so the earlier
    // SetNetworkReachable(false) is undone.
    DeviceServices::Configure(s);
    EXPECT_TRUE(Device::IsNetworkReachable());
    EXPECT_EQ(Device::applicationIdentifier(), "com.graveshift.beta");
    // This test has no fixture to clean up after it, so it resets the services itself.
    DeviceServices::Reset();
    EXPECT_EQ(Device::applicationIdentifier(), "com.graveshift.game");
}

} // namespace
