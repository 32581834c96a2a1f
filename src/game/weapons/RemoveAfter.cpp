#include "game/weapons/RemoveAfter.h"

// The type registers itself with the loader from this file.
