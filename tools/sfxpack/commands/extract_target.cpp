#include "tools/sfxpack/commands/extract_target.h"

#include <optional>
#include <system_error>

#include "package/errors.h"
#include "tools/sfxpack/console/command_line.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/files/made_items.h"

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

// "missing/../existing" is "existing": judged as the lexical form of the
// path, it would pass as new and be unpacked over unchecked.
fs::path judged(const fs::path& folder) {
    std::error_code error;
    fs::path absolute = fs::absolute(folder, error);
    if (error) absolute = folder;
    fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error) resolved = absolute.lexically_normal();
    if (!resolved.has_filename() && resolved.has_relative_path()) resolved = resolved.parent_path();
    return resolved;
}

}  // namespace

ExtractTarget::ExtractTarget(const fs::path& folder, bool force) : path_(judged(folder)) {
    std::error_code error;
    if (present(path_)) {
        // The installer's code would report a target it cannot use as a
        // missing archive, so these are said here, before it runs.
        if (!fs::is_directory(path_, error))
            throw sfx::Error("the target " + Utf8Of(folder) +
                             " is a file, not a folder; give extract a folder (it creates one that does not exist)");
        if (force) return;
        if (const auto item = firstItemIn(path_))
            throw sfx::Error("the target " + Utf8Of(folder) + " is not empty (it holds " + Utf8Of(*item) +
                             "), and extract would replace same-named files there; give extract an empty or a new "
                             "folder, or --force to unpack over what it holds");
        return;
    }
    fs::path existing = path_;
    while (existing.has_relative_path() && !present(existing)) existing = existing.parent_path();
    {
        const CreationGate pass;
        std::unique_ptr<MadeItem> tree = MakeFolderTree(existing, path_.lexically_relative(existing), error);
        if (tree) made_ = std::make_unique<RemovedOnStop>(std::move(tree));
    }
    if (!made_)
        throw FileError(FileError("create the target folder", Utf8Of(folder), error),
                        "give extract a target folder this user can write to");
}

ExtractTarget::~ExtractTarget() {
    if (made_) made_->removeNow();
}

void ExtractTarget::keep() { made_.reset(); }

}  // namespace sfxpack
