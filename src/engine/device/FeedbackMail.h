#pragma once
// Mailing the feedback outbox: the messages Feedback::Submit kept in <save folder>/outbox go to
// the developers' mail server when one is configured (settings "feedback.mail.*"), over SMTPS
// only, with the server's certificate and name verified. A message leaves the outbox (into
// outbox/sent) only once the server took it; any failure keeps it for the next try.
//
// The password is never in the program nor stored by the game: it comes from the environment
// (GS_FEEDBACK_MAIL_PASSWORD) or from a file the user owns that nobody else may read.
#include <string>

struct FeedbackMailSettings {
    std::string server;         // "smtps://host[:port]"; empty: no mail, the outbox only
    std::string from;           // the sender's address
    std::string to;             // the developers' address
    std::string user;           // the login; empty: none (the server takes mail without one)
    std::string passwordFile;   // a file holding the password, owned by the user, mode 0600 or 0400
    std::string caFile;         // a certificate authority to trust besides the system's (a test server)
};

class FeedbackMail {
public:
    static constexpr const char* PasswordVariable = "GS_FEEDBACK_MAIL_PASSWORD";
    static constexpr const char* SentFolder = "sent";   // inside the outbox

    // The settings as configured ("feedback.mail.server", ...).
    static FeedbackMailSettings Configured();
    // Whether `s` may be used: empty when it may, otherwise why not (naming the setting).
    static std::string Check(const FeedbackMailSettings& s);
    // The password for `s`: the environment's, else the file's; false with `error` when the file
    // cannot be read or others could read it.
    static bool Password(const FeedbackMailSettings& s, std::string& password, std::string& error);
    // Sends every message in `outbox` (blocking, at most a few seconds a message); the number
    // sent. On the first failure it stops with `error` set; what was not sent stays.
    static int SendOutbox(const std::string& outbox, const FeedbackMailSettings& s, std::string& error);
    // After a message was kept: mails the outbox on a thread of its own when a server is
    // configured. The game thread is never held up by the network.
    static void SendOutboxLater(const std::string& outbox);
};
