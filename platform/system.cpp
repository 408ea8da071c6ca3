// Clocks, UTC date text, the desktop and recording devices, and the process's system services.
#include "platform/system.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#if defined(__unix__) || defined(__APPLE__)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#if defined(__APPLE__)
#include <TargetConditionals.h>
#include <mach-o/dyld.h>
#endif

#if defined(__unix__) || defined(__APPLE__)
// Answers questions about time, the desktop and the running process, and lets a caller swap each
// answer for another. System forwards to a clock, a device and a random source it shares ownership
// of; passing null to a setter brings the default back. The OS name, build kind and clipboard
// writer live instead in process-wide slots, which functions here read on each call. Date text
// goes from whole Unix seconds through one calendar conversion to a fixed format.
extern char** environ;
#endif

namespace vellomar::platform {

namespace {

int64_t steady_ns() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Rounds towards minus infinity, where C++ division rounds towards zero. floor_div(-1, 86400) is
// -1, not 0, so a time before 1970 falls on the previous day; an exact -86400 gives -1 with no
// correction. b must not be zero.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

struct CivilTime {
    int64_t year;
    int month, day, hour, minute, second;
};

// Days since 1970-01-01 to a proleptic Gregorian date, by 400-year eras (146097 days each).
CivilTime civil_from_unix(int64_t unix_seconds) {
    int64_t days = floor_div(unix_seconds, 86400);
    // In 0..86399 even for negative times, thanks to the floored day: -1 gives day -1 and second
    // 86399, which ends up as 1969-12-31 23:59:59.
    int64_t secs = unix_seconds - days * 86400;
    int64_t z = days + 719468;  // shift the epoch to 0000-03-01
    int64_t era = floor_div(z, 146097);
    int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far in the era, so that dividing by 365 gives a year in
    // 0..399. The last term matters only on the era's final day: 146096 - 100 + 4 - 1 = 145999,
    // still year 399 and not 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March (0) to February (11), which puts the leap day last, where it shifts
    // no other month. Day-of-year 305 gives mp 9, then day 31 and month 12.
    int64_t mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {year,
            month,
            day,
            static_cast<int>(secs / 3600),
            static_cast<int>(secs / 60 % 60),
            static_cast<int>(secs % 60)};
}

// Built on first use, so it can be reached from another file's static initialisation too. Empty
// means no override.
std::optional<std::string>& os_name_override() {
    static std::optional<std::string> name;
    return name;
}

std::optional<bool>& debug_build_override() {
    static std::optional<bool> debug;
    return debug;
}

ClipboardWriter& clipboard_writer() {
    static ClipboardWriter writer = nullptr;
    return writer;
}

// Hands the link to the desktop's opener in a child that does not wait for it, so a browser
// that keeps running never holds up the game; true when the opener could be started.
bool open_with_desktop(const std::string& url) {
#if defined(__unix__) || defined(__APPLE__)
#if defined(__APPLE__)
    const char* opener = "open";
#else
    const char* opener = "xdg-open";
#endif
    // Two generations: the child starts the opener and exits at once, so the wait below is short,
    // and the opener, orphaned, is reaped by the system rather than left as this process's zombie.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        char* const args[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
        pid_t grandchild = 0;
        // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would
        // run and flush a second time.
        _exit(posix_spawnp(&grandchild, opener, nullptr, nullptr, args, environ) == 0
                  ? EXIT_SUCCESS
                  : EXIT_FAILURE);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A signal can interrupt the wait, which is then repeated; after any other error the
        // child's result is unknown and counts as failure.
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
#else
    (void)url;
    return false;
#endif
}

class DesktopDevice : public Device {
  public:
    // The clipboard belongs to the window system: none while no window layer hands one in.
    bool set_clipboard(const std::string& text) override {
        ClipboardWriter write = clipboard_writer();
        return write && write(text);
    }
    bool open_link(const std::string& url) override { return open_with_desktop(url); }
    void vibrate(int, double) override {}
};

}  // namespace

SystemClock::SystemClock() : _start_ns(steady_ns()) {}

double SystemClock::unix_time() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::ticks_msec() const {
    return (steady_ns() - _start_ns) / 1000000;
}

void ManualClock::advance(double seconds) {
    _unix += seconds;
    _ticks += static_cast<int64_t>(std::llround(seconds * 1000.0));
}

std::string utc_date_text(int64_t unix_seconds) {
    CivilTime t = civil_from_unix(unix_seconds);
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%04lld-%02d-%02d", static_cast<long long>(t.year),
                  t.month, t.day);
    return buffer;
}

