// Running the built packer and the independent tools that judge its output
// (Python's pefile and zipfile, unzip, 7z, osslsigncode) from the tests.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace sfxpack::testing {

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `command` with /bin/sh; stdout and stderr are captured apart.
CommandResult RunShell(const std::string& command);
// Runs the packer with these (already quoted) arguments.
CommandResult Sfxpack(const std::string& arguments);
// Runs tests/fixtures/pe-and-zip-tool.
CommandResult PeAndZipTool(const std::string& arguments);

// Commands run as a user whom a file's mode binds, so that a mode of 000
// means what it says: as root through setpriv as "nobody", as any other
// user unchanged. `reason` says why there is none (root without setpriv).
struct UnprivilegedUser {
    bool available = false;
    std::string prefix;  // put before the command
    std::string reason;
};
const UnprivilegedUser& Unprivileged();
// The packer run as that user.
CommandResult SfxpackUnprivileged(const std::string& arguments);
// Gives `root` and everything below it to that user, so that it can write
// there (as root: chown; otherwise it is the user's already).
void HandOver(const std::filesystem::path& root);

// `data` as one zlib stream at level 9, as SFXDATA holds it.
std::string ZlibStream(const std::string& data);

// A tool's output, line by line.
std::vector<std::string> Lines(const std::string& text);

// Single-quoted for the shell.
std::string Quote(const std::filesystem::path& path);

// The stubs of tests/fixtures/make-stub-fixtures, built once per version of
// the script and shared by all test processes.
std::filesystem::path StubFixture(const std::string& name);

// A payload tree: "Marvix.exe" and the given files (relative "/" paths;
// names ending in "/" are empty folders).
void MakeTree(const std::filesystem::path& root, const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace sfxpack::testing
