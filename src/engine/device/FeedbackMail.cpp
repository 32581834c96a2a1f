/*
 * Mails the .eml files of an outbox folder through libcurl and moves each one the server took into
 * a subfolder, so the folder itself records what is still to be sent. SendOutboxLater checks a
 * snapshot of the settings on the calling thread and posts the job to a worker; the job runs
 * SendOutbox and hands the result back through GameThread::Post for logging. SendOutbox settles
 * the settings and the password before it touches a file, then sends the messages one by one and
 * stops at the first failure.
 */
#include "engine/device/FeedbackMail.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/device/SdkWorker.h"
#include "platform/Debug.h"
#include "platform/Device.h"
#include "platform/Settings.h"

namespace {
Setting<std::string> mailServer("feedback.mail.server", "",
                                "the developers' mail server for feedback, smtps://host[:port]; empty: keep it in the outbox only");
Setting<std::string> mailFrom("feedback.mail.from", "", "the sender address of feedback mail");
Setting<std::string> mailTo("feedback.mail.to", "", "where feedback mail goes");
Setting<std::string> mailUser("feedback.mail.user", "", "the mail server's login; empty: none");
Setting<std::string> mailPasswordFile("feedback.mail.passwordFile", "",
                                      "a file with the login's password, readable by its owner only "
                                      "(or set GS_FEEDBACK_MAIL_PASSWORD)");
Setting<std::string> mailCaFile("feedback.mail.caFile", "", "a certificate authority to trust for the mail server besides the system's");

// An address goes into the SMTP envelope as it is: nothing that could end a command line.
bool PlainAddress(const std::string& a) {
    // Only a rough test: "a@b" passes. An empty address fails, so both sender and recipient must
    // be set before anything is sent.
    if (a.empty() || a.find('@') == std::string::npos) return false;
    // SendOne puts its own angle brackets around the address and MailText writes it into a header
    // line, so a bracket or a line break in it would change the meaning of either.
    return std::none_of(a.begin(), a.end(), [](char c) { return c == '\r' || c == '\n' || c == '<' || c == '>' || c == ' '; });
}

// The stored message with the envelope's headers, lines ended by CRLF as mail wants.
std::string MailText(const std::string& stored, const FeedbackMailSettings& s) {
    // No blank line follows these two headers: the stored text carries on the same header block
    // and brings the blank line before the body itself.
    std::string out = "From: " + s.from + "\r\nTo: " + s.to + "\r\n";
    // Every CR is dropped and every LF becomes CRLF, so "a\nb" and "a\r\nb" both come out as
    // "a\r\nb" and no line end is doubled.
    for (char c : stored) {
        if (c == '\n') out += "\r\n";
        else if (c != '\r') out += c;
    }
    return out;
}

// The read position in a text it does not own; the text must stay alive until curl_easy_perform
// has returned.
struct Upload {
    const std::string* text;
    size_t at = 0;
};
// libcurl calls this until it returns 0, which ends the message. With a 16384-byte buffer a text
// of 20000 bytes goes out as 16384, then 3616, then 0. `at` never passes the text's size, so the
// subtraction cannot wrap.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* u = static_cast<Upload*>(user);
    const size_t n = std::min(size * count, u->text->size() - u->at);
    std::copy_n(u->text->data() + u->at, n, buffer);
    u->at += n;
    return n;
}

bool SendOne(const std::string& text, const FeedbackMailSettings& s, const std::string& password, std::string& error) {
    // The static runs the global start-up once, at the first message; a failure is remembered and
    // fails every later message too.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready) {
        error = "the mail library could not start";
        return false;
    }
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        error = "the mail library could not start";
        return false;
    }
    CURL* c = curl.get();
    Upload upload{&text};
    // libcurl keeps the pointer to this list instead of copying it, so rcptList has to own it
    // until the transfer is over.
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + s.to + ">").c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> rcptList(rcpt, curl_slist_free_all);
    // libcurl writes its detailed error text here. It starts zeroed so that an empty buffer after
    // a failure means there is no detail, and the general text for the code is used.
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(c, CURLOPT_URL, s.server.c_str());
    // SMTPS only, even through a redirect of any kind: the message and the password never go in the clear.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // The first check wants a certificate chain that leads to a trusted authority, the second a
    // certificate issued for this host's name; either one alone would accept the wrong server.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, s.caFile.c_str());
    // Without a user neither credential is set, even if Password found one in the environment.
    if (!s.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, s.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    // libcurl copies string options, so the temporary may go at the end of the statement.
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + s.from + ">").c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // This runs on a worker thread, where libcurl's signal-based timeouts must not be used.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    // Covers the whole transfer including the connection, so the two limits do not add up to 40 s.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) return true;
    error = s.server + ": " + (message[0] ? std::string(message) : std::string(curl_easy_strerror(rc)));
    return false;
}
} // namespace

