/*
 * Writes a GUID as upper-case hex in braces, appending each field at its full width so that
 * leading zeros stay and the length is constant.
 */
#include "package/guid_format.h"

namespace sfx {

namespace {

void appendHex(std::u16string& out, std::uint32_t value, int digits) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    // The highest digit comes first: four digits use shifts 12, 8, 4, 0.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xF]);
}

}  // namespace

std::u16string GuidToRegistryText(const Guid& guid) {
    std::u16string text = u"{";
    appendHex(text, guid.data1, 8);
    text.push_back(u'-');
    appendHex(text, guid.data2, 4);
    text.push_back(u'-');
    appendHex(text, guid.data3, 4);
    text.push_back(u'-');
    for (std::size_t i = 0; i < guid.data4.size(); ++i) {
        // Splits data4 into two bytes and six, the last two groups of the text.
        if (i == 2) text.push_back(u'-');
        appendHex(text, guid.data4[i], 2);
    }
    text.push_back(u'}');
    return text;
}

}  // namespace sfx
