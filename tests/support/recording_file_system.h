// A file system that passes everything to another one and notes each file put in place, so a
// front-end test can count the saves a game really wrote instead of asking the game.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/user_files.h"

namespace vellomar::testing {

class RecordingFileSystem : public platform::FileSystem {
  public:
    explicit RecordingFileSystem(
        std::shared_ptr<platform::FileSystem> inner = platform::disk_file_system())
        : _inner(std::move(inner)) {}

    // The file names (no folder) that a write or a rename put in place, in order; only steps
    // that went through are noted.
    const std::vector<std::string>& placed() const { return _placed; }
    // How many times the file called name was written whole or renamed into place.
    int placed_count(std::string_view name) const {
        return int(std::count(_placed.begin(), _placed.end(), name));
    }
    // How many reads of the file called name were attempted, found or not.
    int read_count(std::string_view name) const {
        return int(std::count(_read.begin(), _read.end(), name));
    }

    bool exists(const std::filesystem::path& path) override { return _inner->exists(path); }
    platform::ReadResult read(const std::filesystem::path& path, size_t max_bytes) override {
        _read.push_back(path.filename().string());
        return _inner->read(path, max_bytes);
    }
    std::unique_ptr<platform::FileWriter> open_write(const std::filesystem::path& path) override {
        std::unique_ptr<platform::FileWriter> inner = _inner->open_write(path);
        if (!inner) return nullptr;
        return std::make_unique<Writer>(std::move(inner), *this, path.filename().string());
    }
    bool copy(const std::filesystem::path& from, const std::filesystem::path& to) override {
        const bool done = _inner->copy(from, to);
        if (done) _placed.push_back(to.filename().string());
        return done;
    }
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        const bool done = _inner->rename(from, to);
        if (done) _placed.push_back(to.filename().string());
        return done;
    }
    bool remove(const std::filesystem::path& path) override { return _inner->remove(path); }
    bool create_directories(const std::filesystem::path& path) override {
        return _inner->create_directories(path);
    }

  private:
    // Notes its file when it closes after every byte went out.
    class Writer : public platform::FileWriter {
      public:
        Writer(std::unique_ptr<platform::FileWriter> inner, RecordingFileSystem& owner,
               std::string name)
            : _inner(std::move(inner)), _owner(owner), _name(std::move(name)) {}
        size_t write(std::string_view data) override {
            const size_t written = _inner->write(data);
            if (written != data.size()) _whole = false;
            return written;
        }
        bool flush() override {
            const bool done = _inner->flush();
            if (!done) _whole = false;
            return done;
        }
        bool close() override {
            const bool done = _inner->close();
            if (done && _whole) _owner._placed.push_back(_name);
            return done;
        }

      private:
        std::unique_ptr<platform::FileWriter> _inner;
        RecordingFileSystem& _owner;
        std::string _name;
        bool _whole = true;
    };

    std::shared_ptr<platform::FileSystem> _inner;
    std::vector<std::string> _placed;
    std::vector<std::string> _read;
};

}  // namespace vellomar::testing
