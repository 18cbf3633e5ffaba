// A small JSON writer for the packer's machine-readable output: objects,
// arrays, strings, integers, booleans and null, written as they come. As
// built, the outer levels get a line per member, deeper ones stay on one
// line, so that a file's list of entries reads one entry per line; with
// `spreadLevels` 0 the whole document is one line, as a pipeline reads a
// tool's answer with `| tail -1`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sfxpack {

class JsonWriter {
public:
    explicit JsonWriter(std::size_t spreadLevels = 2) : spreadLevels_(spreadLevels) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next value's member name, inside an object.
    void key(std::string_view name);
    // Text must be UTF-8; it is written as such, with quotes, backslashes
    // and control characters escaped.
    void string(std::string_view text);
    void number(std::int64_t value);
    void boolean(bool value);
    void null();

    void optionalString(const std::optional<std::string>& text) { text ? string(*text) : null(); }
    template <typename Integer>
    void optionalNumber(const std::optional<Integer>& value) {
        value ? number(static_cast<std::int64_t>(*value)) : null();
    }

    // The document so far; complete once every container is closed.
    const std::string& text() const { return out_; }

private:
    void beforeValue();
    void quoted(std::string_view text);
    void open(char bracket);
    void close(char bracket);
    bool spread() const { return levels_.size() <= spreadLevels_; }

    std::size_t spreadLevels_;
    std::string out_;
    std::vector<bool> levels_;  // per open container: has it a member yet
    bool afterKey_ = false;
};

}  // namespace sfxpack
