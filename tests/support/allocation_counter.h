// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the program's operator new and delete calls. Linked only into the
// programs that read the counts: it replaces the global operators, which
// takes over from the sanitizer's own.
#pragma once

#include <cstdint>

struct ALLOCATIONCOUNTS {
    int64_t allocations = 0;  // operator new calls so far
    int64_t live = 0;         // allocations not yet deleted
    int64_t liveBytes = 0;
};

ALLOCATIONCOUNTS AllocationCounts();
