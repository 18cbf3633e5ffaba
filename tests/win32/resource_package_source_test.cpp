/*
 * Looks up the test executable's own resources through ResourcePackageSource, first by name and
 * size, then as a stream whose bytes are compared with what the Win32 calls return and decoded as
 * a header. SFXDATA and SFXREC must be linked into the executable.
 */
#include "system/resource_package_source.h"

#include <gtest/gtest.h>

#include <cstring>

#include "embedded_package.h"
#include "package/errors.h"
#include "package/package_inflation.h"
#include "package/sfx_header.h"

namespace sfx {
namespace {

TEST(ResourcePackageSource, FindsTheImagesOwnResourcesByName) {
    ResourcePackageSource source;
    EXPECT_TRUE(source.resourceSize(u"SFXDATA"));
    EXPECT_EQ(source.resourceSize(u"SFXREC"), std::optional<std::uint64_t>(kSfxHeaderLength));
    EXPECT_EQ(source.resourceSize(u"sfxrec"), source.resourceSize(u"SFXREC"));  // resource names ignore case
    EXPECT_EQ(source.resourceSize(u"SFXNONE"), std::nullopt);
    // A view that is not zero-terminated names only its own characters.
    EXPECT_EQ(source.resourceSize(std::u16string_view(u"SFXRECORD", 6)), source.resourceSize(u"SFXREC"));
    EXPECT_EQ(MissingPackageMessage(source), nullptr);
    // A missing name gives nullopt when asked for its size, but throws when opened.
    EXPECT_THROW(source.openResource(u"SFXNONE"), Error);
}

TEST(ResourcePackageSource, StreamViewsTheMappedBytesInPlace) {
    ResourcePackageSource source;
    auto stream = source.openResource(u"SFXREC");
    EXPECT_EQ(stream->size(), static_cast<std::int64_t>(kSfxHeaderLength));

    std::uint8_t bytes[kSfxHeaderLength];
    // Reading the full length leaves the stream at its end, so the one-byte read after it has to
    // return 0.
    stream->readExact(bytes, sizeof bytes);
    std::uint8_t more;
    EXPECT_EQ(stream->read(&more, 1), 0u);  // never past the resource
    EXPECT_THROW(stream->write(bytes, 1), StreamWriteError);

    // The null module is the running executable, so this reaches the same record without the class
    // under test.
    const HRSRC info = FindResourceW(nullptr, L"SFXREC", RT_RCDATA);
    EXPECT_EQ(std::memcmp(bytes, LockResource(LoadResource(nullptr, info)), sizeof bytes), 0);

    const auto header = DecodeSfxHeader(bytes, sizeof bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(static_cast<std::uint32_t>(header->Size), test::EmbeddedArchiveDigest().size);
    EXPECT_EQ(SfxHeaderName(*header), u"horalith");
}

}  // namespace
}  // namespace sfx
