#pragma once
// Counts the menu's starts and hands the count to the rate prompt, which decides whether to ask.
#include "game/menus/RatePrompt.h"
#include "platform/Scene.h"

class RateUsManager : public Behaviour {
public:
    Ref<RatePrompt> ratePrompt;

    void Start() override { Init(); }
    void Init();   // "gameOpenCounter" + 1, stored, handed to the prompt

    GS_FIELDS(RateUsManager, ratePrompt)
};
