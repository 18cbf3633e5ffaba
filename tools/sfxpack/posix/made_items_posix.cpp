#include "tools/sfxpack/files/made_items.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "package/errors.h"
#include "package/posix/posix_file_stream.h"
#include "package/posix/posix_file_system.h"

namespace sfxpack {
namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

bool nameLeadsTo(int folder, const char* name, const Identity& identity, mode_t type) {
    struct stat st{};
    return fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && (st.st_mode & S_IFMT) == type &&
           identityOf(st) == identity;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

Descriptor openFolderAt(int parent, const char* name) {
    return Descriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Empties the folder held as `folder`, from the descriptor down: every
// level is opened without following and checked to be what was listed, a
// link is removed as the link. One pass: the creation gate is closed, so
// nothing of the run's comes back.
void empty(int folder) {
    std::vector<std::string> names;
    {
        const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listed < 0) return;
        DIR* listing = ::fdopendir(listed);
        if (!listing) {
            ::close(listed);
            return;
        }
        while (const dirent* e = ::readdir(listing))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        ::closedir(listing);
    }
    for (const std::string& name : names) {
        struct stat st{};
        if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(st.st_mode)) {
            ::unlinkat(folder, name.c_str(), 0);
            continue;
        }
        const Descriptor below = openFolderAt(folder, name.c_str());
        struct stat opened{};
        if (!below || fstat(below.get(), &opened) != 0 || identityOf(opened) != identityOf(st)) continue;
        empty(below.get());
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
}

// A file or a single folder, removed through its parent's name only while
// that name still leads to it.
class MadeEntry final : public MadeItem {
public:
    MadeEntry(std::string path, const struct stat& st) : path_(std::move(path)), identity_(identityOf(st)),
                                                          type_(st.st_mode & S_IFMT) {}
    void remove() noexcept override {
        if (!nameLeadsTo(AT_FDCWD, path_.c_str(), identity_, type_)) return;
        ::unlinkat(AT_FDCWD, path_.c_str(), type_ == S_IFDIR ? AT_REMOVEDIR : 0);
    }

private:
    std::string path_;
    Identity identity_;
    mode_t type_;
};

class MadeTree final : public MadeItem {
public:
    MadeTree(Descriptor parent, std::string name, Descriptor self, const Identity& identity)
        : parent_(std::move(parent)), name_(std::move(name)), self_(std::move(self)), identity_(identity) {}
    void remove() noexcept override {
        if (!self_) return;
        empty(self_.get());
        if (nameLeadsTo(parent_.get(), name_.c_str(), identity_, S_IFDIR))
            ::unlinkat(parent_.get(), name_.c_str(), AT_REMOVEDIR);
        self_ = Descriptor();
    }

private:
    Descriptor parent_;
    std::string name_;
    Descriptor self_;
    Identity identity_;
};

std::error_code lastError() { return {errno, std::generic_category()}; }

}  // namespace

std::unique_ptr<MadeItem> MadeFileItem(const std::filesystem::path& path, std::FILE* file) {
    struct stat st{};
    if (fstat(fileno(file), &st) != 0) lstat(path.c_str(), &st);
    return std::make_unique<MadeEntry>(path.string(), st);
}

std::unique_ptr<MadeItem> MakeFolderTree(const std::filesystem::path& parent, const std::filesystem::path& levels,
                                         std::error_code& error) {
    Descriptor parentFolder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parentFolder) {
        error = lastError();
        return nullptr;
    }
    auto level = levels.begin();
    const std::string top = level->string();
    if (::mkdirat(parentFolder.get(), top.c_str(), 0777) != 0) {
        error = lastError();
        return nullptr;
    }
    Descriptor self = openFolderAt(parentFolder.get(), top.c_str());
    struct stat st{};
    if (!self || fstat(self.get(), &st) != 0) {
        error = lastError();
        return nullptr;
    }
    Descriptor current(::dup(self.get()));
    auto tree = std::make_unique<MadeTree>(std::move(parentFolder), top, std::move(self), identityOf(st));
    for (++level; level != levels.end(); ++level) {
        const std::string name = level->string();
        if (name.empty()) continue;
        Descriptor next;
        if (::mkdirat(current.get(), name.c_str(), 0777) != 0 || !(next = openFolderAt(current.get(), name.c_str()))) {
            error = lastError();
            tree->remove();
            return nullptr;
        }
        current = std::move(next);
    }
    return tree;
}

