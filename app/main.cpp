// SPDX-License-Identifier: GPL-3.0-or-later
#include <malloc.h>

#include "app/entry.h"

int main(int argc, char** argv)
{
    // One heap for the whole process: the start-up reading thread would
    // otherwise get an arena of its own, and the memory its read frees would
    // stay resident beside the main heap, unused.
    mallopt(M_ARENA_MAX, 1);
    return RunProgram(argc, argv);
}
