// What `sfxpack inspect` finds in an installer: every fact it lists and its
// verdict, gathered once and then printed as text or as JSON, so that the
// two forms cannot tell different stories.
#pragma once

#include <array>
#include <exception>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/sfxpack/console/exit_class.h"
#include "tools/sfxpack/packing/zip_check.h"

namespace sfxpack {

struct InspectedVersion {
    std::string number;               // four parts, "27.1.3.0"
    std::optional<std::string> text;  // the string table's, when it has one
};

struct InspectedResource {
    std::uint64_t bytes = 0;
    unsigned language = 0;
};

struct InspectReport {
    std::string file;  // as given, UTF-8
    // The file could not be read as an installer at all; nothing below is known.
    std::optional<std::string> error;
    ExitClass errorClass = ExitClass::Refused;  // the class of `error`
    std::uint64_t bytes = 0;
    std::optional<InspectedVersion> fileVersion;
    std::optional<InspectedVersion> productVersion;
    std::optional<std::string> versionError;  // a version block that cannot be read
    std::optional<InspectedResource> headerResource;
    std::optional<InspectedResource> dataResource;
    // From here on only when both resources are there.
    bool hasPackage = false;
    std::int32_t headerSize = 0;
    std::string headerName;
    std::array<unsigned char, 2> zlibHeader{};
    std::optional<std::int64_t> inflated;
    std::optional<std::string> inflationError;  // what the installer shows while inflating
    std::vector<std::string> notes;
    std::vector<CheckedEntry> entries;
    std::vector<std::string> warnings;  // what only `pack --zip` refuses
    std::vector<std::string> problems;
    std::optional<std::string> failure;  // why the installer would fail; none: it unpacks
};

// Raises for a file that is no readable PE32 image. Progress bars go to
// standard error when `progress` is set.
InspectReport InspectInstaller(const std::filesystem::path& installer, bool progress);

// "2026-01-02 03:04:05": an entry's DOS time as the installer sets it.
std::string EntryTimeText(const sfx::ZipEntry& entry);

// Every fact, without the verdict line.
void PrintInspectText(const InspectReport& report);
// "result: ok" or "result: the installer would fail: <reason>".
void PrintInspectVerdict(const InspectReport& report);
// The facts and the verdict as one object on one line; for a report with
// `error`, the facts are null or empty and the result is "error".
void PrintInspectJson(const InspectReport& report);
// The same object for a command line inspect cannot act on.
void PrintInspectUsageJson(const std::exception& error);

}  // namespace sfxpack
