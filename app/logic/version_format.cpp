/*
 * Expands a small printf-like format over the four version parts, then turns a spelled-out build
 * into a dot. FormatFileVersion scans once from left to right, copies plain text and gives each
 * specifier the next part; a malformed one ends in an Error. replaceBuild runs last, over the
 * finished text.
 */
#include "app/logic/version_format.h"

#include <array>

#include "package/errors.h"
#include "package/text.h"

namespace sfx {

namespace {

[[noreturn]] void invalidFormat(std::u16string_view format) {
    throw Error("Format '" + utf16ToUtf8(format) + "' ungültig oder nicht vereinbar mit Argument");
}

// Remainders come lowest digit first, so each goes in at the front: 26 in base 16 yields "a", then
// "1a". The loop tests at its end so that 0 still gives "0".
std::u16string digits(unsigned value, unsigned base, bool upper) {
    const char16_t* set = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
    std::u16string out;
    do {
        out.insert(out.begin(), set[value % base]);
        value /= base;
    } while (value != 0);
    return out;
}

std::u16string replaceBuild(std::u16string text) {
    static constexpr std::u16string_view kBuild = u" BUILD ";
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + kBuild.size() <= text.size() &&
            equalsIgnoreAsciiCase(std::u16string_view(text).substr(i, kBuild.size()), kBuild)) {
            out.push_back(u'.');
            i += kBuild.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

}  // namespace

std::u16string FormatFileVersion(std::u16string_view format, std::uint16_t major, std::uint16_t minor,
                                 std::uint16_t release, std::uint16_t build) {
    // Each part is a 16-bit unsigned number, so values above 32767 print unsigned.
    const std::array<unsigned, 4> args{major, minor, release, build};
    std::size_t next = 0;
    std::u16string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            out.push_back(format[i]);
            continue;
        }
        if (++i >= format.size()) invalidFormat(format);
        // A literal percent sign uses up no argument.
        if (format[i] == u'%') {
            out.push_back(u'%');
            continue;
        }
        const bool left = format[i] == u'-';
        if (left && ++i >= format.size()) invalidFormat(format);
        std::size_t width = 0, precision = 0;
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') width = width * 10 + (format[i++] - u'0');
        if (i < format.size() && format[i] == u'.') {
            ++i;
            while (i < format.size() && format[i] >= u'0' && format[i] <= u'9')
                precision = precision * 10 + (format[i++] - u'0');
        }
        // Refuses a specifier cut off before its letter, a fifth argument, and padding beyond 256
        // characters.
        if (i >= format.size() || next >= args.size() || width > 256 || precision > 256) invalidFormat(format);
        std::u16string text;
        switch (format[i]) {
            case u'd': case u'u': text = digits(args[next], 10, false); break;
            case u'x': text = digits(args[next], 16, false); break;
            case u'X': text = digits(args[next], 16, true); break;
            default: invalidFormat(format);
        }
        ++next;
        // Precision goes before width, so zeros belong to the number and blanks surround it: 26
        // with "%6.4d" gives "  0026", with "%-6.4d" "0026  ".
        if (text.size() < precision) text.insert(0, precision - text.size(), u'0');
        if (text.size() < width) {
            if (left) text.append(width - text.size(), u' ');
            else text.insert(0, width - text.size(), u' ');
        }
        out += text;
    }
    return replaceBuild(std::move(out));
}

}  // namespace sfx
