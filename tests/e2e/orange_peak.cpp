// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a rectangle of the X screen over and over until it is told to stop,
// then prints the most orange pixels a single read held, and how many reads
// it made. An explosion's flash lives half a second, less than ImageMagick
// takes to save one screenshot while the game keeps every core busy; a read
// here takes a few milliseconds.
//
// orange_peak <x> <y> <w> <h>   (screen pixels; stops on SIGTERM or SIGINT)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

volatile std::sig_atomic_t g_Stop = 0;

void Stop(int) { g_Stop = 1; }

// One colour channel of a pixel, in 0..1.
double Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    return double((pixel & mask) >> std::countr_zero(mask)) / double(mask >> std::countr_zero(mask));
}

// The orange of flames and flashes: r > 0.8, 0.3 < g < 0.8, b < 0.35.
bool Orange(const XImage* image, unsigned long pixel)
{
    double r = Channel(pixel, image->red_mask);
    double g = Channel(pixel, image->green_mask);
    double b = Channel(pixel, image->blue_mask);
    return r > 0.8 && g > 0.3 && g < 0.8 && b < 0.35;
}

long CountOrange(XImage* image)
{
    long count = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            count += Orange(image, XGetPixel(image, x, y)) ? 1 : 0;
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: orange_peak <x> <y> <w> <h>\n");
        return 2;
    }
    int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "orange_peak: the rectangle is empty\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "orange_peak: cannot open the X display\n");
        return 1;
    }
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    long peak = 0, reads = 0;
    while (!g_Stop) {
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(w), unsigned(h), AllPlanes,
                                  ZPixmap);
        if (!image) {
            std::fprintf(stderr, "orange_peak: the rectangle is not on the screen\n");
            XCloseDisplay(display);
            return 1;
        }
        peak = std::max(peak, CountOrange(image));
        XDestroyImage(image);
        ++reads;
    }
    std::printf("%ld %ld\n", peak, reads);
    XCloseDisplay(display);
    return 0;
}
