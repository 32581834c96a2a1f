/*
 * Runs the rating question over three cards, of which one shows at a time. Init decides from the
 * stored values whether the panel opens; SelectStars and Rate then lead to the store card or the
 * feedback card. Later moves the next asking further on, while the other ways out go through
 * Finish, which ends the asking for good. chosenStars carries the rating from the first card into
 * the feedback message.
 */
#include "game/menus/RatePrompt.h"

#include "game/progress/PrefKeys.h"
#include "platform/Analytics.h"
#include "platform/Device.h"
#include "platform/Feedback.h"
#include "platform/Prefs.h"

namespace {
void ShowRatePart(const Ref<GameObject>& o, bool show) {
    if (o) o->SetActive(show);
}
void SetRateButtonPressable(const Ref<Button>& b, bool on) {
    if (b) b->interactable = on;
}
bool IsBlankText(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }
} // namespace

void RatePrompt::Awake() {
    if (reminderInterval < 1) {
        Debug::LogWarning("RatePrompt on \"" + gameObject().Path() + "\": reminderInterval " +
                          std::to_string(reminderInterval) + " is below 1; using 1");
        reminderInterval = 1;
    }
    // Until Init says otherwise the prompt is not up.
    ShowRatePart(Panel, false);
}

void RatePrompt::Init(int openCount) {
    const int remind = Prefs::GetInt(PrefKeys::RemindRating, reminderInterval);
    const bool rated = Prefs::GetInt(PrefKeys::IsAppRated, 0) == 1;
    Debug::Log("RatePrompt: start " + std::to_string(openCount) + ", rated " + (rated ? "yes" : "no") +
               ", asks from start " + std::to_string(remind));
    // With reminderInterval 3 and nothing stored, starts 1 and 2 return here and start 3 asks.
    if (remind > openCount || rated) {
        isOpen = false;
        ShowRatePart(Panel, false);
        return;
    }
    SelectStars(0);
    if (FeedbackInput) FeedbackInput->SetTextWithoutNotify("");
    if (Status) Status->text.clear();
    isOpen = true;
    ShowRatePart(Panel, true);
    ShowCard(StarsCard);
}

void RatePrompt::SelectStars(int stars) {
    if (stars < 0 || stars > 5) {
        Debug::LogError("RatePrompt: " + std::to_string(stars) + " stars is not a rating of 1 to 5");
        return;
    }
    chosenStars = stars;
    // A rating of 3 lights entries 0, 1 and 2; the 0 that Init passes clears them all and locks
    // the rate button.
    for (size_t i = 0; i < Stars.size(); ++i) ShowRatePart(Stars[i], static_cast<int>(i) < stars);
    SetRateButtonPressable(RateBtn, stars > 0);
}

void RatePrompt::Rate() {
    if (chosenStars < 1) return;   // the button is not pressable then; a stray call changes nothing
    Analytics::LogEvent("rate_app", "rate_app", chosenStars);
    if (chosenStars >= 4) {
        ShowRatePart(OfflineNote, false);
        ShowCard(StorePanel);
        return;
    }
    // Set here as well because FeedbackChanged reacts only to a change of text, and the form may
    // open with none.
    SetRateButtonPressable(SendBtn, FeedbackInput && !IsBlankText(FeedbackInput->text));
    ShowCard(FeedbackPanel);
}

void RatePrompt::Later() {
    const int remind = Prefs::GetInt(PrefKeys::RemindRating, reminderInterval);
    // Counts on from the stored start, not from the current one: 3 becomes 6, then 9.
    Prefs::SetInt(PrefKeys::RemindRating, remind + reminderInterval);
    Analytics::LogEvent("rate_type", "rate_type", "later");
    isOpen = false;
    ShowRatePart(Panel, false);
}

void RatePrompt::Close() { Finish("close"); }

void RatePrompt::OpenStore() {
    const std::string address = storeAddress + Device::applicationIdentifier();
    // Offline the page cannot open: say so and keep the card, so the player can try again.
    if (!Device::IsNetworkReachable() || !Device::OpenURL(address)) {
        ShowRatePart(OfflineNote, true);
        return;
    }
    Finish("store");
}

void RatePrompt::FeedbackChanged(std::string text) { SetRateButtonPressable(SendBtn, !IsBlankText(text)); }

void RatePrompt::SendFeedback() {
    const std::string text = FeedbackInput ? FeedbackInput->text : std::string();
    if (IsBlankText(text)) return;
    FeedbackMessage message;
    message.stars = chosenStars;
    message.text = text;
    message.playerName = Prefs::GetString(PrefKeys::PlayerName, "");
    // An empty result means the message was not stored. Finish must wait for this check, since it
    // marks the app as rated and closes the form.
    if (Feedback::Submit(message).empty()) {
        // Nothing was kept: the form stays open with the text, so nothing the player wrote is lost.
        if (Status) Status->text = "Could not save your message. Please try again.";
        return;
    }
    Finish("feedback");
}

void RatePrompt::ShowCard(const Ref<GameObject>& card) {
    // Compares the objects pointed to, so a null card hides every card that is set.
    for (const Ref<GameObject>* c : {&StarsCard, &StorePanel, &FeedbackPanel}) ShowRatePart(*c, c->Get() == card.Get());
}

void RatePrompt::Finish(const char* outcome) {
    // Init reads this flag at each later start; saving at once keeps it even if the game is closed
    // right after.
    Prefs::SetInt(PrefKeys::IsAppRated, 1);
    Prefs::Save();
    Analytics::LogEvent("rate_type", "rate_type", outcome);
    isOpen = false;
    ShowRatePart(Panel, false);
}
