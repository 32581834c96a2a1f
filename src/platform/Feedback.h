#pragma once
// Feedback from the player to the developers. Every message is written to the outbox folder of
// the save folder, one file per message, so nothing the player wrote is lost when the device is
// offline or no mail server is configured. With a mail server configured (settings
// "feedback.mail.*") the outbox is then mailed over SMTPS on a thread of its own.
#include <string>

#include "platform/Device.h"

struct FeedbackMessage {
    int stars = 0;            // the rating the player gave [1, 5]
    std::string text;         // what the player wrote (UTF-8)
    std::string playerName;   // the profile's name
};

class Feedback {
public:
    static constexpr const char* OutboxFolder = "outbox";   // inside the save folder

    // Writes the message (Compose) to <save folder>/outbox/feedback-<yyyyMMdd-HHmmss>[-N].eml,
    // whole or not at all. The file's path; empty, with an error line, when there is no save
    // folder or the file cannot be written.
    static std::string Submit(const FeedbackMessage& message);
    // The message as a plain-text mail: a subject naming the stars, then the stars, the player,
    // the moment and the game, then the player's text. Line breaks become "\n", other control
    // characters are dropped, and the name is kept to one line.
    static std::string Compose(const FeedbackMessage& message, DateTime written);
};
