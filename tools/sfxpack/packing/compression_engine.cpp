#include "tools/sfxpack/packing/compression_engine.h"

#include <zlib.h>

#include "package/errors.h"
#include "package/parallel_deflate_encoder.h"
#include "package/zlib_block_compressor.h"
#include "package/zlib_deflater.h"
#ifdef SFXPACK_HAVE_LIBDEFLATE
#include "tools/sfxpack/packing/libdeflate_block_compressor.h"
#endif

namespace sfxpack {
namespace {

// The fastest level whose streams stay at or below those of the parallel
// gzip tool at level 9 on the packing benchmark's payloads, with 1 MiB
// blocks (bench/RESULTS.md has the figures).
constexpr int kLibdeflateLevel = 7;

}  // namespace

bool HasLibdeflate() {
#ifdef SFXPACK_HAVE_LIBDEFLATE
    return true;
#else
    return false;
#endif
}

CompressionEngine DefaultEngine() { return HasLibdeflate() ? CompressionEngine::Libdeflate : CompressionEngine::Zlib; }

std::optional<CompressionEngine> EngineNamed(std::string_view name) {
    if (name == "zlib") return CompressionEngine::Zlib;
    if (name == "libdeflate") return CompressionEngine::Libdeflate;
    return std::nullopt;
}

std::string EngineName(CompressionEngine engine) { return engine == CompressionEngine::Zlib ? "zlib" : "libdeflate"; }

std::string EngineVersion(CompressionEngine engine) {
    if (engine == CompressionEngine::Zlib) return zlibVersion();
#ifdef SFXPACK_HAVE_LIBDEFLATE
    return LibdeflateVersion();
#else
    return "";
#endif
}

int EngineLevel(CompressionEngine engine) {
    return engine == CompressionEngine::Zlib ? sfx::ZlibDeflater::kLevel : kLibdeflateLevel;
}

std::size_t EngineBlockSize(CompressionEngine engine) {
#ifdef SFXPACK_HAVE_LIBDEFLATE
    if (engine == CompressionEngine::Libdeflate) return kLibdeflateBlockSize;
#endif
    (void)engine;
    return sfx::ParallelDeflateEncoder::kDefaultBlockSize;
}

sfx::DeflateBlockCompressorFactory BlockCompressorsOf(CompressionEngine engine) {
    if (engine == CompressionEngine::Zlib) return sfx::MakeZlibBlockCompressor;
#ifdef SFXPACK_HAVE_LIBDEFLATE
    return [] { return MakeLibdeflateBlockCompressor(kLibdeflateLevel); };
#else
    throw sfx::Error("this build of sfxpack has no libdeflate; use --engine zlib");
#endif
}

}  // namespace sfxpack
