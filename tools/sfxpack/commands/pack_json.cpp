#include "tools/sfxpack/commands/pack_json.h"

#include <cstdio>

#include "tools/sfxpack/command_line.h"
#include "tools/sfxpack/commands/json_text.h"
#include "tools/sfxpack/exit_class.h"

namespace sfxpack {
namespace {

void version(JsonWriter& json, const char* key, const std::optional<FourPartVersion>& v) {
    json.key(key);
    v ? json.string(v->text()) : json.null();
}

}  // namespace

void PrintPackJson(const PackOptions& o, const PackReport& r, const std::exception* error) {
    JsonWriter json;
    json.beginObject();
    json.key("result");
    json.string(error ? "error" : "ok");
    json.key("dry_run");
    json.boolean(o.dryRun);
    json.key("output");
    o.output.empty() ? json.null() : json.string(Utf8Of(o.output));
    json.key("bytes");
    json.optionalNumber(r.installerBytes);
    json.key("sha256");
    json.optionalString(r.sha256);
    json.key("entries");
    json.number(static_cast<std::int64_t>(r.entries));
    json.key("left_out");
    json.number(static_cast<std::int64_t>(r.leftOut));
    json.key("payload_bytes");
    json.number(static_cast<std::int64_t>(r.payloadBytes));
    version(json, "file_version", r.fileVersion);
    version(json, "product_version", r.productVersion);
    json.key("engine");
    json.string(EngineName(o.engine));
    json.key("engine_version");
    json.string(EngineVersion(o.engine));
    json.key("warnings");
    json.beginArray();
    for (const std::string& w : r.warnings) json.string(w);
    json.endArray();
    json.key("error");
    if (error) {
        const ExitClass exitClass = ExitClassOf(*error);
        json.beginObject();
        json.key("class");
        json.string(ExitClassName(exitClass));
        json.key("exit_code");
        json.number(static_cast<int>(exitClass));
        json.key("message");
        json.string(error->what());
        json.endObject();
    } else {
        json.null();
    }
    json.endObject();
    std::fputs(json.text().c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace sfxpack
