// Starts a program and waits for the first thing it draws: the time from
// just before the program starts to the first read of the screen that
// differs from the screen before it. Prints the program's process id on the
// first line and that time in seconds on the second, then leaves the
// program running. Build: g++ -O2 first_frame.cpp -o first_frame -lX11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr double GIVE_UP_SECONDS = 30;

std::vector<char> ReadScreen(Display* display, Window root, int width, int height)
{
    XImage* image = XGetImage(display, root, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<char> bytes(image->data, image->data + size_t(image->bytes_per_line) * size_t(height));
    XDestroyImage(image);
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_frame <program> [arguments...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_frame: no X display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    std::vector<char> before = ReadScreen(display, root, attributes.width, attributes.height);

    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        // The program's output goes with ours to stderr: whoever reads our
        // two lines is not kept waiting for the program to end.
        dup2(2, 1);
        execvp(argv[1], argv + 1);
        std::perror("first_frame: exec");
        _exit(127);
    }
    std::printf("%d\n", int(child));
    std::fflush(stdout);
    for (;;) {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (ReadScreen(display, root, attributes.width, attributes.height) != before) {
            std::printf("%.3f\n", seconds);
            return 0;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "first_frame: %s ended before it drew anything\n", argv[1]);
            return 1;
        }
        if (seconds > GIVE_UP_SECONDS) {
            std::fprintf(stderr, "first_frame: nothing drawn in %.0f s\n", GIVE_UP_SECONDS);
            kill(child, SIGTERM);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
