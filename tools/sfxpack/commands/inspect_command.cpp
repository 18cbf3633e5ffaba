#include "tools/sfxpack/commands/inspect_command.h"
#include "tools/sfxpack/command_line.h"

#include <cstdio>
#include <optional>
#include <string>

#include "package/cp437.h"
#include "package/decompression_stream.h"
#include "package/dos_time_encoding.h"
#include "package/errors.h"
#include "package/package_inflation.h"
#include "package/sfx_header.h"
#include "package/stream_copy.h"
#include "package/text.h"
#include "tools/sfxpack/commands/progress_bar.h"
#include "tools/sfxpack/native_file_system.h"
#include "tools/sfxpack/pe/version_block.h"
#include "tools/sfxpack/pe_package_source.h"
#include "tools/sfxpack/temp_file.h"
#include "tools/sfxpack/terminal.h"
#include "tools/sfxpack/zip_check.h"

namespace sfxpack {
namespace {

std::string methodName(std::uint16_t method) {
    if (method == 0) return "stored";
    if (method == 8) return "deflate";
    return "method " + std::to_string(method);
}

std::string dosTimeText(sfx::DosDateTime t) {
    const sfx::LocalTime v = sfx::DecodeDosDateTimeFields(t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", v.year, v.month, v.day, v.hour, v.minute,
                  v.second);
    return text;
}

std::string attributesText(const sfx::ZipEntry& e) {
    if (!e.madeOnMsDos()) return "host" + std::to_string(e.versionMadeBy >> 8);
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", e.externalAttributes & 0xFF);
    return text;
}

// The inflation's progress in inflated bytes, against the header's Size
// when it gives one.
class BarProgress final : public sfx::ProgressDisplay {
public:
    BarProgress(bool enabled, const char* label) : enabled_(enabled), label_(label) {}
    void setMaximum(std::int64_t maximum) override {
        bar_.emplace(enabled_, label_, maximum > 0 ? static_cast<std::uint64_t>(maximum) : 0);
    }
    void setPosition(std::int64_t position) override {
        if (!bar_ || position < shown_) return;
        bar_->advance(static_cast<std::uint64_t>(position - shown_));
        shown_ = position;
    }
    void finish() {
        if (bar_) bar_->finish();
    }

private:
    bool enabled_;
    const char* label_;
    std::optional<ProgressBar> bar_;
    std::int64_t shown_ = 0;
};

void printVersions(PePackageSource& source) {
    const auto block = FindVersionBlock(source.tree(), source.file());
    if (!block) {
        std::printf("version: none\n");
        return;
    }
    try {
        const VersionBlock v = ReadVersionBlock(*block);
        const auto quoted = [](const std::optional<std::string>& text) {
            return text ? "\"" + *text + "\"" : std::string("none");
        };
        std::printf("file version: %s (FileVersion %s)\n", v.fileVersion.text().c_str(),
                    quoted(v.fileVersionText).c_str());
        std::printf("product version: %s (ProductVersion %s)\n", v.productVersion.text().c_str(),
                    quoted(v.productVersionText).c_str());
    } catch (const sfx::Error& e) {
        std::printf("version: %s\n", e.what());
    }
}

int fail(const std::string& why) {
    std::printf("result: the installer would fail: %s\n", why.c_str());
    return 1;
}

}  // namespace

int RunInspect(const std::filesystem::path& path, bool quiet) {
    PePackageSource source(path);
    std::printf("file: %s (%llu bytes)\n", Utf8Of(path).c_str(),
                static_cast<unsigned long long>(source.file().size()));
    printVersions(source);
    if (const char* missing = sfx::MissingPackageMessage(source)) {
        for (const char16_t* n : {sfx::kHeaderResourceName, sfx::kDataResourceName}) {
            const ResourceLanguage* r = source.resource(n);
            std::printf("resource %s: %s\n", sfx::utf16ToUtf8(n).c_str(),
                        r ? (std::to_string(r->data.size) + " bytes").c_str() : "missing");
        }
        return fail(missing);
    }
    const ResourceLanguage& headerResource = *source.resource(sfx::kHeaderResourceName);
    const ResourceLanguage& dataResource = *source.resource(sfx::kDataResourceName);
    std::printf("resource SFXREC: %llu bytes, language %u\n", static_cast<unsigned long long>(headerResource.data.size),
                headerResource.language);
    std::printf("resource SFXDATA: %llu bytes, language %u\n", static_cast<unsigned long long>(dataResource.data.size),
                dataResource.language);

    sfx::SfxHeaderBytes headerBytes{};
    source.openResource(sfx::kHeaderResourceName)->readExact(headerBytes.data(), headerBytes.size());
    const sfx::TSfxHeader header = *sfx::DecodeSfxHeader(headerBytes.data(), headerBytes.size());
    std::printf("header: Size %d, Name \"%s\"\n", header.Size, sfx::utf16ToUtf8(sfx::SfxHeaderName(header)).c_str());

    auto data = source.openResource(sfx::kDataResourceName);
    unsigned char zlibHeader[2] = {};
    const std::size_t headerRead = data->read(zlibHeader, 2);
    std::printf("zlib header: %02X %02X%s\n", zlibHeader[0], zlibHeader[1],
                headerRead == 2 && zlibHeader[0] == 0x78 && zlibHeader[1] == 0xDA ? " (deflate, 32 KiB window, level 9)"
                                                                                  : "");
    data->seek(0, sfx::SeekOrigin::Begin);

    // The installer's own inflation, into a temporary file (never into
    // memory as a whole). As in the installer, an error here is shown and
    // the archive checks still judge what it left behind.
    TempFile archive(std::filesystem::temp_directory_path());
    std::optional<std::string> inflationError;
    std::int64_t inflated = 0;
    {
        BarProgress progress(!quiet && StderrIsTerminal(), "inflating");
        try {
            inflated = sfx::InflateInto(archive.stream(), *data, header.Size, progress);
        } catch (const sfx::Error& e) {
            inflationError = e.what();
        }
        progress.finish();
    }
    archive.stream().close();
    const std::unique_ptr<sfx::FileSystem> files = MakeNativeFileSystem();
    const std::u16string archivePath = WindowsFormOf(archive.path());
    if (inflationError) {
        std::printf("problem: the installer shows \"Error: %s\" while inflating\n", inflationError->c_str());
    } else {
        std::printf("inflated: %lld bytes\n", static_cast<long long>(inflated));
    }
    if (header.Size <= 0) std::printf("note: Size %d makes the stub copy the whole stream\n", header.Size);

    ZipCheckResult check;
    {
        ProgressBar bar(!quiet && StderrIsTerminal(), "verifying",
                        static_cast<std::uint64_t>(files->openRead(archivePath)->size()));
        check = CheckZipArchive(*files, archivePath, {sfx::Cp437Decoder(), [&](std::uint64_t n) { bar.advance(n); }});
        bar.finish();
    }
    std::printf("archive: %zu entries\n", check.entries.size());
    std::printf("  %-8s %10s %10s %-8s %-5s %-19s %s\n", "method", "compressed", "size", "crc32", "attr", "modified",
                "name");
    for (const CheckedEntry& c : check.entries) {
        const sfx::ZipEntry& e = c.entry;
        std::printf("  %-8s %10llu %10llu %08X %-5s %-19s %s%s\n", methodName(e.method).c_str(),
                    static_cast<unsigned long long>(e.compressedSize), static_cast<unsigned long long>(e.size), e.crc,
                    attributesText(e).c_str(), dosTimeText({e.dosDate, e.dosTime}).c_str(), c.name.c_str(),
                    c.outputName ? (" -> " + *c.outputName).c_str() : "");
    }
    for (const std::string& r : check.refusals) std::printf("warning: pack --zip refuses this archive: %s\n", r.c_str());
    for (const std::string& p : check.failures) std::printf("problem: %s\n", p.c_str());
    if (!check.failures.empty()) return fail(check.failures.front());
    if (inflationError) return fail("the package stream does not inflate: " + *inflationError);
    std::printf("result: ok\n");
    return 0;
}

}  // namespace sfxpack
