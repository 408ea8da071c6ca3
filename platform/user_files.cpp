// The user data folder over POSIX file calls, the fault-injecting wrapper tests use, and the
// crash-safe whole-file replacement.
#include "platform/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace vellomar::platform {

namespace {

// Reads and writes files through layers: UserFiles turns a name into a path under its root and
// hands the work to a shared FileSystem, which may be the disk itself or a wrapper that makes
// chosen steps fail before they reach the one it wraps. A write runs in a fixed order of open,
// write, flush and close, with a rename at the end for replace_text, and a failure at one of them
// makes the whole call report failure. Failures come back as false, null or a ReadStatus. An open
// disk writer owns its descriptor until it is closed or destroyed.
class DiskFileWriter : public FileWriter {
  public:
    explicit DiskFileWriter(int fd) : _fd(fd) {}
    ~DiskFileWriter() override {
        if (_fd >= 0) ::close(_fd);
    }

    // One write(2) call may take only part of the data, so the loop goes on from the bytes already
    // taken. An interrupted call is retried; another error or a zero result ends the loop, and the
    // caller sees the short count. After close() it returns 0.
    size_t write(std::string_view data) override {
        size_t done = 0;
        while (_fd >= 0 && done < data.size()) {
            ssize_t n = ::write(_fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        return done;
    }

    bool flush() override {
        if (_fd < 0) return false;
        while (::fsync(_fd) != 0) {
            if (errno != EINTR) return false;
        }
        return true;
    }

    bool close() override {
        if (_fd < 0) return false;
        int fd = _fd;
        // Forgotten before the close, whatever its result, so the destructor or a second close()
        // cannot close the same number again after the system has given it to another file.
        _fd = -1;
        return ::close(fd) == 0;
    }

  private:
    int _fd;
};

// A rename is durable only once the folder entry itself reaches the disk; a failure here does
// not undo the rename, so it is not reported.
void sync_parent_folder(const std::filesystem::path& path) {
    std::filesystem::path parent = path.parent_path();
    // A bare relative name has no parent part; its folder is the current one.
    if (parent.empty()) parent = ".";
    int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

class DiskFileSystem : public FileSystem {
  public:
    // Anything at the name counts, a symlink too (even one that leads nowhere): it is never
    // followed, so it is not absent either.
    bool exists(const std::filesystem::path& path) override {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0;
    }

    // Only a regular file is read. The open never blocks (a FIFO would wait for a writer
    // forever) and never follows a symlink; anything else at the name is unreadable.
    ReadResult read(const std::filesystem::path& path, size_t max_bytes) override {
        ReadResult result;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) {
            // Only a missing file counts as absent. A refused permission or a symlink at the name
            // is unreadable, so a caller can tell "no file yet" from "a file that could not be
            // read".
            result.status = errno == ENOENT ? ReadStatus::ABSENT : ReadStatus::UNREADABLE;
            return result;
        }
        struct stat info {};
        // The check asks the open descriptor rather than the path, so it describes the very file
        // that will be read, even if the name is replaced meanwhile. The early returns here and
        // after a read error keep the default status, UNREADABLE.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return result;
        }
        // Checked before the reserve, so an oversized file costs no memory. A file of exactly
        // max_bytes is still accepted.
        if (static_cast<uint64_t>(info.st_size) > max_bytes) {
            ::close(fd);
            result.status = ReadStatus::TOO_LARGE;
            return result;
        }
        std::string data;
        data.reserve(static_cast<size_t>(info.st_size));
        char buffer[65536];
        while (true) {
            ssize_t n = ::read(fd, buffer, sizeof(buffer));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ::close(fd);
                return result;
            }
            if (n == 0) break;
            // The file may grow while we read it.
            if (data.size() + static_cast<size_t>(n) > max_bytes) {
                ::close(fd);
                result.status = ReadStatus::TOO_LARGE;
                return result;
            }
            data.append(buffer, static_cast<size_t>(n));
        }
        ::close(fd);
        result.status = ReadStatus::OK;
        // Data is handed over only on full success; the failing returns above leave it empty,
        // never half a file.
        result.data = std::move(data);
        return result;
    }

    // A fresh file of our own at the name: whatever stood there (a symlink, a FIFO, a device
    // node, an older file) is unlinked, never followed or written through, and the new file is
    // created only where nothing is, so the bytes never land outside the folder. A folder at
    // the name is not removed: the write fails.
    std::unique_ptr<FileWriter> open_write(const std::filesystem::path& path) override {
        struct stat info {};
        // lstat looks at the name itself, so a symlink to a folder is not taken for a folder: the
        // link is unlinked and its target stays.
        if (::lstat(path.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) return nullptr;
            // ENOENT means the name vanished between the two calls, which is the state wanted here
            // anyway.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) return nullptr;
        }
        // O_EXCL makes the open fail if something has appeared at the name since the unlink,
        // instead of opening it.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return nullptr;
        return std::make_unique<DiskFileWriter>(fd);
    }

