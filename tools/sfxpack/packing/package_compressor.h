// The sink the archive is written into: it compresses everything into one
// zlib stream (level 9's header, 15 window bits, header 78 DA) in the
// target, on `jobs` threads with the engine chosen, so the uncompressed
// archive never lies on disk or in memory as a whole, and the thread
// writing the archive only reads files and copies while the others
// compress.
#pragma once

#include <cstdint>

#include "package/parallel_deflate_encoder.h"
#include "package/stream.h"
#include "tools/sfxpack/packing/compression_engine.h"

namespace sfxpack {

class PackageCompressor final : public sfx::Stream {
public:
    PackageCompressor(sfx::Stream& target, unsigned jobs, CompressionEngine engine = CompressionEngine::Zlib);

    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;
    // Only the position query: the number of archive bytes taken in.
    std::int64_t seek(std::int64_t offset, sfx::SeekOrigin origin) override;

    void finish() { encoder_.finish(); }
    std::uint64_t archiveBytes() const { return encoder_.bytesIn(); }
    std::uint64_t compressedBytes() const { return encoder_.bytesOut(); }

private:
    sfx::ParallelDeflateEncoder encoder_;
};

}  // namespace sfxpack
