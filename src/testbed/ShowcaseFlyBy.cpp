/*
 * Runs a camera tour as a routine, with `running` barring a second start until the player's camera
 * is back.
 */
#include "testbed/ShowcaseFlyBy.h"

#include "platform/Input.h"

void ShowcaseFlyBy::Update() {
    if (!running && Input::GetKeyDown(key)) Play();
}

void ShowcaseFlyBy::Play() {
    if (running || shots.empty()) return;
    StartRoutine(FlyBy());
}

Routine ShowcaseFlyBy::FlyBy() {
    running = true;
    Debug::Log("showcase: fly-by started");
    if (GameObject* p = playerCamera.Get()) p->SetActive(false);
    if (GameObject* c = cutsceneCamera.Get()) c->SetActive(true);
    for (auto& s : shots)
        if (VirtualCamera* v = s.Get()) v->Priority = 8;
    for (auto& s : shots) {
        // 12 beats both the parked 8 and a virtual camera's default 10. Nothing waits between one
        // shot's drop and the next one's rise, so the brain sees no gap.
        if (VirtualCamera* v = s.Get()) v->Priority = 12;
        co_await Wait(shotTime);
        if (VirtualCamera* v = s.Get()) v->Priority = 8;
    }
    if (GameObject* c = cutsceneCamera.Get()) c->SetActive(false);
    if (GameObject* p = playerCamera.Get()) p->SetActive(true);
    running = false;
    Debug::Log("showcase: fly-by ended");
}
