#include <cstdio>

#include "tools/sfxpack/commands/inspect_report.h"
#include "tools/sfxpack/commands/json_schema.h"
#include "tools/sfxpack/commands/json_text.h"
#include "tools/sfxpack/console/error_line.h"

namespace sfxpack {
namespace {

void version(JsonWriter& json, const char* key, const std::optional<InspectedVersion>& v) {
    WriteVersion(json, key, v ? std::optional<std::string>(v->number) : std::nullopt);
    json.key((std::string(key) + "_text").c_str());
    if (!v) return json.null();
    json.optionalString(v->text);
}

void resource(JsonWriter& json, const char* key, const std::optional<InspectedResource>& r) {
    json.key(key);
    if (!r) return json.null();
    json.beginObject();
    json.key("bytes");
    json.number(static_cast<std::int64_t>(r->bytes));
    json.key("language");
    json.number(r->language);
    json.endObject();
}

void texts(JsonWriter& json, const char* key, const std::vector<std::string>& lines) {
    json.key(key);
    json.beginArray();
    for (const std::string& line : lines) json.string(line);
    json.endArray();
}

void entry(JsonWriter& json, const CheckedEntry& c) {
    const sfx::ZipEntry& e = c.entry;
    json.beginObject();
    json.key("method");
    json.number(e.method);
    json.key("compressed");
    json.number(static_cast<std::int64_t>(e.compressedSize));
    json.key("size");
    json.number(static_cast<std::int64_t>(e.size));
    json.key("crc32");
    // A decimal number here, where the text form prints hexadecimal: 0000001F there is 31 here.
    json.number(e.crc);
    json.key("host");
    // The high byte names the host system: 0x0014 gives 0, 0x0314 gives 3.
    json.number(e.versionMadeBy >> 8);
    json.key("attributes");
    // Only the low byte holds DOS attributes, and only for entries made on such a host; others get
    // null rather than a misleading number.
    e.madeOnMsDos() ? json.number(e.externalAttributes & 0xFF) : json.null();
    json.key("modified");
    json.string(EntryTimeText(e));
    json.key("name");
    json.string(c.name);
    json.key("output_name");
    json.optionalString(c.outputName);
    json.endObject();
}

}  // namespace

void PrintInspectJson(const InspectReport& r) {
    JsonWriter json(0);
    BeginSchemaObject(json, "inspect");
    std::optional<ReportedError> reported;
    if (r.error) reported = ReportedError{r.errorClass, *r.error};
    else if (r.failure) reported = ReportedError{ExitClass::Refused, *r.failure};
    WriteResult(json, reported, r.error ? "error" : "fail");
    json.key("file");
    r.file.empty() ? json.null() : json.string(r.file);
    json.key("bytes");
    r.error ? json.null() : json.number(static_cast<std::int64_t>(r.bytes));
    version(json, "file_version", r.fileVersion);
    version(json, "product_version", r.productVersion);
    json.key("version_error");
    json.optionalString(r.versionError);

    json.key("resources");
    if (r.error) {
        json.null();
    } else {
        json.beginObject();
        resource(json, "SFXREC", r.headerResource);
        resource(json, "SFXDATA", r.dataResource);
        json.endObject();
    }

    json.key("header");
    if (r.hasPackage) {
        json.beginObject();
        json.key("size");
        json.number(r.headerSize);
        json.key("name");
        json.string(r.headerName);
        json.endObject();
    } else {
        json.null();
    }
    json.key("zlib_header");
    if (r.hasPackage) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%02X", r.zlibHeader[0], r.zlibHeader[1]);
        json.string(hex);
    } else {
        json.null();
    }
    json.key("inflated");
    json.optionalNumber(r.inflated);
    json.key("inflation_error");
    json.optionalString(r.inflationError);

    json.key("entry_count");
    json.number(static_cast<std::int64_t>(r.entries.size()));
    std::vector<ListedEntry> listed;
    for (const CheckedEntry& c : r.entries)
        listed.push_back({c.name, c.name.ends_with('/'), c.entry.size, c.entry.crc});
    WriteEntries(json, listed);
    json.key("entry_details");
    json.beginArray();
    for (const CheckedEntry& c : r.entries) entry(json, c);
    json.endArray();
    texts(json, "notes", r.notes);
    texts(json, "warnings", r.warnings);
    texts(json, "problems", r.problems);
    json.endObject();
    std::fputs(json.text().c_str(), stdout);
    std::fflush(stdout);
}

void PrintInspectUsageJson(const std::exception& error) {
    InspectReport report;
    report.error = MessageOf(error);
    report.errorClass = ExitClassOf(error);
    PrintInspectJson(report);
}

}  // namespace sfxpack
