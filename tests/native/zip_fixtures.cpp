/*
 * Runs a Python script to build the test archives into a cache folder, and gives tests their
 * paths, scratch folders and file helpers. The first request for a fixture triggers the build, and
 * a function-local static then holds the folder for the life of the process. The cache on disk is
 * shared with other test processes, so a folder counts as usable only once its "complete" marker
 * is in it.
 */
#include "zip_fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "package/text.h"

namespace fs = std::filesystem;

namespace sfx::testing {

namespace {

// mkdtemp overwrites the six X in place, so `pattern` holds the real name afterwards. It creates
// only the last level, hence the parent first.
fs::path makeUniqueFolder(const fs::path& parent, const std::string& prefix) {
    fs::create_directories(parent);
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed in " + parent.string());
    return pattern;
}

fs::path generateFixtures() {
    const fs::path script = fs::path(SFX_SOURCE_DIR) / "tests/fixtures/make-fixtures";
    struct stat st{};
    if (::stat(script.c_str(), &st) != 0) throw std::runtime_error("fixture script missing");
    // Keyed by the script's version: an edited script gets fresh fixtures.
    const fs::path cacheRoot = fs::path(SFX_BINARY_DIR) / "test-fixtures";
    const fs::path ready = cacheRoot / ("zip-" + std::to_string(st.st_mtim.tv_sec) + "-" +
                                        std::to_string(st.st_mtim.tv_nsec) + "-" + std::to_string(st.st_size));
    if (fs::exists(ready / "complete")) return ready;

    // Test processes run in parallel: each builds its own copy and moves it
    // into place; the loser of the race uses the winner's.
    const fs::path building = makeUniqueFolder(cacheRoot, "building-");
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + building.string() + "'";
    if (std::system(command.c_str()) != 0) {
        fs::remove_all(building);
        throw std::runtime_error("make-fixtures failed");
    }
    // Written after the script has succeeded and before the move, so a folder with the marker
    // holds the full set.
    std::ofstream(building / "complete") << "ok\n";
    std::error_code ec;
    // Fails when another process has already put its non-empty folder there. The marker check
    // below tells that lost race from a real failure.
    fs::rename(building, ready, ec);
    if (ec) fs::remove_all(building);
    if (!fs::exists(ready / "complete")) throw std::runtime_error("fixtures not in place");
    // Fixtures of earlier script versions are of no further use.
    for (const auto& item : fs::directory_iterator(cacheRoot)) {
        const std::string name = item.path().filename().string();
        // Folders named "building-" are left alone, as a parallel process may still be filling
        // them.
        if (name.starts_with("zip-") && item.path() != ready) fs::remove_all(item.path(), ec);
    }
    return ready;
}

}  // namespace

const fs::path& ZipFixtureDir() {
    // If generation throws, the static stays uninitialised and the next call tries again.
    static const fs::path dir = generateFixtures();
    return dir;
}

fs::path ZipFixture(const std::string& name) { return ZipFixtureDir() / name; }

ScratchFolder::ScratchFolder() : path_(makeUniqueFolder(fs::temp_directory_path(), "sfx-zip-test-")) {}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::u16string ScratchFolder::windowsPath() const { return WindowsForm(path_, true); }

std::u16string WindowsForm(const fs::path& path, bool asFolder) {
    std::u16string text = utf8ToUtf16(path.string());
    for (auto& c : text) {
        if (c == u'/') c = u'\\';
    }
    if (asFolder) text = withTrailingBackslash(text);
    return text;
}

std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream all;
    // An empty file sets only the fail bit of `all`, so the result is still "".
    all << in.rdbuf();
    return all.str();
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::set<std::string> ListTree(const fs::path& root) {
    std::set<std::string> tree;
    // `root` must not end in "/": with "/tmp/r", dropping 6 + 1 characters turns "/tmp/r/sub/a"
    // into "sub/a".
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        // Plain prefix removal: fs::relative resolves links level by level.
        std::string relative = item.path().string().substr(root.string().size() + 1);
        if (item.is_directory()) relative += "/";
        tree.insert(relative);
    }
    return tree;
}

std::vector<std::u16string> EntryNames(const ZipReader& reader) {
    std::vector<std::u16string> names;
    for (std::size_t i = 0; i < reader.entryCount(); ++i) names.push_back(reader.entry(i).name);
    return names;
}

}  // namespace sfx::testing
