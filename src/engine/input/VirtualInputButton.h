#pragma once
// An on-screen element that holds a virtual-input button ("Day", "Night", "WaveAll", ...) while
// it is pressed: a UI button binds its press to Hold(true) and its release to Hold(false).
// A tap shorter than a fixed step is held until one fixed step has seen it, so props that read
// the button in their fixed step ("held" rather than "went down") never miss a quick click.
#include <string>

#include "platform/Fields.h"
#include "platform/Scene.h"

class VirtualInputButton : public Behaviour {
public:
    std::string buttonName;   // the virtual-input button this element holds

    void Hold(bool held);
    bool holding() const { return holding_; }

    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;   // a hidden element lets go of its button

    GS_METHODS(VirtualInputButton, Hold)
    GS_FIELDS(VirtualInputButton, buttonName)

private:
    void Release();
    bool holding_ = false;
    bool seenByFixedStep_ = false;   // a fixed step ran while the button was held
    bool releasePending_ = false;
};
