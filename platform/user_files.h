// Files in the per-user data folder: exists, read, whole-file writes flushed to disk, copy,
// rename over, remove; behind an interface that a test can make fail at any single step.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellomar::platform {

enum class ReadStatus { OK, ABSENT, UNREADABLE, TOO_LARGE };

struct ReadResult {
    ReadStatus status = ReadStatus::UNREADABLE;
    std::string data;
    bool ok() const { return status == ReadStatus::OK; }
};

// One file opened for writing (created or truncated).
class FileWriter {
  public:
    virtual ~FileWriter() = default;
    // Bytes actually written; fewer than data.size() is a short write (a full disk, say).
    virtual size_t write(std::string_view data) = 0;
    // Pushes the written bytes to the disk itself, not just the OS cache.
    virtual bool flush() = 0;
    virtual bool close() = 0;
};

// The file operations every save goes through. Paths are native paths.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual bool exists(const std::filesystem::path& path) = 0;
    // Refuses files above max_bytes (TOO_LARGE) rather than reading them.
    virtual ReadResult read(const std::filesystem::path& path, size_t max_bytes) = 0;
    // nullptr when the file cannot be created.
    virtual std::unique_ptr<FileWriter> open_write(const std::filesystem::path& path) = 0;
    // Overwrites `to`; the copy is flushed to disk.
    virtual bool copy(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Replaces `to` when it exists.
    virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual bool remove(const std::filesystem::path& path) = 0;
    virtual bool create_directories(const std::filesystem::path& path) = 0;
};

// The real disk, through POSIX calls (fsync for flush, rename(2) for an atomic replace). Only
// regular files are read, never through a symlink and never waiting on a FIFO; a write unlinks
// whatever stands at its name (but a folder) and creates a new file there, so nothing outside
// the folder is ever written through a link.
std::shared_ptr<FileSystem> disk_file_system();

// The steps a test can make fail.
enum class FileStep { READ, OPEN, WRITE, FLUSH, CLOSE, COPY, RENAME, REMOVE };
const char* file_step_name(FileStep step);

// Wraps another file system and fails chosen steps. A failing WRITE writes half of its bytes and
// reports the short count, as a full disk does; every other failing step does nothing at all.
// Counting starts when a fault is armed. A step fault and an operation fault (a crash point, say)
// may be armed together; arming one replaces only the earlier fault of its own kind.
// exists() and create_directories() never fail.
class FaultyFileSystem : public FileSystem {
  public:
    explicit FaultyFileSystem(std::shared_ptr<FileSystem> inner = disk_file_system());

    // The nth call (from 1) of that step fails; the others go through.
    void fail_step(FileStep step, int nth = 1);
    // The nth step of any kind fails; with crash, every later step fails too, as if the
    // process had died there.
    void fail_operation(int nth, bool crash = false);
    // Clears both faults; the rename behaviour below stays.
    void clear_faults();
    // Renames onto an existing file fail, as on file systems whose rename will not replace;
    // such a refusal is a RENAME step that changes nothing.
    void set_rename_replaces(bool replaces) { _rename_replaces = replaces; }
    // Every step attempted since construction (or clear_log), failed or not, in order.
    const std::vector<FileStep>& log() const { return _log; }
    void clear_log() { _log.clear(); }
    int failures() const { return _failures; }

    bool exists(const std::filesystem::path& path) override;
    ReadResult read(const std::filesystem::path& path, size_t max_bytes) override;
    std::unique_ptr<FileWriter> open_write(const std::filesystem::path& path) override;
    bool copy(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool remove(const std::filesystem::path& path) override;
    bool create_directories(const std::filesystem::path& path) override;

  private:
    friend class FaultyFileWriter;
    // Records the step and answers whether it must fail.
    bool _should_fail(FileStep step);

    std::shared_ptr<FileSystem> _inner;
    std::vector<FileStep> _log;
    bool _armed_step = false;
    FileStep _step = FileStep::READ;
    int _step_nth = 0;
    int _step_seen = 0;
    int _op_nth = 0;
    int _op_seen = 0;
    bool _crash = false;
    bool _rename_replaces = true;
    int _failures = 0;
};

// The user data folder. Names are file names inside it, chosen by the game itself
// ("vellomar.cfg", "vellomar.cfg.tmp").
class UserFiles {
  public:
    // Reads above this are refused: no save of ours comes near it.
    static constexpr size_t DEFAULT_MAX_READ_BYTES = 16 * 1024 * 1024;

    explicit UserFiles(std::filesystem::path root = default_root(),
                       std::shared_ptr<FileSystem> files = disk_file_system());

    // The platform's per-user data folder for the game (created when missing); a temporary
    // folder when the platform has none.
    static std::filesystem::path default_root();

    const std::filesystem::path& root() const { return _root; }
    std::filesystem::path path_for(const std::string& name) const { return _root / name; }
    FileSystem& file_system() { return *_files; }

    bool exists(const std::string& name);
    ReadResult read_text(const std::string& name, size_t max_bytes = DEFAULT_MAX_READ_BYTES);
    // The whole file: create or truncate, write every byte, flush to disk, close. False on any
    // failure, a short write included; the file may then hold part of the text.
    bool write_text(const std::string& name, std::string_view text);
    bool copy(const std::string& from, const std::string& to);
    bool rename(const std::string& from, const std::string& to);
    bool remove(const std::string& name);

    // The crash-safe replacement: the text goes whole into name + ".tmp", is flushed to disk, and
    // only then is renamed over name. Whatever step fails, the previous file stays whole (a
    // failed rename leaves the new text in ".tmp").
    bool replace_text(const std::string& name, std::string_view text);

  private:
    std::filesystem::path _root;
    std::shared_ptr<FileSystem> _files;
};

}  // namespace vellomar::platform
