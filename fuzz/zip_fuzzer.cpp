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

#include "fuzz/sandbox.h"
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

using sfx::fuzzing::Sandbox;
using sfx::fuzzing::WindowsForm;

const fs::path& sandbox() {
    static const Sandbox box("sfx-zip-fuzz");
    return box.root();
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
    const std::u16string archivePath = WindowsForm(archive);
    const std::u16string folder = WindowsForm(out) + u"\\";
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
