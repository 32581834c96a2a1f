#pragma once
// The showcase's fly-by: a key ("v") switches to the cutscene camera and raises each virtual
// camera in turn; its brain blends between them; then the player's view comes back.
#include <string>
#include <vector>

#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/VirtualCamera.h"

class ShowcaseFlyBy : public Behaviour {
public:
    std::string key = "v";
    Ref<GameObject> cutsceneCamera;     // shown during the fly-by
    Ref<GameObject> playerCamera;       // hidden during it
    std::vector<Ref<VirtualCamera>> shots;
    float shotTime = 3;                 // [s] each
    bool running = false;

    void Update() override;
    void Play();
    GS_METHODS(ShowcaseFlyBy, Play)
    GS_FIELDS(ShowcaseFlyBy, key, cutsceneCamera, playerCamera, shots, shotTime, running)

private:
    Routine FlyBy();
};
