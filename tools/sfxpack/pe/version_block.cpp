/*
 * Parses a version block into a tree of nodes, changes versions in that tree and writes it back
 * with lengths and padding computed anew. Reading and stamping both enter through parseBlock,
 * whose checks make the later accesses at fixed offsets valid. At the level of the resource tree,
 * the bytes come from the file or from memory, and a stamped entry replaces the old one as bytes
 * held in memory.
 */
#include "tools/sfxpack/pe/version_block.h"

#include "package/little_endian.h"
#include "package/text.h"
#include "tools/sfxpack/pe/pe_image.h"

namespace sfxpack {
namespace {

constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::size_t kFixedInfoSize = 52;
// Offsets in the fixed information: most and least significant words.
constexpr std::size_t kFileVersionAt = 8, kProductVersionAt = 16;
constexpr std::uint16_t kTextValue = 1;

[[noreturn]] void damaged() { throw PeError("the version block is damaged"); }

std::size_t align4(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

// One node of the block: length, value length, type, key, value, children,
// each of the last three starting on a 4-byte boundary.
struct Node {
    std::u16string key;
    std::uint16_t valueLength = 0;
    std::uint16_t type = 0;
    std::vector<unsigned char> value;
    std::vector<Node> children;
};

// Parses the node at `at`, which must not lie past `end`, the end of its parent: the unsigned
// subtraction would wrap. The depth limit bounds the recursion on nested input.
Node parse(std::span<const unsigned char> block, std::size_t at, std::size_t end, int depth) {
    if (depth > 8 || end - at < 6) damaged();
    const std::size_t length = sfx::load16(&block[at]);
    // The length covers the whole node, children included, and can't be less than the three 16-bit
    // words of its header.
    if (length < 6 || length > end - at) damaged();
    const std::size_t nodeEnd = at + length;
    Node node;
    node.valueLength = sfx::load16(&block[at + 2]);
    node.type = sfx::load16(&block[at + 4]);
    std::size_t p = at + 6;
    for (;;) {
        // Checked before each character, so a key without a terminator inside its node is rejected
        // and `p` never passes nodeEnd in this loop.
        if (nodeEnd - p < 2) damaged();
        const char16_t c = sfx::load16(&block[p]);
        p += 2;
        if (c == 0) break;
        node.key.push_back(c);
    }
    // Alignment counts from the start of the block, not of the node. For the root, 6 header bytes,
    // 15 key characters and the terminator end at 38, so the value starts at 40.
    p = align4(p);
    // A text value is counted in UTF-16 units, any other in bytes.
    const std::size_t valueBytes = node.type == kTextValue ? std::size_t{node.valueLength} * 2 : node.valueLength;
    if (p > nodeEnd || valueBytes > nodeEnd - p) {
        // Some writers count a text value in bytes; what is there is the value.
        if (node.type != kTextValue || p > nodeEnd) damaged();
    }
    // A 12-byte text whose writer stored 12 instead of 6 asks for 24 bytes here and is cut back to
    // the 12 that the node holds.
    const std::size_t valueEnd = std::min(p + valueBytes, nodeEnd);
    node.value.assign(block.begin() + static_cast<std::ptrdiff_t>(p), block.begin() + static_cast<std::ptrdiff_t>(valueEnd));
    for (p = align4(valueEnd); p < nodeEnd; ) {
        Node child = parse(block, p, nodeEnd, depth + 1);
        // parse has already checked this length to be at least 6 and within the parent, so the
        // loop moves forward each time.
        const std::size_t childLength = sfx::load16(&block[p]);
        node.children.push_back(std::move(child));
        // Padding after the last child may carry `p` past nodeEnd, which simply ends the loop.
        p = align4(p + childLength);
    }
    return node;
}

void put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void pad4(std::vector<unsigned char>& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

// Appends the node and its children. `out` must begin with the root node, since pad4 aligns to the
// start of `out`, just as parse aligns to the start of the block.
void serialize(const Node& node, std::vector<unsigned char>& out) {
    const std::size_t start = out.size();
    // Holds the place of the length, known only once the children are written.
    put16(out, 0);
    put16(out, node.valueLength);
    put16(out, node.type);
    for (char16_t c : node.key) put16(out, c);
    put16(out, 0);
    pad4(out);
    out.insert(out.end(), node.value.begin(), node.value.end());
    for (const Node& child : node.children) {
        // Padding goes before a child rather than after it, so a node's length leaves out the
        // padding behind it, while the parent's length counts the gaps between its children.
        pad4(out);
        serialize(child, out);
    }
    const std::size_t length = out.size() - start;
    // The length field has 16 bits; a tree that outgrows it raises the same error as damaged
    // input.
    if (length > 0xFFFF) damaged();
    sfx::store16(&out[start], static_cast<std::uint32_t>(length));
}

Node parseBlock(std::span<const unsigned char> block) {
    if (block.size() < 6) damaged();
    Node root = parse(block, 0, block.size(), 0);
    // With at least 52 bytes of value, the eight bytes read or written at offsets 8 and 16 are
    // within range.
    if (root.key != u"VS_VERSION_INFO" || root.value.size() < kFixedInfoSize ||
        sfx::load32(root.value.data()) != kFixedInfoSignature)
        damaged();
    return root;
}

FourPartVersion versionAt(const Node& root, std::size_t at) {
    const std::uint32_t ms = sfx::load32(&root.value[at]), ls = sfx::load32(&root.value[at + 4]);
    return {{static_cast<std::uint16_t>(ms >> 16), static_cast<std::uint16_t>(ms & 0xFFFF),
             static_cast<std::uint16_t>(ls >> 16), static_cast<std::uint16_t>(ls & 0xFFFF)}};
}

void setVersionAt(Node& root, std::size_t at, const FourPartVersion& v) {
    sfx::store32(&root.value[at], (std::uint32_t{v.parts[0]} << 16) | v.parts[1]);
    sfx::store32(&root.value[at + 4], (std::uint32_t{v.parts[2]} << 16) | v.parts[3]);
}

// Stops at the first zero unit or at the end of the value, so a missing terminator does no harm
// and an odd last byte is ignored.
std::string textOf(const Node& string) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < string.value.size(); i += 2) {
        const char16_t c = sfx::load16(&string.value[i]);
        if (c == 0) break;
        text.push_back(c);
    }
    return sfx::utf16ToUtf8(text);
}

void setText(Node& string, const std::string& text) {
    const std::u16string wide = sfx::utf8ToUtf16(text);
    string.value.clear();
    for (char16_t c : wide) put16(string.value, c);
    put16(string.value, 0);
    string.valueLength = static_cast<std::uint16_t>(wide.size() + 1);
}

// Calls `visit` for every string of every table under "StringFileInfo".
template <typename Node_, typename Visit>
void forEachString(Node_& root, Visit visit) {
    // Node_ is a const Node when reading and a plain Node when stamping, so `visit` receives a
    // matching reference. Children with another key are skipped together with all below them.
    for (auto& info : root.children) {
        if (info.key != u"StringFileInfo") continue;
        for (auto& table : info.children)
            for (auto& string : table.children) visit(string);
    }
}

}  // namespace

std::string FourPartVersion::text() const {
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
           std::to_string(parts[3]);
}

std::optional<FourPartVersion> ParseFourPartVersion(std::string_view text) {
    FourPartVersion v;
    std::size_t count = 0;
    std::size_t at = 0;
    for (;;) {
        std::size_t digits = 0;
        std::uint32_t value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
            // Tested after each digit, so the value can't exceed 655359 before it is rejected and
            // never overflows.
            if (value > 0xFFFF) return std::nullopt;
            ++at;
            ++digits;
        }
        // No digits means an empty text, two dots in a row or a dot at the end; a count of 4 here
        // means a fifth part.
        if (digits == 0 || count == 4) return std::nullopt;
        v.parts[count++] = static_cast<std::uint16_t>(value);
        if (at == text.size()) break;
        if (text[at] != '.') return std::nullopt;
        ++at;
    }
    // "27.1" is refused, while "27.1.3" passes with the fourth part still 0 from its initializer.
    if (count < 3) return std::nullopt;
    return v;
}

