#pragma once
// Whether a panel or widget the HUD manager names is on screen: set and active with its parents.
// The result line and the bot read the HUD this way.
#include "platform/Scene.h"

inline bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
