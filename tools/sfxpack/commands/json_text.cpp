#include "tools/sfxpack/commands/json_text.h"

#include <cstdio>

namespace sfxpack {

void JsonWriter::beforeValue() {
    // key() has already placed the separator, so its value follows directly.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) return;
    // At depth 1 members get a line indented by 2, at depth 2 by 4; from depth 3 on they are
    // joined by ", ".
    if (levels_.back()) out_ += spread() ? "," : ", ";
    if (spread()) out_.append("\n").append(2 * levels_.size(), ' ');
    levels_.back() = true;
}

void JsonWriter::open(char bracket) {
    beforeValue();
    out_ += bracket;
    levels_.push_back(false);
}

void JsonWriter::close(char bracket) {
    // Both are read before the pop, which changes the depth. An empty container closes at once, as
    // "[]".
    const bool hadMembers = levels_.back();
    const bool wasSpread = spread();
    levels_.pop_back();
    if (hadMembers && wasSpread) out_.append("\n").append(2 * levels_.size(), ' ');
    out_ += bracket;
    if (levels_.empty()) out_ += '\n';
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::key(std::string_view name) {
    beforeValue();
    quoted(name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::string(std::string_view text) {
    beforeValue();
    quoted(text);
}

void JsonWriter::quoted(std::string_view text) {
    out_ += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out_ += escaped;
                } else {
                    out_ += c;
                }
        }
    }
    out_ += '"';
}

void JsonWriter::number(std::int64_t value) {
    beforeValue();
    out_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

}  // namespace sfxpack
