/*
 * Runs command lines for the tests and prepares the files they work on. The runners all lead to
 * RunShell, which hands one line to the shell and returns the exit code with both outputs;
 * arguments are joined in as plain text, so paths have to pass through Quote first. Running
 * without root's rights rests on a probe made once per process, and HandOver gives files to the
 * same user. Stub fixtures come from a script run at the first request in a process, while payload
 * trees are written directly.
 */
#include "sfxpack_harness.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace sfxpack::testing {
namespace fs = std::filesystem;
namespace {

// A file that cannot be opened gives an empty string and no error.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string ZlibStream(const std::string& data) {
    // compressBound gives the largest size the result can have. compress2 takes that as the room
    // available and puts the real length in its place, to which the string is then cut.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(length);
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A newline at the end does not add an empty last line: "a\nb\n" gives two lines, and an empty
    // text gives none.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string Quote(const fs::path& path) {
    std::string out = "'";
    for (char c : path.string()) {
        // Nothing can be escaped inside single quotes, so a quote in the path closes the string,
        // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

CommandResult RunShell(const std::string& command) {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter does so for
    // the calls within one process.
    const fs::path base = fs::temp_directory_path() /
                          ("sfxpack-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    const fs::path out = base.string() + ".out", err = base.string() + ".err";
    // The redirections are appended to the text, so in a chain such as `cd x && zip y` they cover
    // only the last command. Input comes from /dev/null, so a tool that asks a question meets the
    // end of its input and does not wait.
    const int status = std::system((command + " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null").c_str());
    CommandResult r;
    // A command ended by a signal is reported the way shells do it: signal 11 gives 139.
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

const UnprivilegedUser& Unprivileged() {
    // Worked out at the first call and kept for the rest of the process, so the probe runs once at
    // most.
    static const UnprivilegedUser user = [] {
        UnprivilegedUser u;
        if (geteuid() != 0) {
            u.available = true;
            return u;
        }
        u.prefix = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        // Tries the prefix on a harmless command. If that fails, the prefix stays set but
        // `available` stays false, so callers have to look at `available` before they use it.
        if (RunShell(u.prefix + "true").exitCode == 0) {
            u.available = true;
        } else {
            u.reason = "running as root, and setpriv cannot become nobody";
        }
        return u;
    }();
    return user;
}

CommandResult SfxpackUnprivileged(const std::string& arguments) {
    return RunShell(Unprivileged().prefix + Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " " +
                    arguments);
}

void HandOver(const fs::path& root) {
    if (geteuid() != 0) return;
    const passwd* user = getpwnam("nobody");
    const group* users = getgrnam("nogroup");
    if (!user || !users) throw std::runtime_error("no user nobody or group nogroup");
    const auto give = [&](const fs::path& p) {
        // lchown changes a symbolic link itself and not the file it points to, which may lie
        // outside the tree.
        if (lchown(p.c_str(), user->pw_uid, users->gr_gid) != 0) throw std::runtime_error("chown " + p.string());
    };
    // Given separately, because the iterator yields only what lies below the root.
    give(root);
    for (const auto& item : fs::recursive_directory_iterator(root)) give(item.path());
}

fs::path StubFixture(const std::string& name) {
    static std::once_flag once;
    static fs::path folder;
    // If the script fails, the exception leaves call_once without marking it done, and the next
    // request tries again.
    std::call_once(once, [] {
        const fs::path script = fs::path(SFX_SOURCE_DIR) / "tests/fixtures/make-stub-fixtures";
        // The folder name holds a hash of the script's text, so an edited script gets a new folder
        // and stubs built by its earlier text are not picked up.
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
        // Looks at the last character, so names must not be empty.
        if (name.back() == '/') {
            fs::create_directories(p);
            continue;
        }
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
}

}  // namespace sfxpack::testing
