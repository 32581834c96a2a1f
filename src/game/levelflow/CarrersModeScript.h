#pragma once
// Inside a mode object: shows the chosen chapter's object (the first one outside the career),
// and completes a career chapter after its tenth level.
#include <vector>

#include "platform/Scene.h"

class CarrersModeScript : public Behaviour {
public:
    static Ref<CarrersModeScript> Instance;

    std::vector<Ref<GameObject>> Chapters;   // entry c - 1 is chapter c; all hidden as authored

    void Awake() override;
    void Start() override;
    // After a career victory on level 10 or higher: unlocks the next chapter when this one was
    // the newest, and hides the chapter with its level.
    void UpdateChapter();
    // UpdateChapter's first half: the unlock alone, stored at once, while the chapter's victory
    // panel is still being filled in (UpdateChapter afterwards repeats it harmlessly).
    void UnlockNextChapter();

    GS_FIELDS(CarrersModeScript, Chapters)
};