VersionBlock ReadVersionBlock(std::span<const unsigned char> block) {
    const Node root = parseBlock(block);
    VersionBlock info{versionAt(root, kFileVersionAt), versionAt(root, kProductVersionAt), {}, {}};
    forEachString(root, [&](const Node& string) {
        // The test for an empty optional keeps the first match; later tables don't overwrite it.
        if (string.key == u"FileVersion" && !info.fileVersionText) info.fileVersionText = textOf(string);
        if (string.key == u"ProductVersion" && !info.productVersionText) info.productVersionText = textOf(string);
    });
    return info;
}

std::vector<unsigned char> StampVersionBlock(std::span<const unsigned char> block,
                                             const std::optional<FourPartVersion>& fileVersion,
                                             const std::optional<FourPartVersion>& productVersion) {
    Node root = parseBlock(block);
    if (fileVersion) setVersionAt(root, kFileVersionAt, *fileVersion);
    if (productVersion) setVersionAt(root, kProductVersionAt, *productVersion);
    // Only strings already present are changed; a table without these keys gains none.
    forEachString(root, [&](Node& string) {
        if (fileVersion && string.key == u"FileVersion") setText(string, fileVersion->text());
        if (productVersion && string.key == u"ProductVersion") setText(string, productVersion->text());
    });
    std::vector<unsigned char> out;
    serialize(root, out);
    // Whatever follows the block inside the resource stays as it was.
    const std::size_t rootLength = sfx::load16(block.data());
    // The tail is found by the old root length, because the stamped root may be longer or shorter.
    // With an old length of 800 in a resource of 804 bytes, the last 4 are copied.
    out.insert(out.end(), block.begin() + static_cast<std::ptrdiff_t>(rootLength), block.end());
    return out;
}

