#include "game/weapons/PlayerHideGranade.h"

// The type registers itself with the loader from this file.
