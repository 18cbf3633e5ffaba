// One zlib stream (header 78 DA, level 9, one Adler-32 at the end) written
// by several threads, for packing large payloads on every core.
//
// The input is cut into blocks of a fixed size. Each block is compressed on
// its own by a worker, as raw deflate, given the 32 KiB of input before it
// as history (zlib primes itself with it; the stream asks for no preset
// dictionary, since the inflater has that history as its window anyway).
// Every block but the last ends on a byte boundary outside any final block
// (see DeflateBlockCompressor), so the pieces join into one deflate stream;
// the last block ends the stream. The Adler-32 of the whole is combined from
// the blocks' own.
//
// Block boundaries depend on the input alone, and a block's output only on
// its bytes and the history before it, so the stream is the same byte for
// byte for any number of workers.
//
// Memory stays bounded: at most a few blocks per worker are in flight;
// compress() waits for the oldest block when that many are, and writes
// finished blocks to the sink in order, on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "package/deflate_block_compressor.h"
#include "package/stream.h"

namespace sfx {

class ParallelDeflateEncoder {
public:
    static constexpr std::size_t kDefaultBlockSize = 128 * 1024;

    // `workers` threads (at least 1) compress, each with a compressor from
    // `factory` (zlib level 9 when none is given); the sink is written only
    // from compress() and finish().
    ParallelDeflateEncoder(Stream& sink, unsigned workers, std::size_t blockSize = kDefaultBlockSize);
    ParallelDeflateEncoder(Stream& sink, unsigned workers, DeflateBlockCompressorFactory factory,
                           std::size_t blockSize = kDefaultBlockSize);
    // Stops the workers; an unfinished stream is left as it is.
    ~ParallelDeflateEncoder();
    ParallelDeflateEncoder(const ParallelDeflateEncoder&) = delete;
    ParallelDeflateEncoder& operator=(const ParallelDeflateEncoder&) = delete;

    void compress(const void* data, std::size_t count);
    // Compresses what is left, ends the stream and writes the Adler-32.
    void finish();

    std::uint64_t bytesIn() const;
    std::uint64_t bytesOut() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sfx
