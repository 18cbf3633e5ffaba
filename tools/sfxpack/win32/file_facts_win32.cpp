#include "tools/sfxpack/payload/file_facts.h"

#include <windows.h>

namespace sfxpack {
namespace {

// FILETIME counts 100 ns from 1601; 11,644,473,600 s lie before 1970.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksTo1970 = 116'444'736'000'000'000;

std::int64_t unixSecondsOf(const FILETIME& t) {
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) -
        kTicksTo1970;
    return ticks >= 0 ? ticks / kTicksPerSecond : -((-ticks + kTicksPerSecond - 1) / kTicksPerSecond);
}

}  // namespace

FileFacts FactsOf(const std::filesystem::path& path, std::error_code& error) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        return {};
    }
    error.clear();
    FileFacts facts;
    // Devices and the like are not listed in a folder on Windows; whatever is
    // neither a folder nor a device is a file.
    facts.kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileFacts::Kind::Folder
                 : (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)  ? FileFacts::Kind::Other
                                                                    : FileFacts::Kind::File;
    if (facts.kind == FileFacts::Kind::File)
        facts.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    facts.modified = unixSecondsOf(data.ftLastWriteTime);
    return facts;
}

}  // namespace sfxpack