    // The source is read whole into memory, up to 1 GiB, before the target is opened, so an
    // unreadable source leaves the target untouched. A failure after that point may leave the
    // target partly written.
    bool copy(const std::filesystem::path& from, const std::filesystem::path& to) override {
        ReadResult source = read(from, size_t(1) << 30);
        if (!source.ok()) return false;
        std::unique_ptr<FileWriter> writer = open_write(to);
        if (!writer) return false;
        bool whole = writer->write(source.data) == source.data.size();
        bool flushed = whole && writer->flush();
        bool closed = writer->close();
        return whole && flushed && closed;
    }

    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) return false;
        sync_parent_folder(to);
        return true;
    }

    // Removes the name itself, so a symlink goes and its target stays. A missing file gives false.
    bool remove(const std::filesystem::path& path) override { return ::unlink(path.c_str()) == 0; }

    bool create_directories(const std::filesystem::path& path) override {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        // The answer comes from a fresh look at the path, because the creating call also returns
        // false when the folder was already there.
        return std::filesystem::is_directory(path, ec);
    }
};

}  // namespace

// Built on the first call and shared by all callers after it.
std::shared_ptr<FileSystem> disk_file_system() {
    static std::shared_ptr<FileSystem> disk = std::make_shared<DiskFileSystem>();
    return disk;
}

const char* file_step_name(FileStep step) {
    switch (step) {
        case FileStep::READ:
            return "read";
        case FileStep::OPEN:
            return "open";
        case FileStep::WRITE:
            return "write";
        case FileStep::FLUSH:
            return "flush";
        case FileStep::CLOSE:
            return "close";
        case FileStep::COPY:
            return "copy";
        case FileStep::RENAME:
            return "rename";
        case FileStep::REMOVE:
            return "remove";
    }
    return "?";
}

// ---- FaultyFileSystem -------------------------------------------------------------------------

class FaultyFileWriter : public FileWriter {
  public:
    // Keeps a plain reference to the file system that made it, so that file system must outlive
    // the writer.
    FaultyFileWriter(FaultyFileSystem& owner, std::unique_ptr<FileWriter> inner)
        : _owner(owner), _inner(std::move(inner)) {}

    size_t write(std::string_view data) override {
        // Half is rounded down: a failing write of 5 bytes passes on 2 and returns 2, which the
        // caller recognises as short.
        if (_owner._should_fail(FileStep::WRITE))
            return _inner->write(data.substr(0, data.size() / 2));
        return _inner->write(data);
    }
    bool flush() override { return !_owner._should_fail(FileStep::FLUSH) && _inner->flush(); }
    bool close() override {
        if (_owner._should_fail(FileStep::CLOSE)) {
            // The descriptor is still released, as a failing close(2) releases it.
            _inner->close();
            return false;
        }
        return _inner->close();
    }

  private:
    FaultyFileSystem& _owner;
    std::unique_ptr<FileWriter> _inner;
};

FaultyFileSystem::FaultyFileSystem(std::shared_ptr<FileSystem> inner) : _inner(std::move(inner)) {}

// The count restarts here, so earlier steps do not matter. With WRITE and 2, the next write
// passes, the second fails and the third passes again.
void FaultyFileSystem::fail_step(FileStep step, int nth) {
    _armed_step = true;
    _step = step;
    _step_nth = nth;
    _step_seen = 0;
}

// The count covers all kinds of step together. A replace_text runs OPEN, WRITE, FLUSH, CLOSE,
// RENAME, so 4 with crash makes the close fail and the rename is never tried. An nth of 0 disarms
// this fault.
void FaultyFileSystem::fail_operation(int nth, bool crash) {
    _op_nth = nth;
    _op_seen = 0;
    _crash = crash;
}

// The log and the failure total are kept.
void FaultyFileSystem::clear_faults() {
    _armed_step = false;
    _step_nth = _step_seen = 0;
    _op_nth = _op_seen = 0;
    _crash = false;
}

bool FaultyFileSystem::_should_fail(FileStep step) {
    _log.push_back(step);
    bool fail = false;
    // The && order matters: the counter moves only for steps of the armed kind.
    if (_armed_step && step == _step && ++_step_seen == _step_nth) fail = true;
    if (_op_nth > 0) {
        ++_op_seen;
        if (_op_seen == _op_nth || (_crash && _op_seen > _op_nth)) fail = true;
    }
    // A step hit by both faults at once still counts as one failure.
    if (fail) ++_failures;
    return fail;
}

