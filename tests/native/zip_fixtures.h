// The ZIP fixtures of tests/fixtures/make-fixtures, generated once per
// version of the script into the build tree and shared by every test
// process, plus a scratch folder per test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "package/zip_reader.h"

namespace sfx::testing {

// Folder holding the fixtures and their "payload" tree.
const std::filesystem::path& ZipFixtureDir();
std::filesystem::path ZipFixture(const std::string& name);

// A fresh folder under the temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path in the Windows form the package code takes, with a trailing "\".
    std::u16string windowsPath() const;

private:
    std::filesystem::path path_;
};

// "\tmp\x\" form of a native path; a trailing "\" when `asFolder`.
std::u16string WindowsForm(const std::filesystem::path& path, bool asFolder = false);

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// Relative paths below `root`, folders with a trailing "/".
std::set<std::string> ListTree(const std::filesystem::path& root);

// The open reader's entry names in central-directory order, "/" kept.
std::vector<std::u16string> EntryNames(const ZipReader& reader);

}  // namespace sfx::testing
