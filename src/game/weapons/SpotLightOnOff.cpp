/*
 * A button press flips the light and plays the click; either reference may be empty.
 */
#include "game/weapons/SpotLightOnOff.h"

#include "platform/Input.h"

void SpotLightOnOff::Update() {
    if (VirtualInput::GetButtonDown("SpotOn")) OnOffLight();
}

void SpotLightOnOff::OnOffLight() {
    if (spotLight) spotLight->SetEnabled(!spotLight->enabled());
    if (soundClick) soundClick->Play();
}