bool FaultyFileSystem::exists(const std::filesystem::path& path) {
    // Neither logged nor counted, so a check for existence does not shift which step a fault lands
    // on.
    return _inner->exists(path);
}

ReadResult FaultyFileSystem::read(const std::filesystem::path& path, size_t max_bytes) {
    if (_should_fail(FileStep::READ)) return ReadResult{ReadStatus::UNREADABLE, {}};
    return _inner->read(path, max_bytes);
}

std::unique_ptr<FileWriter> FaultyFileSystem::open_write(const std::filesystem::path& path) {
    if (_should_fail(FileStep::OPEN)) return nullptr;
    std::unique_ptr<FileWriter> inner = _inner->open_write(path);
    // A failure of the wrapped file system itself is passed on but not added to failures(), which
    // counts injected faults only.
    if (!inner) return nullptr;
    return std::make_unique<FaultyFileWriter>(*this, std::move(inner));
}

bool FaultyFileSystem::copy(const std::filesystem::path& from, const std::filesystem::path& to) {
    // A copy is a single step here; the opening and writing inside it happen in the wrapped file
    // system and are not counted.
    return !_should_fail(FileStep::COPY) && _inner->copy(from, to);
}

bool FaultyFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (_should_fail(FileStep::RENAME)) return false;
    if (!_rename_replaces && _inner->exists(to)) return false;
    return _inner->rename(from, to);
}

bool FaultyFileSystem::remove(const std::filesystem::path& path) {
    return !_should_fail(FileStep::REMOVE) && _inner->remove(path);
}

bool FaultyFileSystem::create_directories(const std::filesystem::path& path) {
    return _inner->create_directories(path);
}

// ---- UserFiles --------------------------------------------------------------------------------

UserFiles::UserFiles(std::filesystem::path root, std::shared_ptr<FileSystem> files)
    : _root(std::move(root)), _files(std::move(files)) {}

std::filesystem::path UserFiles::default_root() {
    // Where each desktop keeps an application's own data, with a trailing separator.
    std::filesystem::path base;
#if defined(_WIN32)
    if (const char* appdata = std::getenv("APPDATA"); appdata && *appdata) base = appdata;
#elif defined(__APPLE__)
    if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / "Library" / "Application Support";
#else
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    }
#endif
    std::error_code ec;
    // An unset or empty variable leaves base empty. That case, and a folder that cannot be
    // created, both fall through to the temporary folder.
    if (!base.empty()) {
        std::filesystem::path path = base / "vellomar" / "";
        std::filesystem::create_directories(path, ec);
        if (std::filesystem::is_directory(path, ec)) return path;
    }
    return std::filesystem::temp_directory_path(ec) / "vellomar";
}

bool UserFiles::exists(const std::string& name) {
    return _files->exists(path_for(name));
}

ReadResult UserFiles::read_text(const std::string& name, size_t max_bytes) {
    return _files->read(path_for(name), max_bytes);
}

bool UserFiles::write_text(const std::string& name, std::string_view text) {
    // The result is not needed: if the folder is still missing, the open below fails and gives the
    // answer.
    _files->create_directories(_root);
    std::unique_ptr<FileWriter> writer = _files->open_write(path_for(name));
    if (!writer) return false;
    // Every step runs even after a failure, so the descriptor is always closed; the first
    // failure decides the answer.
    bool whole = writer->write(text) == text.size();
    bool flushed = whole && writer->flush();
    bool closed = writer->close();
    return whole && flushed && closed;
}

bool UserFiles::copy(const std::string& from, const std::string& to) {
    _files->create_directories(_root);
    return _files->copy(path_for(from), path_for(to));
}

bool UserFiles::rename(const std::string& from, const std::string& to) {
    return _files->rename(path_for(from), path_for(to));
}

bool UserFiles::remove(const std::string& name) {
    return _files->remove(path_for(name));
}

// On the disk, open_write unlinks the old file before a byte is written, so writing straight to
// name would lose it on a failure. The detour through the temporary name keeps the old file until
// the rename. A leftover temporary file from an earlier failure is simply replaced by the next
// attempt.
bool UserFiles::replace_text(const std::string& name, std::string_view text) {
    std::string temporary = name + ".tmp";
    if (!write_text(temporary, text)) return false;
    return rename(temporary, name);
}

}  // namespace vellomar::platform
