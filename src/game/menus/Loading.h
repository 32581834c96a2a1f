#pragma once
// The loading screen every scene change goes through: a bar and a percentage that run from 0
// to 100 at a fixed pace (one step per fixed step), then the requested scene loads. The bar is
// timed, not tied to real loading progress.
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class Loading : public Behaviour {
public:
    float waitTime = 1;          // the bar takes 100 * waitTime fixed steps
    Ref<Image> Fill;
    Ref<Text> Percentage;
    Ref<GameObject> LodindScreen;

    void LoadScene(int sceneNum);

    GS_METHODS(Loading, LoadScene)
    GS_FIELDS(Loading, waitTime, Fill, Percentage, LodindScreen)

private:
    Routine LoadingRoutine(int sceneNum);
};
