// The things a run makes, each held by its identity so that removing it
// never touches what has taken its name since (another user's tree renamed
// into place) and never goes through a link or junction. Each is made
// inside a CreationGate.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "package/errors.h"
#include "package/file_system.h"
#include "tools/sfxpack/files/removed_on_stop.h"

namespace sfxpack {

// A file the run has just created at `path`, open as `file`.
std::unique_ptr<MadeItem> MadeFileItem(const std::filesystem::path& path, std::FILE* file);

// Creates `levels` (one or more names) below the existing folder `parent`,
// the uppermost with one call that refuses an existing folder, and holds
// that one open. Its remove() takes the whole tree. Null with `error` set
// when a level cannot be made (what was made of it is gone again).
std::unique_ptr<MadeItem> MakeFolderTree(const std::filesystem::path& parent, const std::filesystem::path& levels,
                                         std::error_code& error);

// Something other than a regular file or a folder where an entry goes (a
// link, a junction, a fifo, a device): never written through, even with
// --force.
class EntryInTheWay : public sfx::Error {
public:
    EntryInTheWay(const std::string& path, const std::string& what)
        : sfx::Error("the target holds " + what + " at " + path +
                     ", where the package puts an entry; extract never writes through it, even with --force: "
                     "remove it, or give extract an empty or a new folder") {}
};

// A folder as the system finally names it, links resolved (UTF-8); empty
// when that cannot be read.
std::string FinalPathOf(const std::filesystem::path& folder);

// An entry's file, created without following a link: a new one when the
// name is free (`made` set), else the regular file there, emptied. It must
// end up inside the folder whose final path is `within`: a level of its
// path swapped for a link meanwhile is refused, before anything there is
// emptied (a file made there goes again). Raises EntryInTheWay, or
// sfx::FileCreateError with the system's text.
struct EntryFile {
    std::unique_ptr<sfx::OutputFile> file;
    std::unique_ptr<MadeItem> made;
};
EntryFile CreateEntryFile(const std::u16string& path, const std::string& within);

// An entry's folder: null when a folder (not a link) is there already.
// Raises EntryInTheWay for anything else in its place, FileCreateError
// when it cannot be made.
std::unique_ptr<MadeItem> CreateEntryFolder(const std::u16string& path);

// A folder and not a link or junction to one.
bool IsPlainFolder(const std::u16string& path);

}  // namespace sfxpack
