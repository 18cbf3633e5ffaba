#include "package/package_inflation.h"

#include "package/decompression_stream.h"
#include "package/sfx_header.h"
#include "package/stream_copy.h"

namespace sfx {

const char* MissingPackageMessage(PackageSource& resources) {
    if (!resources.resourceSize(kDataResourceName)) return kNoResourceMessage;
    const auto headerLength = resources.resourceSize(kHeaderResourceName);
    if (!headerLength || !IsCompleteSfxHeader(*headerLength)) return kNoHeaderMessage;
    return nullptr;
}

std::u16string ZipPathFor(const std::u16string& exePath, const std::u16string& workingFolder) {
    const auto separator = exePath.find_last_of(u"\\/:");
    const std::u16string fileName =
        separator == std::u16string::npos ? exePath : exePath.substr(separator + 1);
    const auto dot = fileName.rfind(u'.');
    return workingFolder + fileName.substr(0, dot) + u".zip";
}

TSfxHeader ReadPackageHeader(PackageSource& resources) {
    const auto stream = resources.openResource(kHeaderResourceName);
    SfxHeaderBytes bytes;
    // A short resource ends in "Stream-Lesefehler" rather than a read past it.
    stream->readExact(bytes.data(), bytes.size());
    return *DecodeSfxHeader(bytes.data(), bytes.size());
}

namespace {

// A copy of exactly Size bytes stops before the stream's trailer, so its
// Adler-32 would never be checked and a damaged package would pass. Asking
// for one byte more lets zlib read as far as the stream's end and check it
// ("data error" on a mismatch). When a further byte does come, Size is
// smaller than the stream: the rest stays uninflated, without an error, as
// ever. Nothing is written either way.
void ReadOnToTheStreamEnd(DecompressionStream& inflation) {
    unsigned char beyondSize;
    if (!inflation.finished()) inflation.read(&beyondSize, 1);
}

}  // namespace

void InflatePackage(PackageSource& resources, const std::u16string& exePath,
                    const std::u16string& workingFolder, FileSystem& fs,
                    ProgressDisplay& progress, std::u16string& zipPath) {
    const TSfxHeader header = ReadPackageHeader(resources);
    progress.setMaximum(header.Size);

    // Declared in the order of creation, so they are released in reverse:
    // inflation stream, ZIP file, resource stream.
    const auto data = resources.openResource(kDataResourceName);
    zipPath = ZipPathFor(exePath, workingFolder);
    const auto zipFile = fs.createFile(zipPath);
    InflateInto(*zipFile, *data, header.Size, progress);
}

std::int64_t InflateInto(Stream& zipFile, Stream& data, std::int32_t size, ProgressDisplay& progress) {
    DecompressionStream inflation(data);
    inflation.setOnProgress([&progress](DecompressionStream& sender) {
        progress.setPosition(sender.position());
        progress.stillWorking();
    });
    // A highly compressed piece of 64 KiB inflates into many chunks: they
    // count as work too.
    const std::int64_t copied = CopyFrom(zipFile, inflation, size, kCopyBufferSize, &progress);
    if (size > 0) ReadOnToTheStreamEnd(inflation);
    return copied;
}

}  // namespace sfx
