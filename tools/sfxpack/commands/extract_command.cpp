#include "tools/sfxpack/commands/extract_command.h"

#include <cstdio>

#include "package/archive_extraction.h"
#include "package/cp437.h"
#include "package/errors.h"
#include "package/package_inflation.h"
#include "package/text.h"
#include "tools/sfxpack/command_line.h"
#include "tools/sfxpack/commands/console_host.h"
#include "tools/sfxpack/native_file_system.h"
#include "tools/sfxpack/pe_package_source.h"

namespace sfxpack {
namespace fs = std::filesystem;
namespace {

bool isZipName(const fs::path& p) {
    return sfx::equalsIgnoreAsciiCase(sfx::utf8ToUtf16(Utf8Of(p.extension())), u".zip");
}

}  // namespace

int RunExtract(const ExtractOptions& o) {
    fs::create_directories(o.folder);
    const std::u16string folder = sfx::withTrailingBackslash(WindowsFormOf(fs::absolute(o.folder)));
    const bool givenArchive = isZipName(o.input);
    ConsoleHost host(folder, o.pause, givenArchive);
    const std::unique_ptr<sfx::FileSystem> files = MakeNativeFileSystem();
    sfx::FileSystem& fileSystem = *files;

    std::u16string zipPath;
    bool inflationFailed = false;
    if (givenArchive) {
        zipPath = WindowsFormOf(fs::absolute(o.input));
    } else {
        PePackageSource source(o.input);
        if (const char* missing = sfx::MissingPackageMessage(source)) {
            std::fprintf(stderr, "Warning: %s\n", missing);
            return 1;
        }
        // As in the stub: an inflation error is shown, and the archive
        // checks that follow report what it left behind.
        try {
            sfx::InflatePackage(source, WindowsFormOf(fs::absolute(o.input)), folder, fileSystem, host, zipPath);
        } catch (const sfx::Error& e) {
            std::fprintf(stderr, "Error: %s\n", e.what());
            inflationFailed = true;
        }
    }

    try {
        if (!sfx::CheckArchive(fileSystem, zipPath, host)) return 1;
        sfx::UnpackArchive(fileSystem, sfx::Cp437Decoder(), zipPath, host);
    } catch (const sfx::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return inflationFailed ? 1 : 0;
}

}  // namespace sfxpack
