#include "tools/sfxpack/commands/extract_target.h"

#include <system_error>

#include "package/errors.h"
#include "tools/sfxpack/command_line.h"
#include "tools/sfxpack/file_error.h"

namespace sfxpack {
namespace fs = std::filesystem;
namespace {

bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The least name, so that the message does not depend on the order the
// system lists a folder in.
std::optional<fs::path> firstItemIn(const fs::path& folder) {
    std::error_code error;
    std::optional<fs::path> first;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (!first || it->path().filename() < first->filename()) first = it->path();
    return first;
}

}  // namespace

ExtractTarget::ExtractTarget(const fs::path& folder, bool force) {
    std::error_code error;
    if (present(folder)) {
        // The installer's code would report a target it cannot use as a
        // missing archive, so these are said here, before it runs.
        if (!fs::is_directory(folder, error))
            throw sfx::Error("the target " + Utf8Of(folder) +
                             " is a file, not a folder; give extract a folder (it creates one that does not exist)");
        if (force) return;
        if (const auto item = firstItemIn(folder))
            throw sfx::Error("the target " + Utf8Of(folder) + " is not empty (it holds " + Utf8Of(*item) +
                             "), and extract would replace same-named files there; give extract an empty or a new "
                             "folder, or --force to unpack over what it holds");
        return;
    }
    fs::path uppermost = fs::absolute(folder, error);
    if (error) uppermost = folder;
    while (uppermost.has_relative_path() && !present(uppermost.parent_path())) uppermost = uppermost.parent_path();
    onStop_ = std::make_unique<RemovedOnStop>(uppermost, RemovedOnStop::Kind::Tree);
    fs::create_directories(folder, error);
    if (error) {
        std::error_code ignored;
        fs::remove_all(uppermost, ignored);
        onStop_.reset();
        throw FileError(FileError("create the target folder", Utf8Of(folder), error),
                        "give extract a target folder this user can write to");
    }
    made_ = uppermost;
}

ExtractTarget::~ExtractTarget() {
    if (!made_) return;
    std::error_code ignored;
    fs::remove_all(*made_, ignored);
}

void ExtractTarget::keep() {
    made_.reset();
    onStop_.reset();
}

}  // namespace sfxpack
