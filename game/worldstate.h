// SPDX-License-Identifier: GPL-3.0-or-later
// The world as numbers: every counter, timer, pose and body state the
// game's course depends on, in a fixed order. Two runs that show the same
// fields have played the same game; a replay checks a hash of them.
#pragma once

#include <cstdint>

class WORLDFIELDS {
public:
    virtual ~WORLDFIELDS() = default;
    // One field: its name, the index of the object or record it belongs to
    // (-1 for the game's own counters) and its value.
    virtual void Field(const char* name, int index, double value) = 0;
};

void VisitWorld(WORLDFIELDS& fields);
// A 64-bit hash (FNV-1a over each value's bits) of every field.
uint64_t WorldHash();
