#include <cstdio>
#include <string>

#include "package/number_text.h"
#include "package/zip_records.h"
#include "package/zlib_deflater.h"
#include "tools/sfxpack/commands/inspect_report.h"

namespace sfxpack {
namespace {

std::string methodName(std::uint16_t method) {
    if (method == sfx::zip::kMethodStored) return "stored";
    if (method == sfx::zip::kMethodDeflated) return "deflate";
    // Other methods show their number, so 12 gives "method 12". The column pads to eight
    // characters but does not cut, so such a row shifts to the right.
    return "method " + std::to_string(method);
}

std::string attributesText(const sfx::ZipEntry& e) {
    // For other hosts the low byte need not be DOS attributes, so the host number stands in:
    // 0x0314 gives "host3".
    if (!e.madeOnMsDos()) return "host" + std::to_string(e.versionMadeBy >> 8);
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", e.externalAttributes & 0xFF);
    return text;
}

void printVersions(const InspectReport& r) {
    // Tested first: an unreadable block also leaves both versions empty, and would otherwise be
    // reported as "none".
    if (r.versionError) {
        std::printf("version: %s\n", r.versionError->c_str());
        return;
    }
    if (!r.fileVersion || !r.productVersion) {
        std::printf("version: none\n");
        return;
    }
    // Keeps an empty text, shown as "", apart from an absent one, shown as none.
    const auto quoted = [](const std::optional<std::string>& text) {
        return text ? "\"" + *text + "\"" : std::string("none");
    };
    std::printf("file version: %s (FileVersion %s)\n", r.fileVersion->number.c_str(),
                quoted(r.fileVersion->text).c_str());
    std::printf("product version: %s (ProductVersion %s)\n", r.productVersion->number.c_str(),
                quoted(r.productVersion->text).c_str());
}

void printMissingResources(const InspectReport& r) {
    const auto line = [](const char* name, const std::optional<InspectedResource>& resource) {
        std::printf("resource %s: %s\n", name,
                    resource ? (sfx::GroupedDecimal(resource->bytes) + " bytes").c_str() : "missing");
    };
    line("SFXREC", r.headerResource);
    line("SFXDATA", r.dataResource);
}

void printPackage(const InspectReport& r) {
    std::printf("resource SFXREC: %s bytes, language %u\n", sfx::GroupedDecimal(r.headerResource->bytes).c_str(),
                r.headerResource->language);
    std::printf("resource SFXDATA: %s bytes, language %u\n", sfx::GroupedDecimal(r.dataResource->bytes).c_str(),
                r.dataResource->language);
    std::printf("header: Size %d, Name \"%s\"\n", r.headerSize, r.headerName.c_str());
    std::printf("zlib header: %02X %02X%s\n", r.zlibHeader[0], r.zlibHeader[1],
                r.zlibHeader[0] == sfx::ZlibDeflater::kStreamHeader[0] &&
                        r.zlibHeader[1] == sfx::ZlibDeflater::kStreamHeader[1]
                    ? " (deflate, 32 KiB window, level 9)" : "");
    if (r.inflationError) {
        std::printf("problem: the installer shows \"Error: %s\" while inflating\n", r.inflationError->c_str());
    } else {
        std::printf("inflated: %s bytes\n", sfx::GroupedDecimal(static_cast<std::uint64_t>(*r.inflated)).c_str());
    }
    for (const std::string& n : r.notes) std::printf("note: %s\n", n.c_str());
    std::printf("archive: %s entries\n", sfx::GroupedDecimal(r.entries.size()).c_str());
    std::printf("  %-8s %10s %10s %-8s %-5s %-19s %s\n", "method", "compressed", "size", "crc32", "attr", "modified",
                "name");
    for (const CheckedEntry& c : r.entries) {
        const sfx::ZipEntry& e = c.entry;
        std::printf("  %-8s %10s %10s %08X %-5s %-19s %s%s\n", methodName(e.method).c_str(),
                    sfx::GroupedDecimal(e.compressedSize).c_str(), sfx::GroupedDecimal(e.size).c_str(), e.crc,
                    attributesText(e).c_str(), EntryTimeText(e).c_str(), c.name.c_str(),
                    c.outputName ? (" -> " + *c.outputName).c_str() : "");
    }
    for (const std::string& w : r.warnings) std::printf("warning: pack --zip refuses this archive: %s\n", w.c_str());
    for (const std::string& p : r.problems) std::printf("problem: %s\n", p.c_str());
}

}  // namespace

void PrintInspectText(const InspectReport& r) {
    std::printf("file: %s (%s bytes)\n", r.file.c_str(), sfx::GroupedDecimal(r.bytes).c_str());
    printVersions(r);
    if (r.hasPackage) printPackage(r);
    else printMissingResources(r);
}

void PrintInspectVerdict(const InspectReport& r) {
    // Only `failure` counts, so a report with nothing but warnings still ends in "ok".
    if (r.failure) std::printf("result: the installer would fail: %s\n", r.failure->c_str());
    else std::printf("result: ok\n");
}

}  // namespace sfxpack
