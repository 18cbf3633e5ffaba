// engine_levels FILE JOBS [BLOCK-KIB [LEVEL...]]
//
// The packer's parallel stream over one file, made by zlib level 9 and by
// libdeflate at each level given (default 6 to 12), on JOBS threads, in
// blocks of BLOCK-KIB (default: the packer's for each engine): for
// each, the stream's bytes, the CPU time summed over all threads and the
// wall time. bench/run --pack uses it to choose libdeflate's level: the
// fastest whose stream is no larger than the parallel gzip tool's.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "package/parallel_deflate_encoder.h"
#include "package/zlib_block_compressor.h"
#include "tools/sfxpack/packing/libdeflate_block_compressor.h"

namespace {

class CountingSink final : public sfx::Stream {
public:
    std::size_t read(void*, std::size_t) override { return 0; }
    std::size_t write(const void*, std::size_t count) override {
        bytes += count;
        return count;
    }
    std::int64_t seek(std::int64_t, sfx::SeekOrigin) override { return static_cast<std::int64_t>(bytes); }
    std::uint64_t bytes = 0;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void run(const char* name, int level, const std::vector<unsigned char>& input, unsigned jobs, std::size_t block,
         const sfx::DeflateBlockCompressorFactory& factory) {
    CountingSink sink;
    const double cpu = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    {
        sfx::ParallelDeflateEncoder encoder(sink, jobs, factory, block);
        encoder.compress(input.data(), input.size());
        encoder.finish();
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    std::printf("%s\t%d\t%zu\t%llu\t%.3f\t%.3f\n", name, level, block / 1024, static_cast<unsigned long long>(sink.bytes),
                cpuSeconds() - cpu, wall.count());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: engine_levels FILE JOBS [BLOCK-KIB [LEVEL...]]\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<unsigned char> input;
    unsigned char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) input.insert(input.end(), buffer, buffer + got);
    std::fclose(f);
    const unsigned jobs = static_cast<unsigned>(std::atoi(argv[2]));
    const std::size_t block = argc > 3 ? static_cast<std::size_t>(std::atol(argv[3])) * 1024 : 0;
    std::vector<int> levels;
    for (int i = 4; i < argc; ++i) levels.push_back(std::atoi(argv[i]));
    if (levels.empty()) levels = {6, 7, 8, 9, 10, 11, 12};
    std::printf("engine\tlevel\tblock_kib\tbytes\tcpu_s\twall_s\n");
    run("zlib", 9, input, jobs, block ? block : sfx::ParallelDeflateEncoder::kDefaultBlockSize,
        sfx::MakeZlibBlockCompressor);
    for (int level : levels)
        run("libdeflate", level, input, jobs, block ? block : sfxpack::kLibdeflateBlockSize,
            [level] { return sfxpack::MakeLibdeflateBlockCompressor(level); });
    return 0;
}
