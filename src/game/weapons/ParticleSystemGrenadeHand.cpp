#include "game/weapons/ParticleSystemGrenadeHand.h"

// The type registers itself with the loader from this file.
