/*
 * Sets the player's inTunnel on entry and clears it on exit, ignoring colliders whose own object
 * is not tagged Player.
 */
#include "game/player/EnterInTunnel.h"

void EnterInTunnel::OnTriggerEnter(Collider& other) { Mark(other, true); }

void EnterInTunnel::OnTriggerExit(Collider& other) { Mark(other, false); }

void EnterInTunnel::Mark(Collider& other, bool inside) {
    if (!other.gameObject().CompareTag("Player")) return;
    // A crouch found here is kept, so later passes skip the search.
    if (!playerSitDown) playerSitDown = other.gameObject().GetComponent<PlayerSitDown>();
    if (PlayerSitDown* sit = playerSitDown.Get()) {
        sit->inTunnel = inside;
    } else if (!warned_) {
        warned_ = true;
        Debug::LogWarning("EnterInTunnel on \"" + gameObject().Path() + "\": field \"playerSitDown\" is not set and the player has no PlayerSitDown; the player may stand up here");
    }
}
