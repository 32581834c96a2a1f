/*
 * Starts the load of scene 1, or logs an error without _loading.
 */
#include "game/menus/Splash.h"

void Splash::Start() {
    if (!_loading) {
        Debug::LogError("Splash on " + gameObject().Path() + ": no _loading set, the menu cannot open");
        return;
    }
    _loading->LoadScene(1);
}
