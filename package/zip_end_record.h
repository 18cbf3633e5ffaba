// Finding an archive's end-of-central-directory record, and the cheap
// validity check built on it that runs before anything is ended or written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "package/file_system.h"
#include "package/stream.h"

namespace sfx {

// Offset of the last record signature whose zip::kEndRecordSize bytes lie
// wholly inside the final zip::kEndRecordSearchSpan bytes of the file. Read
// errors propagate.
std::optional<std::int64_t> FindEndRecord(Stream& file, std::int64_t fileSize);

// True when FindEndRecord finds a record; a read error during the search
// means false. A file that cannot be opened raises the open error.
bool IsValidZipFile(FileSystem& fileSystem, const std::u16string& path);

}  // namespace sfx
