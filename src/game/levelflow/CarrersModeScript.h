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

    GS_FIELDS(CarrersModeScript, Chapters)
};
