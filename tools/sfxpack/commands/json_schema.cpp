#include "tools/sfxpack/commands/json_schema.h"

namespace sfxpack {

void BeginSchemaObject(JsonWriter& json, const char* command) {
    json.beginObject();
    json.key("schema");
    json.number(kJsonSchema);
    json.key("command");
    json.string(command);
}

void WriteEntries(JsonWriter& json, const std::vector<ListedEntry>& entries) {
    json.key("entries");
    json.beginArray();
    for (const ListedEntry& e : entries) {
        json.beginObject();
        json.key("name");
        json.string(e.name);
        json.key("folder");
        json.boolean(e.folder);
        json.key("size");
        json.number(static_cast<std::int64_t>(e.size));
        json.key("crc32");
        json.number(e.crc32);
        json.endObject();
    }
    json.endArray();
}

void WriteResult(JsonWriter& json, const std::optional<ReportedError>& error, const char* failed) {
    json.key("result");
    json.string(error ? failed : "ok");
    json.key("error");
    if (!error) return json.null();
    json.beginObject();
    json.key("class");
    json.string(ExitClassName(error->exitClass));
    json.key("exit_code");
    json.number(static_cast<int>(error->exitClass));
    json.key("message");
    json.string(error->message);
    json.endObject();
}

void WriteVersion(JsonWriter& json, const char* key, const std::optional<std::string>& number) {
    json.key(key);
    json.optionalString(number);
}

}  // namespace sfxpack
