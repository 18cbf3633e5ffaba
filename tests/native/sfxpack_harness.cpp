#include "sfxpack_harness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace sfxpack::testing {
namespace fs = std::filesystem;
namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string Quote(const fs::path& path) {
    std::string out = "'";
    for (char c : path.string()) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

CommandResult RunShell(const std::string& command) {
    static int counter = 0;
    const fs::path base = fs::temp_directory_path() /
                          ("sfxpack-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    const fs::path out = base.string() + ".out", err = base.string() + ".err";
    const int status = std::system((command + " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null").c_str());
    CommandResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out);
    r.err = slurp(err);
    fs::remove(out);
    fs::remove(err);
    return r;
}

CommandResult Sfxpack(const std::string& arguments) {
    return RunShell(Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " " + arguments);
}

CommandResult PeAndZipTool(const std::string& arguments) {
    return RunShell(Quote(fs::path(SFX_SOURCE_DIR) / "tests/fixtures/pe-and-zip-tool") + " " + arguments);
}

fs::path StubFixture(const std::string& name) {
    static std::once_flag once;
    static fs::path folder;
    std::call_once(once, [] {
        const fs::path script = fs::path(SFX_SOURCE_DIR) / "tests/fixtures/make-stub-fixtures";
        const std::size_t version = std::hash<std::string>{}(slurp(script));
        folder = fs::path(SFX_BINARY_DIR) / "tests" / ("stub-fixtures-" + std::to_string(version));
        const CommandResult r = RunShell(Quote(script) + " " + Quote(folder));
        if (r.exitCode != 0) throw std::runtime_error("make-stub-fixtures failed: " + r.err);
    });
    return folder / name;
}

void MakeTree(const fs::path& root, const std::vector<std::pair<std::string, std::string>>& files) {
    fs::create_directories(root);
    std::ofstream(root / "Marvix.exe", std::ios::binary) << "MZ inner setup";
    for (const auto& [name, bytes] : files) {
        const fs::path p = root / name;
        if (name.back() == '/') {
            fs::create_directories(p);
            continue;
        }
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
}

}  // namespace sfxpack::testing
