// Start-up time and memory of the game against a bare GLFW program.
//
// Init: for each run, a fresh set of XDG folders and the program started from
// the asset folder. Update: the X server's windows are polled until the
// program's window is mapped and shows white (the splash's first frame, or
// the baseline's clear), then, for the game, until the main menu's tiled
// background shows in its upper left corner. At each of the two moments the
// program's peak resident memory (VmHWM) is read, at the first frame with the
// program stopped for the read. Shutdown: the program is killed. The game and
// the baseline alternate run by run, so both see the same machine load.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/rel/bench/startup [RUNS [GAME...]]
//
// Further game binaries (built from other trees, say) join the rotation, so
// that variants are compared under the same load; each is reported under its
// file name.
//
// Prints, for the game and then for the baseline (whose "menu" figure is its
// peak once its window shows, as it has no menu):
//   engine=zorvelle bench=startup runs=N first_frame_median_ms=… first_frame_p95_ms=…
//       peak_rss_first_frame_mib=… peak_rss_menu_mib=…
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double WAIT_SECONDS = 60.0;
constexpr int POLL_MICROSECONDS = 2000;

struct Program {
    std::string engine;
    std::string path;
    bool hasMenu;
};

/// One run's figures; the menu figure is the baseline's peak after its first frame.
struct Sample {
    double firstFrameMs = 0.0;
    double peakFirstFrameMib = 0.0;
    double peakMenuMib = 0.0;
};

struct Rgb {
    int r, g, b;
};

/// Peak resident memory of `pid` in MiB, from /proc; 0 when it cannot be read.
double peakRssMib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

/// The peak of `pid` with the program stopped while it is read: a program that
/// goes on loading after its first frame would otherwise count what it did
/// between the frame and the read (a poll and an X round trip, more under load).
double peakRssMibStopped(pid_t pid)
{
    if (kill(pid, SIGSTOP) != 0)
        return peakRssMib(pid);
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    const double peak = peakRssMib(pid);
    kill(pid, SIGCONT);
    return peak;
}

/// The mapped window that `pid` made (GLFW sets _NET_WM_PID), or 0.
Window findWindow(Display* display, pid_t pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &left, &value) == Success &&
            value && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
        }
        if (value)
            XFree(value);
    }
    if (children)
        XFree(children);
    return found;
}

/// The pixel (x, y) of `window`, or nothing when it cannot be read yet.
std::optional<Rgb> pixelOf(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return Rgb{static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
               static_cast<int>(pixel & 0xFF)};
}

bool isWhite(const Rgb& pixel)
{
    return pixel.r > 240 && pixel.g > 240 && pixel.b > 240;
}

/// The menu's dark, greenish tiled background.
bool isMenuBackground(const Rgb& pixel)
{
    return !isWhite(pixel) && pixel.g > pixel.r && pixel.g > 40;
}

/// Poll until the corner pixel of `pid`'s window satisfies `wanted`; false when
/// the program ends or the wait runs out.
bool waitForCorner(Display* display, pid_t pid, const std::function<bool(const Rgb&)>& wanted)
{
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(WAIT_SECONDS));
    Window window = 0;
    while (Clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return false;
        if (!window)
            window = findWindow(display, pid);
        if (window) {
            XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
            const std::optional<Rgb> corner = pixelOf(display, window, 8, 8);
            XSync(display, False);
            XSetErrorHandler(previous);
            if (corner && wanted(*corner))
                return true;
        }
        usleep(POLL_MICROSECONDS);
    }
    return false;
}

/// Start `program` in `workingFolder` with fresh XDG folders under `home`.
pid_t launch(const Program& program, const std::string& workingFolder, const std::string& home)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const std::string folder = home + "/" + name;
        mkdir(folder.c_str(), 0700);
        setenv(name, folder.c_str(), 1);
    }
    if (chdir(workingFolder.c_str()) != 0)
        _exit(127);
    // The programs' own output would bury the figures.
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

std::optional<Sample> measure(Display* display, const Program& program, const std::string& workingFolder)
{
    char home[] = "/tmp/zv_startup_XXXXXX";
    if (!mkdtemp(home))
        return std::nullopt;
    const Clock::time_point start = Clock::now();
    const pid_t pid = launch(program, workingFolder, home);
    std::optional<Sample> sample;
    if (waitForCorner(display, pid, isWhite)) {
        Sample s;
        s.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        s.peakFirstFrameMib = peakRssMibStopped(pid);
        if (program.hasMenu) {
            if (waitForCorner(display, pid, isMenuBackground))
                sample = Sample{s.firstFrameMs, s.peakFirstFrameMib, peakRssMib(pid)};
        } else {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            sample = Sample{s.firstFrameMs, s.peakFirstFrameMib, peakRssMib(pid)};
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::system((std::string("rm -rf ") + home).c_str());
    return sample;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void report(const Program& program, const std::vector<Sample>& samples)
{
    std::vector<double> times, peaksFirst, peaksMenu;
    for (const Sample& s : samples) {
        times.push_back(s.firstFrameMs);
        peaksFirst.push_back(s.peakFirstFrameMib);
        peaksMenu.push_back(s.peakMenuMib);
    }
    std::printf("engine=%s bench=startup runs=%zu first_frame_median_ms=%.0f first_frame_p95_ms=%.0f "
                "peak_rss_first_frame_mib=%.1f peak_rss_menu_mib=%.1f\n",
                program.engine.c_str(), samples.size(), percentile(times, 0.5), percentile(times, 0.95),
                percentile(peaksFirst, 0.5), percentile(peaksMenu, 0.5));
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup: no X display (run it under xvfb-run)\n");
        return 1;
    }
    std::vector<Program> programs = {{"zorvelle", ZV_GAME_PATH, true}, {"baseline", ZV_BASELINE_PATH, false}};
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        programs.push_back({path.substr(path.find_last_of('/') + 1), path, true});
    }
    std::vector<std::vector<Sample>> samples(programs.size());
    for (int run = 0; run < runs; ++run)
        for (size_t p = 0; p < programs.size(); ++p) {
            std::optional<Sample> sample = measure(display, programs[p], ZV_ASSET_DIR);
            if (!sample)
                std::fprintf(stderr, "startup: run %d of %s showed no first frame or menu\n", run,
                             programs[p].engine.c_str());
            else
                samples[p].push_back(*sample);
        }
    for (size_t p = 0; p < programs.size(); ++p)
        report(programs[p], samples[p]);
    XCloseDisplay(display);
    return 0;
}
