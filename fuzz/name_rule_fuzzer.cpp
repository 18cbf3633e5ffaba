// Treats arbitrary bytes as an entry name. Whatever the packer's name rule
// lets into a package must unpack with the installer's reader: written as
// the packer writes it, extracted into a fresh folder on the real (POSIX)
// file system, landing inside that folder under that name.
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/sandbox.h"
#include "package/errors.h"
#include "package/memory_stream.h"
#include "package/posix/posix_file_system.h"
#include "package/text.h"
#include "package/zip_reader.h"
#include "package/zip_writer.h"
#include "tools/sfxpack/payload/entry_names.h"

namespace fs = std::filesystem;

namespace {

using sfx::fuzzing::Sandbox;
using sfx::fuzzing::WindowsForm;

[[noreturn]] void fault(const std::string& name, const char* what) {
    std::fprintf(stderr, "packed but not unpacked (%s): \"%s\"\n", what, name.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    if (sfxpack::CheckEntryName(name)) return 0;
    // The rule counts a component in UTF-16 units, as Windows does (255);
    // this file system counts bytes of UTF-8, so a component of fewer than
    // 255 characters may still not fit here. Such a name is Windows's to
    // judge, not this run's.
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (end - start > NAME_MAX) return 0;
        start = end + 1;
    }

    static const Sandbox sandbox("sfx-name-fuzz");
    const fs::path run = sandbox.root() / "run";
    const fs::path archive = run / "in.zip";
    const fs::path out = run / "out";
    fs::remove_all(run);
    fs::create_directories(out);
    {
        sfx::MemoryStream zip;
        sfx::ZipWriter writer(zip);
        if (name.back() == '/') {
            writer.addFolder(name, {});
        } else {
            sfx::MemoryStream content(std::vector<std::uint8_t>{'x'});
            writer.addFile(name, {}, content, sfx::ZipMethod::Stored);
        }
        writer.finish();
        std::ofstream(archive, std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.bytes().data()), static_cast<std::streamsize>(zip.bytes().size()));
    }
    sfx::PosixFileSystem fileSystem;
    sfx::ZipReader reader(fileSystem, {});
    try {
        reader.open(WindowsForm(archive));
        reader.extractEntry(0, WindowsForm(out) + u"\\");
    } catch (const sfx::Error& e) {
        fault(name, e.what());
    }
    reader.close();
    const fs::path landed = out / fs::path(name);
    if (!fs::exists(landed)) fault(name, "nothing at its path");
    if (fs::weakly_canonical(landed).string().rfind(fs::weakly_canonical(out).string(), 0) != 0)
        fault(name, "outside the folder");
    return 0;
}
