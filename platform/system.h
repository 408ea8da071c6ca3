// System services: clocks and UTC date text, clipboard, links, vibration, facts about the build
// and the run, command-line arguments, the plug-in registry and the cryptographic random source.
// Each service sits behind something a test can replace.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/plugins.h"
#include "platform/random.h"

namespace vellomar::platform {

class Clock {
  public:
    virtual ~Clock() = default;
    // Wall clock: seconds since 1970-01-01 UTC, with a fraction.
    virtual double unix_time() const = 0;
    // Milliseconds since the clock started; never goes back.
    virtual int64_t ticks_msec() const = 0;
};

class SystemClock : public Clock {
  public:
    SystemClock();
    double unix_time() const override;
    int64_t ticks_msec() const override;

  private:
    int64_t _start_ns;
};

// A clock that moves only when told to.
class ManualClock : public Clock {
  public:
    explicit ManualClock(double unix_time = 0.0, int64_t ticks_msec = 0)
        : _unix(unix_time), _ticks(ticks_msec) {}
    double unix_time() const override { return _unix; }
    int64_t ticks_msec() const override { return _ticks; }
    void set_unix_time(double seconds) { _unix = seconds; }
    void set_ticks_msec(int64_t ticks) { _ticks = ticks; }
    // Both clocks move on together.
    void advance(double seconds);

  private:
    double _unix;
    int64_t _ticks;
};

// "YYYY-MM-DD" and "YYYY-MM-DDTHH:MM:SS" of whole Unix seconds, in UTC.
std::string utc_date_text(int64_t unix_seconds);
std::string utc_datetime_text(int64_t unix_seconds);

// The host's clipboard, link opener and vibrator.
class Device {
  public:
    virtual ~Device() = default;
    virtual bool set_clipboard(const std::string& text) = 0;
    virtual bool open_link(const std::string& url) = 0;
    // amplitude 0..1.
    virtual void vibrate(int duration_ms, double amplitude) = 0;
};

// The desktop: the window system's clipboard (false while no window is open) and the desktop's
// link opener; a desktop has no vibrator, so vibration only reaches System's record.
std::shared_ptr<Device> desktop_device();

// The window layer hands in the clipboard while it has a window, and takes it back (null) when
// the window closes.
using ClipboardWriter = bool (*)(const std::string& text);
void set_clipboard_writer(ClipboardWriter writer);

// Keeps everything in memory; for headless runs and tests.
class RecordingDevice : public Device {
  public:
    bool set_clipboard(const std::string& text) override;
    bool open_link(const std::string& url) override;
    void vibrate(int duration_ms, double amplitude) override {}

    // While false, set_clipboard fails and leaves clipboard as it was.
    bool clipboard_works = true;
    std::string clipboard;
    std::vector<std::string> links;
};

struct Vibration {
    int duration_ms = 0;
    double amplitude = 0.0;
};

class System {
  public:
    // Only the latest vibrations are kept.
    static constexpr size_t MAX_VIBRATIONS = 256;

    System();

    void set_clock(std::shared_ptr<Clock> clock);
    const Clock& clock() const { return *_clock; }
    double unix_time() const { return _clock->unix_time(); }
    // Whole seconds, rounded down.
    int64_t unix_seconds() const;
    int64_t ticks_msec() const { return _clock->ticks_msec(); }
    std::string utc_date() const { return utc_date_text(unix_seconds()); }
    std::string utc_datetime() const { return utc_datetime_text(unix_seconds()); }

    void set_device(std::shared_ptr<Device> device);
    Device& device() { return *_device; }
    bool set_clipboard(const std::string& text) { return _device->set_clipboard(text); }
    bool open_link(const std::string& url) { return _device->open_link(url); }
    // Recorded here on every platform, then handed to the device.
    void vibrate(int duration_ms, double amplitude);
    const std::deque<Vibration>& vibrations() const { return _vibrations; }
    void clear_vibrations() { _vibrations.clear(); }

    // "Linux", "macOS", "Windows", "iOS", "Android", or "Unknown"; the override when one is set.
    static std::string os_name();
    // Whether this is a debug build; the override when one is set.
    static bool is_debug_build();
    // Let a test play another system or build kind (the iOS paths of a front-end, a release
    // build's choices). Set before the code under test starts; nullopt puts the real answer back.
    static void set_os_name_override(std::optional<std::string> name);
    static void set_debug_build_override(std::optional<bool> debug);
    // The folder that holds the executable, ending in the path separator, where the deployment
    // and store files sit; empty when the system cannot tell.
    static std::string executable_dir();

    // Whether the run has no display. The App sets it when it starts; the scene tree's
    // is_headless() reads this same flag.
    bool headless() const { return _headless; }
    void set_headless(bool headless) { _headless = headless; }
    // Empty unless the program configures one.
    const std::string& app_version() const { return _app_version; }
    void set_app_version(std::string version) { _app_version = std::move(version); }

    // argv as main received it; argv[0] is the program and is dropped.
    void set_command_line(int argc, const char* const* argv);
    void set_command_line(std::vector<std::string> args) { _args = std::move(args); }
    // Every argument after the program name.
    const std::vector<std::string>& command_line() const { return _args; }
    // The arguments after a lone "--" when there is one, else all of them.
    std::vector<std::string> user_args() const;

    PluginRegistry& plugins() { return _plugins; }

    void set_random_source(std::shared_ptr<RandomSource> source);
    RandomSource& random() { return *_random; }

  private:
    std::shared_ptr<Clock> _clock;
    std::shared_ptr<Device> _device;
    std::deque<Vibration> _vibrations;
    bool _headless = false;
    std::string _app_version;
    std::vector<std::string> _args;
    PluginRegistry _plugins;
    std::shared_ptr<RandomSource> _random;
};

// The services of this process. Tests replace its parts and put them back.
System& system_services();

}  // namespace vellomar::platform
