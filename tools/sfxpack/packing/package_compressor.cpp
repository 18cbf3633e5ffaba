#include "tools/sfxpack/packing/package_compressor.h"

#include "package/errors.h"

namespace sfxpack {

PackageCompressor::PackageCompressor(sfx::Stream& target, unsigned jobs, CompressionEngine engine)
    : encoder_(target, jobs, BlockCompressorsOf(engine), EngineBlockSize(engine)) {}

std::size_t PackageCompressor::read(void*, std::size_t) { throw sfx::Error("the package compressor is write-only"); }

std::size_t PackageCompressor::write(const void* buffer, std::size_t count) {
    encoder_.compress(buffer, count);
    return count;
}

std::int64_t PackageCompressor::seek(std::int64_t offset, sfx::SeekOrigin origin) {
    if (offset != 0 || origin != sfx::SeekOrigin::Current) throw sfx::Error("the package compressor cannot seek");
    return static_cast<std::int64_t>(encoder_.bytesIn());
}

}  // namespace sfxpack
