// Treats arbitrary bytes as the inflated archive: the validity check, the
// opening and the extraction of every entry into a fresh folder, on the
// real (POSIX) file system. Every input must end in entries or one of our
// own errors, and nothing may appear beside the archive and that folder.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "package/errors.h"
#include "package/posix/posix_file_system.h"
#include "package/text.h"
#include "package/zip_end_record.h"
#include "package/zip_reader.h"

namespace fs = std::filesystem;

namespace {

// Overlapping entries can make a few kilobytes claim gigabytes; that is a
// disk-space matter for the real run, not a fault, so the fuzzer skips it.
constexpr std::uint64_t kEntrySizeCap = 1 << 20;
constexpr std::size_t kEntryCap = 64;

// One folder per fuzzing process, gone when the process ends normally; a
// crash leaves it for a look at what the input wrote.
class Sandbox {
public:
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "sfx-zip-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

const fs::path& sandbox() {
    static const Sandbox box;
    return box.root();
}

std::u16string windowsForm(const fs::path& path) {
    std::u16string text = sfx::utf8ToUtf16(path.string());
    for (auto& c : text) {
        if (c == u'/') c = u'\\';
    }
    return text;
}

void mustHoldOnly(const fs::path& folder, std::initializer_list<const char*> names) {
    std::size_t seen = 0;
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        bool expected = false;
        for (const char* allowed : names) expected = expected || name == allowed;
        if (!expected) {
            std::fprintf(stderr, "escaped the extraction folder: %s\n", item.path().c_str());
            std::abort();
        }
        ++seen;
    }
    if (seen != names.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path run = sandbox() / "run";
    const fs::path archive = run / "in.zip";
    const fs::path out = run / "out";
    fs::remove_all(run);
    fs::create_directories(out);
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                   static_cast<std::streamsize>(size));

    sfx::PosixFileSystem fileSystem;
    const std::u16string archivePath = windowsForm(archive);
    const std::u16string folder = windowsForm(out) + u"\\";
    const bool valid = sfx::IsValidZipFile(fileSystem, archivePath);
    sfx::ZipReader reader(fileSystem, {});
    try {
        reader.open(archivePath);
        if (!valid) std::abort();  // opening finds the same record the check looks for
    } catch (const sfx::Error&) {
    }
    if (reader.isOpen()) {
        const std::size_t count = std::min(reader.entryCount(), kEntryCap);
        for (std::size_t i = 0; i < count; ++i) {
            if (reader.entry(i).size > kEntrySizeCap) continue;
            try {
                reader.extractEntry(i, folder);
            } catch (const sfx::Error&) {
                // The phase stops at the first error; going on reaches more code.
            }
        }
        reader.close();
    }

    mustHoldOnly(sandbox(), {"run"});
    mustHoldOnly(run, {"in.zip", "out"});
    return 0;
}
