// SPDX-License-Identifier: GPL-3.0-or-later
// Names of the keys a player can bind, as the settings file and the options
// screen write them.
#pragma once

#include <cstdint>

// The name of a set-1 scan code; null for a code without one (which cannot
// be bound).
const char* KeyName(uint8_t scan);
// The scan code of a name, in any letter case; 0 when no key has it.
uint8_t KeyByName(const char* name);
// Keys that keep their fixed meaning: Escape, P, F1, the debug keys and
// their left Control, Enter and Backspace of the name entry, Space the beam.
bool KeyReserved(uint8_t scan);
