#include "tools/sfxpack/payload_folder.h"
#include "tools/sfxpack/command_line.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "package/errors.h"

namespace sfxpack {
namespace fs = std::filesystem;

sfx::DosDateTime DosTimeOf(std::int64_t unixSeconds, bool asUtc) {
    // Beyond what the DOS range needs, clamp before the C library sees it.
    constexpr std::int64_t k1970 = 0;
    constexpr std::int64_t k2200 = 7258118400;
    const std::time_t t = static_cast<std::time_t>(std::clamp(unixSeconds, k1970, k2200));
    std::tm parts{};
#ifdef _WIN32
    const bool ok = (asUtc ? gmtime_s(&parts, &t) : localtime_s(&parts, &t)) == 0;
#else
    const bool ok = (asUtc ? gmtime_r(&t, &parts) : localtime_r(&t, &parts)) != nullptr;
#endif
    if (!ok) return sfx::EncodeDosDateTime({1980, 1, 1, 0, 0, 0});
    return sfx::EncodeDosDateTime({parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                                   parts.tm_min, parts.tm_sec});
}

namespace {

std::int64_t unixSecondsOf(fs::file_time_type t) {
    const auto system = std::chrono::file_clock::to_sys(t);
    return std::chrono::floor<std::chrono::seconds>(system.time_since_epoch()).count();
}

std::string utf8Of(const fs::path& p) {
    const std::u8string s = p.generic_u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace

std::vector<PayloadEntry> CollectPayloadFolder(const fs::path& root, std::optional<std::int64_t> fixedTime) {
    std::error_code error;
    if (!fs::is_directory(root, error)) throw sfx::Error("not a folder: " + Utf8Of(root));
    std::vector<PayloadEntry> entries;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
    if (error) throw sfx::Error("cannot read folder " + Utf8Of(root) + ": " + error.message());
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) throw sfx::Error("cannot read folder " + Utf8Of(root) + ": " + error.message());
        const fs::directory_entry& item = *it;
        PayloadEntry entry;
        entry.source = item.path();
        // The iterator's paths start with `root` as given, so the name is a
        // matter of text: fs::relative would resolve both paths on disk,
        // which costs a dozen system calls per file before packing starts.
        entry.name = utf8Of(item.path().lexically_relative(root));
        // Links are followed to files; a link to a folder could loop.
        const fs::file_status status = item.status(error);
        if (error) throw sfx::Error("cannot read " + Utf8Of(item.path()) + ": " + error.message());
        if (fs::is_directory(status)) {
            if (item.is_symlink()) throw sfx::Error("a link to a folder cannot be packed: " + Utf8Of(item.path()));
            entry.folder = true;
            entry.name += '/';
        } else if (fs::is_regular_file(status)) {
            entry.size = fs::file_size(item.path(), error);
            if (error) throw sfx::Error("cannot read " + Utf8Of(item.path()) + ": " + error.message());
        } else {
            throw sfx::Error("neither a file nor a folder: " + Utf8Of(item.path()));
        }
        const fs::file_time_type modified = fs::last_write_time(item.path(), error);
        if (error) throw sfx::Error("cannot read " + Utf8Of(item.path()) + ": " + error.message());
        entry.time = fixedTime ? DosTimeOf(*fixedTime, true) : DosTimeOf(unixSecondsOf(modified), false);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const PayloadEntry& a, const PayloadEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace sfxpack