namespace {

// A set file offset means that the bytes are still in the file; otherwise the entry carries them
// itself, as it does after stamping.
std::vector<unsigned char> bytesOf(const ResourceData& data, sfx::Stream& file) {
    if (data.fileOffset) {
        std::vector<unsigned char> bytes(static_cast<std::size_t>(data.size));
        file.seek(static_cast<std::int64_t>(*data.fileOffset), sfx::SeekOrigin::Begin);
        file.readExact(bytes.data(), bytes.size());
        return bytes;
    }
    return data.bytes;
}

}  // namespace

std::optional<std::vector<unsigned char>> FindVersionBlock(const ResourceTree& tree, sfx::Stream& file) {
    for (const ResourceType& type : tree.types) {
        if (type.key != ResourceKey::ofId(kRtVersion)) continue;
        for (const ResourceName& name : type.names)
            for (const ResourceLanguage& language : name.languages) return bytesOf(language.data, file);
    }
    return std::nullopt;
}

void StampVersions(ResourceTree& tree, sfx::Stream& file, const std::optional<FourPartVersion>& fileVersion,
                   const std::optional<FourPartVersion>& productVersion) {
    // Returns before the search, so an image without a version block raises no error when no
    // version was asked for.
    if (!fileVersion && !productVersion) return;
    bool stamped = false;
    for (ResourceType& type : tree.types) {
        if (type.key != ResourceKey::ofId(kRtVersion)) continue;
        for (ResourceName& name : type.names)
            for (ResourceLanguage& language : name.languages) {
                // Built afresh so that the old file offset doesn't carry over, which would make
                // bytesOf read the unstamped bytes. The code page is copied, and the size follows
                // the new bytes.
                ResourceData stampedData;
                stampedData.codePage = language.data.codePage;
                stampedData.bytes = StampVersionBlock(bytesOf(language.data, file), fileVersion, productVersion);
                stampedData.size = stampedData.bytes.size();
                language.data = std::move(stampedData);
                stamped = true;
            }
    }
    if (!stamped) throw sfx::Error("the stub has no version block to stamp the versions into");
}

}  // namespace sfxpack
