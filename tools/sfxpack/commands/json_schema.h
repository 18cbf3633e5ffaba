// What `pack --json`, `inspect --json` and a manifest share, so that a
// pipeline reads them with one set of rules: the schema's version first,
// the error in one form, and entries in one form (a manifest and an inspect
// of the installer it describes give equal lists).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sfxpack/commands/json_text.h"
#include "tools/sfxpack/console/exit_class.h"

namespace sfxpack {

// Raised whenever a field is added with a new meaning, changes its form or
// goes away; docs/sfxpack.1 describes each version's fields.
inline constexpr int kJsonSchema = 1;

// A package entry as listed: its name as stored ("/" paths, a folder's
// ending in "/"), its bytes and CRC-32 (0 for a folder).
struct ListedEntry {
    std::string name;
    bool folder = false;
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
};

// Opens the object with "schema" and "command" ("pack", "inspect", "manifest").
void BeginSchemaObject(JsonWriter& json, const char* command);
// "entries": the list, in archive order.
void WriteEntries(JsonWriter& json, const std::vector<ListedEntry>& entries);
// "result" ("ok", or `failed`), then "error": null, or the object with
// "class", "exit_code" and "message".
struct ReportedError {
    ExitClass exitClass;
    std::string message;
};
void WriteResult(JsonWriter& json, const std::optional<ReportedError>& error, const char* failed = "error");
// A four-part version as "1.2.3.4", or null.
void WriteVersion(JsonWriter& json, const char* key, const std::optional<std::string>& number);

}  // namespace sfxpack
