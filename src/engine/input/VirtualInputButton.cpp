/*
 * Turns presses of an on-screen element into a held virtual button. Hold starts the press,
 * FixedUpdate marks it as seen, and a release that comes before that mark waits for LateUpdate.
 */
#include "engine/input/VirtualInputButton.h"

#include "platform/Debug.h"
#include "platform/Input.h"

void VirtualInputButton::Hold(bool held) {
    if (buttonName.empty()) {
        Debug::LogWarning("VirtualInputButton on \"" + gameObject().Path() + "\": buttonName is empty; nothing is pressed");
        return;
    }
    if (held) {
        // A second press before a pending release keeps the mark and cancels that release.
        if (!holding_) seenByFixedStep_ = false;
        holding_ = true;
        releasePending_ = false;
        InputState::SetButton(InputState::Source::Virtual, buttonName, true);
        return;
    }
    if (!holding_) return;
    if (seenByFixedStep_) Release();
    else releasePending_ = true;
}

void VirtualInputButton::FixedUpdate() {
    if (holding_) seenByFixedStep_ = true;
}

// After this frame's fixed steps every prop has read the held button.
void VirtualInputButton::LateUpdate() {
    if (releasePending_ && seenByFixedStep_) Release();
}

// Lets go at once, even if no fixed step has seen the press.
void VirtualInputButton::OnDisable() {
    if (holding_) Release();
}

void VirtualInputButton::Release() {
    holding_ = false;
    releasePending_ = false;
    InputState::SetButton(InputState::Source::Virtual, buttonName, false);
}
