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
