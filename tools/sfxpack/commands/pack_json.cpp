#include "tools/sfxpack/commands/pack_json.h"

#include <cstdio>

#include "tools/sfxpack/console/command_line.h"
#include "tools/sfxpack/commands/json_schema.h"
#include "tools/sfxpack/console/error_line.h"
#include "tools/sfxpack/console/exit_class.h"
#include "tools/sfxpack/files/safe_write.h"

namespace sfxpack {
namespace {

std::optional<std::string> numberOf(const std::optional<FourPartVersion>& v) {
    if (!v) return std::nullopt;
    return v->text();
}

void versions(JsonWriter& json, const PackReport& r) {
    WriteVersion(json, "file_version", numberOf(r.fileVersion));
    WriteVersion(json, "product_version", numberOf(r.productVersion));
}

}  // namespace

void PrintPackJson(const PackOptions& o, const PackReport& r, const std::exception* error) {
    JsonWriter json(0);
    BeginSchemaObject(json, "pack");
    std::optional<ReportedError> reported;
    if (error) reported = ReportedError{ExitClassOf(*error), MessageOf(*error)};
    WriteResult(json, reported);
    json.key("dry_run");
    json.boolean(o.dryRun);
    json.key("output");
    o.output.empty() ? json.null() : json.string(Utf8Of(o.output));
    json.key("bytes");
    json.optionalNumber(r.installerBytes);
    json.key("sha256");
    json.optionalString(r.sha256);
    versions(json, r);
    json.key("manifest");
    o.manifest && !error && !o.dryRun ? json.string(Utf8Of(*o.manifest)) : json.null();
    json.key("entry_count");
    json.number(static_cast<std::int64_t>(r.entries));
    json.key("payload_bytes");
    json.number(static_cast<std::int64_t>(r.payloadBytes));
    json.key("left_out");
    json.number(static_cast<std::int64_t>(r.leftOut));
    json.key("excludes");
    json.beginArray();
    for (const ExcludeCount& c : r.excludes) {
        json.beginObject();
        json.key("pattern");
        json.string(c.pattern);
        json.key("left_out");
        json.number(static_cast<std::int64_t>(c.leftOut));
        json.endObject();
    }
    json.endArray();
    json.key("engine");
    json.string(EngineName(o.engine));
    json.key("engine_version");
    json.string(EngineVersion(o.engine));
    json.key("warnings");
    json.beginArray();
    for (const std::string& w : r.warnings) json.string(w);
    json.endArray();
    WriteEntries(json, error ? std::vector<ListedEntry>{} : r.packed);
    json.endObject();
    std::fputs(json.text().c_str(), stdout);
    std::fflush(stdout);
}

void WritePackManifest(const PackOptions& o, const PackReport& r) {
    JsonWriter json;
    BeginSchemaObject(json, "manifest");
    json.key("installer");
    json.string(Utf8Of(o.output));
    json.key("bytes");
    json.optionalNumber(r.installerBytes);
    json.key("sha256");
    json.optionalString(r.sha256);
    versions(json, r);
    json.key("entry_count");
    json.number(static_cast<std::int64_t>(r.packed.size()));
    json.key("payload_bytes");
    json.number(static_cast<std::int64_t>(r.payloadBytes));
    WriteEntries(json, r.packed);
    json.endObject();
    WriteFileSafely(*o.manifest, "the manifest", json.text());
}

}  // namespace sfxpack
