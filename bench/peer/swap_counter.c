// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the frames a program shows, whatever it is: loaded with LD_PRELOAD,
// it stands in for SDL_GL_SwapWindow and glXSwapBuffers, passes each call on
// and keeps, in the file named by SWAP_COUNTER_FILE, two unsigned 64-bit
// numbers a reader may take at any time: the swaps so far and the wall
// clock (CLOCK_REALTIME, nanoseconds) of the first one.
// Build: cc -O2 -shared -fPIC swap_counter.c -o swap_counter.so -ldl
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

static volatile uint64_t* counts;

static void Map(void)
{
    const char* path = getenv("SWAP_COUNTER_FILE");
    if (!path)
        return;
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (ftruncate(fd, 2 * sizeof(uint64_t)) == 0) {
        void* mapped = mmap(NULL, 2 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED)
            counts = mapped;
    }
    close(fd);
}

// Called before the real swap, so the first swap's time is when the
// program first asked to show a frame.
static void Count(void)
{
    static int mapped;
    if (!mapped) {
        mapped = 1;
        Map();
    }
    if (!counts)
        return;
    if (counts[0] == 0) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        counts[1] = (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
    }
    counts[0] += 1;
}

void SDL_GL_SwapWindow(void* window)
{
    static void (*real)(void*);
    if (!real)
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    Count();
    real(window);
}

// SDL reaches GLX through a lookup of its own, which this does not stand
// in for: only programs that call GLX themselves come here, so no frame is
// counted twice.
void glXSwapBuffers(void* display, unsigned long drawable)
{
    static void (*real)(void*, unsigned long);
    if (!real)
        real = (void (*)(void*, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
    Count();
    real(display, drawable);
}