std::string FinalPathOf(const std::filesystem::path& folder) {
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved) return {};
    std::string path = resolved;
    std::free(resolved);
    return path;
}

namespace {

// Where the open file finally is.
std::string finalPathOf(int fd) {
    char text[PATH_MAX + 1];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), text, PATH_MAX);
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

// Only the last level is opened without following; one above it may have
// been swapped for a link since its check.
void refuseOutside(int fd, const std::string& native, const std::string& within, bool made) {
    if (within.empty()) return;
    const std::string final = finalPathOf(fd);
    // Where the system cannot tell (no /proc), the last level's own checks
    // are all there is.
    if (final.empty()) return;
    if (final.size() > within.size() && final.compare(0, within.size(), within) == 0 &&
        (within.back() == '/' || final[within.size()] == '/'))
        return;
    if (made) {
        struct stat opened{}, named{};
        if (fstat(fd, &opened) == 0 && lstat(final.c_str(), &named) == 0 && identityOf(opened) == identityOf(named))
            ::unlink(final.c_str());
    }
    throw EntryInTheWay(native, "a link on the way");
}

}  // namespace

EntryFile CreateEntryFile(const std::u16string& path, const std::string& within) {
    const std::string native = sfx::PosixPath(path);
    int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
        auto stream = std::make_unique<sfx::PosixFileStream>(fd);
        refuseOutside(fd, native, within, true);
        struct stat st{};
        fstat(fd, &st);
        return {std::move(stream), std::make_unique<MadeEntry>(native, st)};
    }
    if (errno != EEXIST) throw sfx::FileCreateError(native, std::strerror(errno));
    // Something is there: a regular file is replaced (the name was checked
    // free, or --force said so); nothing else is opened for writing. Not
    // blocking, so that a fifo cannot hold the run.
    fd = ::open(native.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) throw EntryInTheWay(native, "a link");
        if (errno == EISDIR) throw EntryInTheWay(native, "a folder");
        throw sfx::FileCreateError(native, std::strerror(errno));
    }
    auto stream = std::make_unique<sfx::PosixFileStream>(fd);
    struct stat st{};
    if (fstat(fd, &st) != 0) throw sfx::FileCreateError(native, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw EntryInTheWay(native, "something that is not a regular file");
    refuseOutside(fd, native, within, false);
    // As the installer refuses a read-only file on Windows.
    if ((st.st_mode & kAnyWrite) == 0) throw sfx::FileCreateError(native, std::strerror(EACCES));
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0)
        throw sfx::FileCreateError(native, std::strerror(errno));
    return {std::move(stream), nullptr};
}

std::unique_ptr<MadeItem> CreateEntryFolder(const std::u16string& path) {
    const std::string native = sfx::PosixPath(path);
    struct stat st{};
    if (::mkdir(native.c_str(), 0777) == 0) {
        if (lstat(native.c_str(), &st) != 0) return nullptr;
        return std::make_unique<MadeEntry>(native, st);
    }
    const int error = errno;
    if (lstat(native.c_str(), &st) == 0) {
        // A file where a folder goes fails as the entry below it.
        if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) return nullptr;
        throw EntryInTheWay(native, S_ISLNK(st.st_mode) ? "a link" : "something that is not a folder");
    }
    throw sfx::FileCreateError(native, std::strerror(error));
}

bool IsPlainFolder(const std::u16string& path) {
    struct stat st{};
    return lstat(sfx::PosixPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace sfxpack
