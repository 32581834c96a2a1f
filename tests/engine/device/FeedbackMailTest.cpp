// Mailing the feedback outbox: which configurations may be used, where the password may come
// from, and that a message the server did not take stays in the outbox whole.
#include "engine/device/FeedbackMail.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace {

// Exercises FeedbackMail at three depths: Check on settings alone, Password on settings plus
// environment and file, and SendOutbox on a real folder. Refused configurations are mostly made by
// spoiling one thing in the settings built here, so the expected piece of the reason can be tied
// to that one change. The password variable belongs to the whole process, so the tests that depend
// on it clear it first. The messages live in a temporary folder and are read back after each
// refused send.
FeedbackMailSettings Good() {
    FeedbackMailSettings s;
    s.server = "smtps://mail.graveshift.example.com:465";
    s.from = "game@graveshift.example.com";
    s.to = "feedback@graveshift.example.com";
    return s;
}

// A port on this machine nothing listens on: a connection there is refused at once.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then reads back which one it chose. The
    // socket is closed without ever calling listen, so the number is left with nobody behind it.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    ::close(fd);
    // The port is stored in network byte order, and the caller prints it as decimal text in a URL,
    // so it has to be converted first.
    return ntohs(a.sin_port);
}

TEST(FeedbackMail, OnlyACompleteSmtpsConfigurationIsUsed) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything; each
        // edits the fresh settings it is handed.
        void (*change)(FeedbackMailSettings&);
        const char* why;   // "" when it may be used
    } cases[] = {
        {"complete", [](FeedbackMailSettings&) {}, ""},
        {"no server", [](FeedbackMailSettings& s) { s.server.clear(); }, "no mail server is configured"},
        {"plain smtp", [](FeedbackMailSettings& s) { s.server = "smtp://mail.example.com"; }, "is not an smtps:// address"},
        {"a web address", [](FeedbackMailSettings& s) { s.server = "https://mail.example.com"; }, "is not an smtps:// address"},
        {"no host", [](FeedbackMailSettings& s) { s.server = "smtps://"; }, "is not an smtps:// address"},
        {"a line break in the server", [](FeedbackMailSettings& s) { s.server = "smtps://a\r\nRCPT"; }, "line break"},
        {"no sender", [](FeedbackMailSettings& s) { s.from.clear(); }, "feedback.mail.from"},
        {"a command in the recipient", [](FeedbackMailSettings& s) { s.to = "a@b.c>\r\nRCPT TO:<x@y.z"; }, "feedback.mail.to"},
        {"a line break in the login", [](FeedbackMailSettings& s) { s.user = "me\nQUIT"; }, "feedback.mail.user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedbackMailSettings s = Good();
        c.change(s);
        const std::string why = FeedbackMail::Check(s);
        // An empty reason means accepted, so that case needs an exact match. Refusals are matched
        // by a fragment, which leaves the rest of the wording free to change.
        if (!*c.why) EXPECT_EQ(why, "");
        else EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// The password comes from the environment or from a file only its owner can read; the game
// never stores one.
TEST(FeedbackMail, ThePasswordComesFromTheEnvironmentOrAPrivateFile) {
    TempFolder dir("gs-mail");
    // A variable left set in the developer's shell would win over the file cases below and hide
    // their results.
    unsetenv(FeedbackMail::PasswordVariable);
    FeedbackMailSettings s = Good();
    std::string password, error;
    EXPECT_TRUE(FeedbackMail::Password(s, password, error)) << error;
    EXPECT_EQ(password, "") << "no file and no variable: a server without a login";

    s.passwordFile = dir / "mail-password";
    dir.Write("mail-password", "hunter2\n");
    ::chmod(s.passwordFile.c_str(), 0600);
    // The file holds eight bytes, "hunter2" and a newline; the line end an editor leaves must not
    // become part of the password.
    EXPECT_TRUE(FeedbackMail::Password(s, password, error)) << error;
    EXPECT_EQ(password, "hunter2");

    ::chmod(s.passwordFile.c_str(), 0644);
    EXPECT_FALSE(FeedbackMail::Password(s, password, error));
    EXPECT_NE(error.find("readable by nobody else"), std::string::npos) << error;
    // The variable still held "hunter2" from the call before, so this shows that a refusal also
    // empties the output.
    EXPECT_EQ(password, "");

    // The file is still mode 0644 here, so success shows that the environment is used without the
    // file's permissions getting in the way.
    setenv(FeedbackMail::PasswordVariable, "from-the-environment", 1);
    EXPECT_TRUE(FeedbackMail::Password(s, password, error)) << error;
    EXPECT_EQ(password, "from-the-environment");
    unsetenv(FeedbackMail::PasswordVariable);

    // Naming a file that does not exist is an error, unlike naming none, which succeeds with an
    // empty password.
    s.passwordFile = dir / "absent";
    EXPECT_FALSE(FeedbackMail::Password(s, password, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// Nothing leaves the outbox unless a server took it: a refused configuration, a world-readable
// password file and a server that cannot be reached all keep every message as it was.
TEST(FeedbackMail, AMessageTheServerDidNotTakeStaysInTheOutboxWhole) {
    TempFolder dir("gs-mail");
    const std::string outbox = dir / "outbox";
    const std::string text = "Subject: Grave Shift feedback, 2 of 5 stars\nContent-Type: text/plain; charset=UTF-8\n\nToo dark.\n";
    dir.Write("outbox/feedback-20260301-100000.eml", text);
    // The second message has a different text, so a mix-up between the two files would show as
    // well as a loss.
    dir.Write("outbox/feedback-20260301-100500.eml", text + "And loud.\n");
    unsetenv(FeedbackMail::PasswordVariable);

    struct Case {
        const char* name;
        FeedbackMailSettings settings;
        const char* why;
    } cases[] = {
        {"no server", {}, "no mail server"},
        {"plain smtp", [] { auto s = Good(); s.server = "smtp://127.0.0.1:25"; return s; }(), "smtps://"},
        {"a password others can read",
         [&] {
             // This lambda runs while the array is being built, so the password file already
             // exists with its open mode before the loop sends anything.
             auto s = Good();
             s.user = "game";
             s.passwordFile = dir / "open-password";
             dir.Write("open-password", "secret\n");
             ::chmod(s.passwordFile.c_str(), 0644);
             return s;
         }(),
         "readable by nobody else"},
        {"nobody listens", [] { auto s = Good(); s.server = "smtps://127.0.0.1:" + std::to_string(ClosedPort()); return s; }(),
         "smtps://127.0.0.1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(FeedbackMail::SendOutbox(outbox, c.settings, error), 0);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(TempFolder::ReadFile(outbox + "/feedback-20260301-100000.eml"), text);
        EXPECT_EQ(TempFolder::ReadFile(outbox + "/feedback-20260301-100500.eml"), text + "And loud.\n");
        // The folder for sent messages must not even be created when nothing was sent.
        EXPECT_FALSE(std::filesystem::exists(outbox + "/" + FeedbackMail::SentFolder));
    }
}

} // namespace
