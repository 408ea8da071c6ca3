// A file system held in memory, for the save benchmark and the save fuzz target: the same
// interface as the disk, without the disk's time or its leftovers between runs.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/user_files.h"

namespace vellomar::testing {

class MemoryFileSystem : public platform::FileSystem {
  public:
    std::map<std::string, std::string> files;

    bool exists(const std::filesystem::path& path) override { return files.contains(path); }

    platform::ReadResult read(const std::filesystem::path& path, size_t max_bytes) override {
        auto it = files.find(path);
        if (it == files.end()) return {platform::ReadStatus::ABSENT, {}};
        if (it->second.size() > max_bytes) return {platform::ReadStatus::TOO_LARGE, {}};
        return {platform::ReadStatus::OK, it->second};
    }

    std::unique_ptr<platform::FileWriter> open_write(const std::filesystem::path& path) override {
        files[path].clear();
        return std::make_unique<Writer>(files[path]);
    }

    bool copy(const std::filesystem::path& from, const std::filesystem::path& to) override {
        auto it = files.find(from);
        if (it == files.end()) return false;
        files[to] = it->second;
        return true;
    }

    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        auto it = files.find(from);
        if (it == files.end()) return false;
        std::string moved = std::move(it->second);
        files.erase(it);
        files[to] = std::move(moved);
        return true;
    }

    bool remove(const std::filesystem::path& path) override { return files.erase(path) > 0; }
    bool create_directories(const std::filesystem::path&) override { return true; }

  private:
    // Writes straight into the file's text; a map node stays put while others come and go.
    class Writer : public platform::FileWriter {
      public:
        explicit Writer(std::string& text) : _text(text) {}
        size_t write(std::string_view data) override {
            _text.append(data);
            return data.size();
        }
        bool flush() override { return true; }
        bool close() override { return true; }

      private:
        std::string& _text;
    };
};

}  // namespace vellomar::testing
