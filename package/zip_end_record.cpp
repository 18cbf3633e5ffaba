/*
 * Searches the end of a file backwards for the record that closes a ZIP archive. IsValidZipFile
 * opens a file and reduces the result of FindEndRecord to yes or no.
 */
#include "package/zip_end_record.h"

#include <algorithm>
#include <vector>

#include "package/errors.h"
#include "package/zip_records.h"

namespace sfx {

std::optional<std::int64_t> FindEndRecord(Stream& file, std::int64_t fileSize) {
    const auto tailSize =
        static_cast<std::size_t>(std::min<std::int64_t>(fileSize, zip::kEndRecordSearchSpan));
    if (tailSize < zip::kEndRecordSize) return std::nullopt;
    const std::int64_t tailStart = fileSize - static_cast<std::int64_t>(tailSize);
    std::vector<unsigned char> tail(tailSize);
    file.seek(tailStart, SeekOrigin::Begin);
    file.readExact(tail.data(), tail.size());
    // The decrement in the condition makes the first offset tested the last one where a whole
    // record still fits. If tailSize equals kEndRecordSize, offset 0 is the only one tried.
    for (std::size_t at = tailSize - zip::kEndRecordSize + 1; at-- > 0;) {
        if (tail[at] == 'P' && zip::load32(&tail[at]) == zip::kEndRecordSignature) {
            return tailStart + static_cast<std::int64_t>(at);
        }
    }
    return std::nullopt;
}

bool IsValidZipFile(FileSystem& fileSystem, const std::u16string& path) {
    // Opened outside the try block, so a failure to open is not reported as an invalid archive.
    const std::unique_ptr<Stream> file = fileSystem.openRead(path);
    try {
        return FindEndRecord(*file, file->size()).has_value();
    } catch (const Error&) {
        return false;
    }
}

}  // namespace sfx