FeedbackMailSettings FeedbackMail::Configured() {
    // Filled by position: the order must match the fields of FeedbackMailSettings. All are
    // strings, so a swapped pair would still compile.
    return {mailServer.value(), mailFrom.value(), mailTo.value(), mailUser.value(), mailPasswordFile.value(), mailCaFile.value()};
}

std::string FeedbackMail::Check(const FeedbackMailSettings& s) {
    if (s.server.empty()) return "no mail server is configured (feedback.mail.server)";
    if (s.server.rfind("smtps://", 0) != 0 || s.server.size() <= 8)
        return "feedback.mail.server \"" + s.server + "\" is not an smtps:// address; mail goes over SMTPS only";
    if (s.server.find_first_of(" \r\n") != std::string::npos) return "feedback.mail.server has a space or a line break in it";
    if (!PlainAddress(s.from)) return "feedback.mail.from \"" + s.from + "\" is not a mail address";
    if (!PlainAddress(s.to)) return "feedback.mail.to \"" + s.to + "\" is not a mail address";
    if (s.user.find_first_of("\r\n") != std::string::npos) return "feedback.mail.user has a line break in it";
    return {};
}

// True with an empty password means that none is set. A value in the environment wins, and the
// file is then not looked at; a variable set to nothing counts as not set.
bool FeedbackMail::Password(const FeedbackMailSettings& s, std::string& password, std::string& error) {
    password.clear();
    if (const char* env = std::getenv(PasswordVariable); env && *env) {
        password = env;
        return true;
    }
    if (s.passwordFile.empty()) return true;   // a server without a login
    struct stat st {};
    if (::stat(s.passwordFile.c_str(), &st) != 0) {
        error = "feedback.mail.passwordFile " + s.passwordFile + " cannot be read";
        return false;
    }
    // A password others could read is as good as given away: refuse it rather than use it.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_uid != ::geteuid()) {
        error = "feedback.mail.passwordFile " + s.passwordFile +
                " must belong to this user and be readable by nobody else (chmod 600)";
        return false;
    }
    std::ifstream in(s.passwordFile, std::ios::binary);
    // Only the first line counts; a CR left by a CRLF line end is not part of the password.
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    // Reaching the end is no error: a last line without a line break is accepted and an empty file
    // gives an empty password. A file that did not open fails without the end flag and is
    // reported.
    if (!in && !in.eof()) {
        error = "feedback.mail.passwordFile " + s.passwordFile + " cannot be read";
        return false;
    }
    return true;
}

int FeedbackMail::SendOutbox(const std::string& outbox, const FeedbackMailSettings& s, std::string& error) {
    // Also clears whatever text the caller's `error` held before.
    error = Check(s);
    if (!error.empty()) return 0;
    std::string password;
    if (!Password(s, password, error)) return 0;
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> messages;
    // Looks at the outbox's own level only, so messages already moved into the sent folder are not
    // picked up again.
    for (const auto& e : fs::directory_iterator(outbox, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".eml") messages.push_back(e.path());
    if (ec) {
        error = "cannot read the outbox " + outbox + ": " + ec.message();
        return 0;
    }
    std::sort(messages.begin(), messages.end());   // oldest first: the names carry the time
    int sent = 0;
    for (const fs::path& m : messages) {
        std::ifstream in(m, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in) {
            error = "cannot read " + m.string();
            return sent;
        }
        // The envelope is added now, not when the message was stored, so an older message goes to
        // the recipient configured today.
        if (!SendOne(MailText(text.str(), s), s, password, error)) return sent;
        const fs::path done = fs::path(outbox) / SentFolder;
        // A folder that already exists is no error here.
        fs::create_directories(done, ec);
        if (!ec) fs::rename(m, done / m.filename(), ec);
        if (ec) {
            // Sent, but still in the outbox: the next try sends it again, which beats losing it.
            error = "sent " + m.filename().string() + " but cannot move it to " + done.string() + ": " + ec.message();
            // The server has this message, so it counts although the move failed.
            return sent + 1;
        }
        ++sent;
    }
    return sent;
}

void FeedbackMail::SendOutboxLater(const std::string& outbox) {
    FeedbackMailSettings s = Configured();
    if (s.server.empty()) return;   // the outbox only, as configured
    if (std::string why = Check(s); !why.empty()) {
        Debug::LogWarning("Feedback: not mailed: " + why + "; the message stays in the outbox");
        return;
    }
    // One worker serves all calls and runs its jobs in order, so two jobs never mail the same
    // outbox at once; a later job finds only what the earlier one left.
    static SdkWorker worker("feedback-mail");
    // Captured by value, because the job outlives this call.
    worker.Post([outbox, s] {
        std::string error;
        const int sent = SendOutbox(outbox, s, error);
        GameThread::Post([sent, error] {
            if (!error.empty()) Debug::LogWarning("Feedback: mailing stopped: " + error + "; the rest stays in the outbox");
            else Debug::Log("Feedback: mailed " + std::to_string(sent) + " message(s) to the developers");
        });
    });
}
