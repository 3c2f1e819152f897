#pragma once

// The system's message sounds. This desktop has one beep for all of them.

#include "framework/message_flags.h"

#include <cstdint>
#include <functional>

bool MessageBeep(uint32_t type);
// Set (by a test that counts the beeps), it is called instead of the sound.
extern std::function<void()> MessageBeepHeard;
