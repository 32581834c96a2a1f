#pragma once
// Our own rate prompt. From a set number of menu starts on it asks the player for one to five
// stars: four or five lead to the store page, one to three to a feedback form whose message is
// kept in the outbox of the save folder. "Later" asks again some starts later; rating or closing
// it ends the asking for good. Each outcome is reported to analytics.
//
// Keys: "remindRating" (the start from which it shows; written by Later), "isAppRated" (1 once
// rated or closed). Events: "rate_app" (int "rate_app": the stars of an accepted rating) and
// "rate_type" (text "rate_type": "later", "store", "feedback" or "close").
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/UI.h"

class RatePrompt : public Behaviour {
public:
    int reminderInterval = 3;            // menu starts between askings; also the first start that asks [>= 1]
    std::string storeAddress;            // the store page; the application identifier is appended

    Ref<GameObject> Panel;               // the prompt's root: shown while it asks
    Ref<GameObject> StarsCard;           // the stars, "later" and "rate"
    std::vector<Ref<GameObject>> Stars;  // the lit picture of each star button, 1 to 5
    Ref<Button> RateBtn;                 // accepts the chosen stars
    Ref<GameObject> StorePanel;          // after 4 or 5 stars: thanks and the store button
    Ref<GameObject> FeedbackPanel;       // after 1 to 3 stars: the form
    Ref<InputField> FeedbackInput;
    Ref<Button> SendBtn;                 // pressable once something is written
    Ref<GameObject> OfflineNote;         // shown when the store page cannot be opened
    Ref<Text> Status;                    // one line under the card for the player (errors)

    int chosenStars = 0;                 // 0 until a star is pressed
    bool isOpen = false;

    // The menu's rate manager: `openCount` is this menu start's number (1 = first).
    void Init(int openCount);

    void SelectStars(int stars);   // the star buttons, 1 to 5
    void Rate();                   // accept the chosen stars
    void Later();
    void Close();                  // the cross on any of its cards
    void OpenStore();              // the store card's button
    void FeedbackChanged(std::string text);
    void SendFeedback();

    void Awake() override;

    GS_METHODS(RatePrompt, SelectStars, Rate, Later, Close, OpenStore, FeedbackChanged, SendFeedback)
    GS_STATE(RatePrompt, chosenStars, isOpen)
    GS_FIELDS(RatePrompt, reminderInterval, storeAddress, Panel, StarsCard, Stars, RateBtn, StorePanel, FeedbackPanel,
              FeedbackInput, SendBtn, OfflineNote, Status)

private:
    void ShowCard(const Ref<GameObject>& card);
    void Finish(const char* outcome);   // stored as rated, reported, closed
};
