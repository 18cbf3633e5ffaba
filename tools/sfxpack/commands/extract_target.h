// The folder `extract` unpacks into. It must be empty unless the user
// says to unpack over what is there, since the installer's code replaces
// same-named files without a word. What the run creates of it goes again
// when the run fails or is stopped; a folder that was there stays.
#pragma once

#include <filesystem>
#include <memory>

#include "tools/sfxpack/files/removed_on_stop.h"

namespace sfxpack {

class ExtractTarget {
public:
    // Refuses a file in the folder's place and, without `force`, a folder
    // that holds anything (sfx::Error); creates what is missing (FileError
    // when it cannot). `..` is resolved against the folders that are there
    // before anything is judged.
    ExtractTarget(const std::filesystem::path& folder, bool force);
    ~ExtractTarget();
    ExtractTarget(const ExtractTarget&) = delete;
    ExtractTarget& operator=(const ExtractTarget&) = delete;

    // The folder as judged: absolute, without "." and "..".
    const std::filesystem::path& path() const { return path_; }

    // The run succeeded: what it created stays.
    void keep();

private:
    std::filesystem::path path_;
    std::unique_ptr<RemovedOnStop> made_;  // the uppermost folder this run created, with all below it
};

}  // namespace sfxpack
