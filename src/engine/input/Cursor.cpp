/*
 * Stores one process-wide flag; setting it just records the value.
 */
#include "platform/Input.h"

namespace {
bool lockedNow = false;
}

void Cursor::SetLocked(bool locked) { lockedNow = locked; }
bool Cursor::locked() { return lockedNow; }
