/*
 * Turns a player's feedback into mail text and keeps it as a file in an outbox under the engine's
 * data folder. Submit reads the clock once, so the file name and the "Written" line agree. A
 * failure up to and including the rename is logged and returns an empty string. After that the
 * message counts as kept and its path is returned, whatever becomes of the mailing.
 */
#include "platform/Feedback.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/device/FeedbackMail.h"
#include "platform/Debug.h"

namespace {
// Keeps "\n" and "\t", turns "\r\n" and a lone "\r" into "\n", drops every other control character.
std::string CleanFeedbackText(const std::string& text, bool oneLine) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so the bytes of UTF-8 letters (0x80 and up) pass the range test below instead
        // of comparing as negative.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            // The "\n" that follows makes the break: "a\r\nb" gives one break, not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') continue;
            c = '\n';
        }
        if (c == '\n') {
            // In one-line mode a break becomes a space, so a player's name cannot spill onto
            // further lines of the mail.
            out += oneLine ? ' ' : '\n';
            continue;
        }
        if (c == '\t' || (c >= 0x20 && c != 0x7f)) out += static_cast<char>(c);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ' || out.back() == '\t')) out.pop_back();
    return out;
}

std::string FeedbackTwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
} // namespace

std::string Feedback::Compose(const FeedbackMessage& message, DateTime written) {
    const std::string stars = std::to_string(message.stars) + " of 5 stars";
    std::string mail;
    mail += "Subject: Grave Shift feedback, " + stars + "\n";
    mail += "Content-Type: text/plain; charset=UTF-8\n";
    // The empty line ends the mail headers; the player's name and text come after it, in the body.
    mail += "\n";
    mail += "Stars: " + stars + "\n";
    mail += "Player: " + CleanFeedbackText(message.playerName, true) + "\n";
    mail += "Written: " + written.ToString() + "\n";
    mail += "Game: " + Device::applicationIdentifier() + " on " + Device::platformName() + "\n";
    mail += "\n";
    const std::string text = CleanFeedbackText(message.text, false);
    // Text of nothing but spaces and breaks was trimmed to empty and adds no line.
    if (!text.empty()) mail += text + "\n";
    return mail;
}

std::string Feedback::Submit(const FeedbackMessage& message) {
    const std::string dataDir = Engine::HasCurrent() ? Engine::Current().settings().dataDir : std::string();
    if (dataDir.empty()) {
        Debug::LogError("Feedback: no save folder; the message is not kept");
        return {};
    }
    namespace fs = std::filesystem;
    const DateTime now = DateTime::Now();
    const fs::path folder = fs::path(dataDir) / OutboxFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Debug::LogError("Feedback: cannot make the outbox folder " + folder.string() + ": " + ec.message());
        return {};
    }
    // Padding keeps the fields after the year at fixed width: 7 March 2024, 09:05:02 gives
    // 20240307-090502.
    const std::string stamp = std::to_string(now.Year()) + FeedbackTwoDigits(now.Month()) + FeedbackTwoDigits(now.Day()) + "-" +
                              FeedbackTwoDigits(now.Hour()) + FeedbackTwoDigits(now.Minute()) + FeedbackTwoDigits(now.Second());
    fs::path file = folder / ("feedback-" + stamp + ".eml");
    // A second message within the same second gets "-2", the next "-3". If the check itself fails,
    // exists returns false and the loop ends.
    for (int n = 2; fs::exists(file, ec); ++n) file = folder / ("feedback-" + stamp + "-" + std::to_string(n) + ".eml");
    // Written beside it first and renamed, so the outbox never holds half a message.
    const fs::path partial = fs::path(file).concat(".part");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << Compose(message, now);
        // Pushes buffered text out now, so a failed write shows in the test below, as a failed
        // open does.
        out.flush();
        if (!out) {
            Debug::LogError("Feedback: cannot write " + partial.string());
            out.close();
            fs::remove(partial, ec);
            return {};
        }
    }
    fs::rename(partial, file, ec);
    if (ec) {
        Debug::LogError("Feedback: cannot move " + partial.string() + " into the outbox: " + ec.message());
        fs::remove(partial, ec);
        return {};
    }
    Debug::Log("Feedback: kept in " + file.string());
    // Mailed from there when a server is configured; the outbox keeps it until the server took it.
    FeedbackMail::SendOutboxLater(folder.string());
    return file.string();
}