std::string utc_datetime_text(int64_t unix_seconds) {
    CivilTime t = civil_from_unix(unix_seconds);
    char buffer[80];
    std::snprintf(buffer, sizeof(buffer), "%04lld-%02d-%02dT%02d:%02d:%02d",
                  static_cast<long long>(t.year), t.month, t.day, t.hour, t.minute, t.second);
    return buffer;
}

std::shared_ptr<Device> desktop_device() {
    return std::make_shared<DesktopDevice>();
}

bool RecordingDevice::set_clipboard(const std::string& text) {
    if (!clipboard_works) return false;
    clipboard = text;
    return true;
}

bool RecordingDevice::open_link(const std::string& url) {
    links.push_back(url);
    return true;
}

System::System()
    : _clock(std::make_shared<SystemClock>()),
      _device(desktop_device()),
      _random(system_random_source()) {}

void System::set_clock(std::shared_ptr<Clock> clock) {
    // The replacement SystemClock counts ticks from its own creation, so ticks_msec() starts again
    // near zero.
    _clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

int64_t System::unix_seconds() const {
    double t = _clock->unix_time();
    // Casting NaN or infinity to an integer is undefined, hence the 0. floor keeps negative times
    // in step with the date code: -0.5 becomes -1.
    return std::isfinite(t) ? static_cast<int64_t>(std::floor(t)) : 0;
}

void System::set_device(std::shared_ptr<Device> device) {
    _device = device ? std::move(device) : desktop_device();
}

void System::vibrate(int duration_ms, double amplitude) {
    // Recorded before the device is called, whatever the device does with it; the 257th entry
    // pushes out the oldest.
    _vibrations.push_back({duration_ms, amplitude});
    while (_vibrations.size() > MAX_VIBRATIONS) _vibrations.pop_front();
    _device->vibrate(duration_ms, amplitude);
}

std::string System::os_name() {
    // The override comes before the compile-time choice. Android is tested ahead of Linux because
    // its compilers define __linux__ as well.
    if (os_name_override()) return *os_name_override();
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "macOS";
#endif
#elif defined(_WIN32)
    return "Windows";
#elif defined(__linux__)
    return "Linux";
#else
    return "Unknown";
#endif
}

bool System::is_debug_build() {
    if (debug_build_override()) return *debug_build_override();
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void System::set_os_name_override(std::optional<std::string> name) {
    os_name_override() = std::move(name);
}

void System::set_debug_build_override(std::optional<bool> debug) {
    debug_build_override() = debug;
}

std::string System::executable_dir() {
    std::string path;
#if defined(__linux__)
    std::error_code ec;
    path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) return {};
#elif defined(__APPLE__)
    uint32_t size = 0;
    // With no buffer, this call only reports the size needed, terminator included.
    _NSGetExecutablePath(nullptr, &size);
    std::string raw(size, '\0');
    if (_NSGetExecutablePath(raw.data(), &size) != 0) return {};
    std::error_code ec;
    // c_str() stops at the terminator, leaving the string's padding out of the path.
    path = std::filesystem::canonical(raw.c_str(), ec).string();
    if (ec) return {};
#endif
    // Keeps the slash: "/opt/game/run" gives "/opt/game/". On a platform without a branch above,
    // path is still empty and so is the result.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

void set_clipboard_writer(ClipboardWriter writer) {
    clipboard_writer() = writer;
}

void System::set_command_line(int argc, const char* const* argv) {
    _args.clear();
    for (int i = 1; i < argc; ++i) _args.emplace_back(argv[i] ? argv[i] : "");
}

std::vector<std::string> System::user_args() const {
    for (size_t i = 0; i < _args.size(); ++i) {
        // Only the first "--" splits: a -- b -- c yields b, --, c. A trailing "--" yields an empty
        // list, not all the arguments.
        if (_args[i] == "--") return {_args.begin() + static_cast<long>(i) + 1, _args.end()};
    }
    return _args;
}

void System::set_random_source(std::shared_ptr<RandomSource> source) {
    _random = source ? std::move(source) : system_random_source();
}

System& system_services() {
    static System services;
    return services;
}

}  // namespace vellomar::platform
