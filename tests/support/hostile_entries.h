// Things a damaged or hostile save folder may hold where a save file belongs, made on the real
// disk for tests: a FIFO, a folder, symlinks out of the folder, into it, to /dev/zero, in a loop
// and to nowhere. And a watchdog for code that must not hang on them.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vellomar::testing {

enum class Hostile { FIFO, FOLDER, LINK_OUT, LINK_IN, LINK_DEV_ZERO, LINK_LOOP, LINK_NOWHERE };

inline const std::vector<Hostile>& every_hostile() {
    static const std::vector<Hostile> all = {
        Hostile::FIFO,          Hostile::FOLDER,    Hostile::LINK_OUT,    Hostile::LINK_IN,
        Hostile::LINK_DEV_ZERO, Hostile::LINK_LOOP, Hostile::LINK_NOWHERE};
    return all;
}

inline const char* hostile_name(Hostile kind) {
    switch (kind) {
        case Hostile::FIFO:
            return "a FIFO";
        case Hostile::FOLDER:
            return "a folder";
        case Hostile::LINK_OUT:
            return "a symlink out of the folder";
        case Hostile::LINK_IN:
            return "a symlink to a file in the folder";
        case Hostile::LINK_DEV_ZERO:
            return "a symlink to /dev/zero";
        case Hostile::LINK_LOOP:
            return "a symlink loop";
        case Hostile::LINK_NOWHERE:
            return "a symlink to nowhere";
    }
    return "?";
}

// The text the files outside the folder and the in-folder link target start with.
inline constexpr const char* OUTSIDE_TEXT = "not a save: must stay as it is\n";

// Puts `kind` at folder/name. Links out lead to outside/<name>.outside (created with
// OUTSIDE_TEXT), links in to folder/<name>.target (created with `target_text`).
inline void make_hostile(const std::filesystem::path& folder, const std::string& name, Hostile kind,
                         const std::filesystem::path& outside,
                         const std::string& target_text = OUTSIDE_TEXT) {
    namespace fs = std::filesystem;
    const fs::path at = folder / name;
    std::error_code ec;
    fs::remove_all(at, ec);
    switch (kind) {
        case Hostile::FIFO:
            if (::mkfifo(at.c_str(), 0644) != 0) std::perror("mkfifo");
            break;
        case Hostile::FOLDER:
            fs::create_directories(at / "inside");
            break;
        case Hostile::LINK_OUT: {
            fs::create_directories(outside);
            const fs::path target = outside / (name + ".outside");
            std::ofstream(target, std::ios::binary) << OUTSIDE_TEXT;
            fs::create_symlink(fs::relative(target, folder), at);  // both exist: no loop
            break;
        }
        case Hostile::LINK_IN: {
            std::ofstream(folder / (name + ".target"), std::ios::binary) << target_text;
            fs::create_symlink(name + ".target", at);
            break;
        }
        case Hostile::LINK_DEV_ZERO:
            fs::create_symlink("/dev/zero", at);
            break;
        case Hostile::LINK_LOOP:
            fs::create_symlink(name, at);
            break;
        case Hostile::LINK_NOWHERE:
            fs::create_symlink(name + ".missing", at);
            break;
    }
}

// Every entry under `root` (recursively, links not followed) with its kind and, for regular
// files, its bytes: two listings compare equal when nothing there changed.
inline std::map<std::string, std::string> listing(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(root, ec))) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        // Lexically: a loop or a link out must not be followed to name the entry.
        const fs::path relative = it->path().lexically_relative(root);
        const fs::file_status status = fs::symlink_status(it->path(), ec);
        std::string content;
        if (fs::is_symlink(status)) {
            content = "link -> " + fs::read_symlink(it->path(), ec).string();
        } else if (fs::is_regular_file(status)) {
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            content = "file: " + s.str();
        } else if (fs::is_directory(status)) {
            content = "folder";
        } else {
            content = "special";
        }
        out[relative.string()] = content;
    }
    return out;
}

// Runs `work` and waits for it at most `seconds`. Code that hangs (in an open that never
// returns, say) cannot be stopped from inside the process, so a hang ends the test program
// with a message rather than leaving it blocked until the suite's timeout.
inline void must_finish_within(double seconds, const std::string& what,
                               const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    std::thread worker([&] {
        work();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        done_signal.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    if (!done_signal.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return done; })) {
        std::fprintf(stderr, "FAILED: %s did not finish within %.1f s (hung)\n", what.c_str(),
                     seconds);
        std::fflush(stderr);
        std::_Exit(1);
    }
    lock.unlock();
    worker.join();
}

}  // namespace vellomar::testing
