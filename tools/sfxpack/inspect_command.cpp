/*
 * Examines an installer the way its stub would use it and prints the findings to stdout.
 * RunInspect locates the two package resources, decodes the header, inflates the data into a
 * temporary archive and checks that archive's entries. Each stage relies on the one before, so the
 * first failure ends the run through fail(); progress goes to stderr, apart from the report.
 */
#include "tools/sfxpack/inspect_command.h"
#include "tools/sfxpack/command_line.h"

#include <cstdio>
#include <string>

#include "package/cp437.h"
#include "package/decompression_stream.h"
#include "package/errors.h"
#include "package/package_inflation.h"
#include "package/sfx_header.h"
#include "package/stream_copy.h"
#include "package/text.h"
#include "tools/sfxpack/pe_package_source.h"
#include "tools/sfxpack/progress_bar.h"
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

// The high byte of "version made by" is the host system. Only for 0, MS-DOS, is the low attribute
// byte shown; 0x0314 gives "host3".
std::string attributesText(const CheckedEntry& e) {
    if ((e.versionMadeBy >> 8) != 0) return "host" + std::to_string(e.versionMadeBy >> 8);
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", e.externalAttributes & 0xFF);
    return text;
}

// Returns the exit status, so that a caller can report and leave in one statement.
int fail(const std::string& why) {
    std::printf("result: the installer would fail: %s\n", why.c_str());
    return 1;
}

}  // namespace

// Returns 0 for a good package and 1 for one that would fail. Only errors raised while inflating
// become a result here; others pass to the caller.
int RunInspect(const std::filesystem::path& path, bool quiet) {
    PePackageSource source(path);
    std::printf("file: %s (%llu bytes)\n", Utf8Of(path).c_str(),
                static_cast<unsigned long long>(source.file().size()));
    // Beyond this block both resources are dereferenced unchecked, which relies on a null message
    // meaning that both exist.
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
    // Zeroed, so a stream shorter than two bytes prints 00 for what it lacks.
    unsigned char zlibHeader[2] = {};
    const std::size_t headerRead = data->read(zlibHeader, 2);
    std::printf("zlib header: %02X %02X%s\n", zlibHeader[0], zlibHeader[1],
                headerRead == 2 && zlibHeader[0] == 0x78 && zlibHeader[1] == 0xDA ? " (deflate, 32 KiB window, level 9)"
                                                                                  : "");
    // Takes back the two bytes just peeked at: the inflater needs the zlib header, and lastSeen
    // below starts from position 0.
    data->seek(0, sfx::SeekOrigin::Begin);

    // The archive goes to a temporary file, never into memory as a whole.
    TempFile archive(std::filesystem::temp_directory_path());
    std::int64_t inflated = 0;
    // Kept apart from the exception path: a stream that merely stops early can end the copy
    // without an error.
    bool complete = false;
    try {
        sfx::DecompressionStream inflater(*data);
        ProgressBar bar(!quiet && StderrIsTerminal(), "inflating", dataResource.data.size);
        std::int64_t lastSeen = 0;
        inflater.setOnProgress([&](sfx::DecompressionStream&) {
            // The bar's total is the compressed size, so it advances by what was read from the
            // resource, not by what came out. Callbacks at positions 4096 and 10240 add 4096 and
            // 6144.
            bar.advance(static_cast<std::uint64_t>(data->position() - lastSeen));
            lastSeen = data->position();
        });
        // The header's Size is not passed as the count, so that a wrong one shows in the
        // comparison below.
        inflated = sfx::CopyFrom(archive.stream(), inflater, 0);
        complete = inflater.finished();
        bar.finish();
    } catch (const sfx::Error& e) {
        // The bar is already destroyed here and has ended its line, so the result starts on a new
        // one.
        return fail(std::string("the package stream does not inflate: ") + e.what());
    }
    if (!complete) return fail("the package stream is cut short (no end, no Adler-32)");
    std::printf("inflated: %lld bytes, Adler-32 ok\n", static_cast<long long>(inflated));
    // Only a positive Size is a promise to check: 100 against 120 inflated bytes fails, 0 gets the
    // note below.
    if (header.Size > 0 && header.Size != inflated)
        return fail("Size says " + std::to_string(header.Size) + " bytes, the stream holds " + std::to_string(inflated));
    if (header.Size <= 0) std::printf("note: Size %d makes the stub copy the whole stream\n", header.Size);

    // The copy left the position at the end of the archive.
    archive.stream().seek(0, sfx::SeekOrigin::Begin);
    // This bar counts inflated bytes, unlike the first.
    ProgressBar bar(!quiet && StderrIsTerminal(), "verifying", static_cast<std::uint64_t>(inflated));
    const ZipCheckResult check =
        CheckZipArchive(archive.stream(), {true, sfx::Cp437Decoder(), [&](std::uint64_t n) { bar.advance(n); }});
    bar.finish();
    std::printf("archive: %zu entries\n", check.entries.size());
    std::printf("  %-8s %10s %10s %-8s %-5s %-19s %s\n", "method", "compressed", "size", "crc32", "attr", "modified",
                "name");
    // The table comes before the problems, so a faulty archive still shows the entries that were
    // found. A Unicode path, where present, follows the name after "->".
    for (const CheckedEntry& e : check.entries) {
        std::printf("  %-8s %10u %10u %08X %-5s %-19s %s%s\n", methodName(e.method).c_str(), e.compressedSize, e.size,
                    e.crc, attributesText(e).c_str(), dosTimeText(e.time).c_str(), e.name.c_str(),
                    e.unicodePath ? (" -> " + *e.unicodePath).c_str() : "");
    }
    // Every problem is printed before the single result line, which gives only their number.
    if (!check.problems.empty()) {
        for (const std::string& p : check.problems) std::printf("problem: %s\n", p.c_str());
        return fail(std::to_string(check.problems.size()) + " problem(s) in the archive");
    }
    std::printf("result: ok\n");
    return 0;
}

}  // namespace sfxpack
