// The packer's JSON writer: texts escaped so that any JSON reader gets them
// back, members and elements separated right at every depth, and the outer
// levels spread over lines while entries stay one per line.
#include <gtest/gtest.h>

#include "tools/sfxpack/commands/json_text.h"

namespace sfxpack {
namespace {

// The text goes in as the only element of an array, so each expected result carries the array's
// line breaks and two-space indent around the quoted text: `plain` gives a line `[`, an indented
// `"plain"` and a line `]`, with a newline at the end.
std::string stringAlone(std::string_view text) {
    JsonWriter json;
    json.beginArray();
    json.string(text);
    json.endArray();
    return json.text();
}

TEST(JsonWriter, EscapesWhatJsonMustAndKeepsUtf8AsItIs) {
    const struct {
        // A view, not a C string: the control character case gives its length, 3, and so keeps its
        // NUL byte. Built from the literal alone, the view would end before it.
        std::string_view text;
        const char* written;
    } cases[] = {
        {"plain", "[\n  \"plain\"\n]\n"},
        {"say \"hi\"", "[\n  \"say \\\"hi\\\"\"\n]\n"},
        {"C:\\_\\marvix.zip", "[\n  \"C:\\\\_\\\\marvix.zip\"\n]\n"},
        {"a\nb\r\tc", "[\n  \"a\\nb\\r\\tc\"\n]\n"},
        {std::string_view("\x01\x1f\x00", 3), "[\n  \"\\u0001\\u001f\\u0000\"\n]\n"},
        {"Łódź €/日本 \xF0\x9F\x8E\x89", "[\n  \"Łódź €/日本 \xF0\x9F\x8E\x89\"\n]\n"},
        {"\x7f/", "[\n  \"\x7f/\"\n]\n"},
        {"", "[\n  \"\"\n]\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(stringAlone(c.text), c.written) << c.text;
}

TEST(JsonWriter, SpreadsTwoLevelsAndKeepsDeeperOnesOnOneLine) {
    JsonWriter json;
    json.beginObject();
    json.key("result");
    json.string("ok");
    json.key("reason");
    json.null();
    json.key("empty");
    // This array sits at a level that is spread over lines, yet with no elements it must close at
    // once as `[]`.
    json.beginArray();
    json.endArray();
    json.key("entries");
    json.beginArray();
    for (int i = 0; i < 2; ++i) {
        json.beginObject();
        json.key("size");
        // Gives -1 and 0, so a sign and a zero are both written.
        json.number(i - 1);
        json.key("parts");
        json.beginArray();
        // All 19 digits must come out. A detour through double would round the value up to
        // 9223372036854775808.
        json.number(INT64_MAX);
        json.optionalNumber(std::optional<int>());
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    EXPECT_EQ(json.text(),
              "{\n"
              "  \"result\": \"ok\",\n"
              "  \"reason\": null,\n"
              "  \"empty\": [],\n"
              "  \"entries\": [\n"
              "    {\"size\": -1, \"parts\": [9223372036854775807, null]},\n"
              "    {\"size\": 0, \"parts\": [9223372036854775807, null]}\n"
              "  ]\n"
              "}\n");
}

}  // namespace
}  // namespace sfxpack
