// Which library compresses the package's blocks. The stream's form is the
// same for both (one zlib stream at level 9's header, blocks joined on byte
// boundaries, one Adler-32); the bytes differ between them, and depend on
// the engine, its level and its library version only, never on the machine
// or the thread count. The Windows build has zlib alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "package/deflate_block_compressor.h"

namespace sfxpack {

enum class CompressionEngine { Zlib, Libdeflate };

// Whether this build carries libdeflate.
bool HasLibdeflate();
// libdeflate where the build has it, else zlib.
CompressionEngine DefaultEngine();

// "zlib" or "libdeflate"; nothing for another name.
std::optional<CompressionEngine> EngineNamed(std::string_view name);
std::string EngineName(CompressionEngine engine);
// The library's version, such as "1.2.13".
std::string EngineVersion(CompressionEngine engine);
// The library's own level the blocks are compressed at.
int EngineLevel(CompressionEngine engine);
// The input bytes of each block.
std::size_t EngineBlockSize(CompressionEngine engine);

// One compressor per worker; the engine must be one this build has.
sfx::DeflateBlockCompressorFactory BlockCompressorsOf(CompressionEngine engine);

}  // namespace sfxpack
