// deflate_one_thread IN OUT
//
// The reference the packer's stream is measured against: one zlib stream
// at level 9 (15 window bits, memory level 8) made by zlib on one thread,
// with nothing else around it. bench/run --pack times it and compares
// stream sizes.
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct Deflater {
    z_stream z{};
    bool ok = deflateInit(&z, 9) == Z_OK;
    ~Deflater() {
        if (ok) deflateEnd(&z);
    }
};

int fail(const char* what) {
    std::fprintf(stderr, "deflate_one_thread: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: deflate_one_thread IN OUT");
    const File in(std::fopen(argv[1], "rb"));
    if (!in) return fail("cannot open the input");
    const File out(std::fopen(argv[2], "wb"));
    if (!out) return fail("cannot create the output");
    Deflater d;
    if (!d.ok) return fail("deflateInit failed");
    std::vector<unsigned char> input(1 << 20), output(1 << 20);
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t got = std::fread(input.data(), 1, input.size(), in.get());
        if (std::ferror(in.get())) return fail("read error");
        flush = std::feof(in.get()) ? Z_FINISH : Z_NO_FLUSH;
        d.z.next_in = input.data();
        d.z.avail_in = static_cast<uInt>(got);
        do {
            d.z.next_out = output.data();
            d.z.avail_out = static_cast<uInt>(output.size());
            if (deflate(&d.z, flush) == Z_STREAM_ERROR) return fail("deflate failed");
            const std::size_t have = output.size() - d.z.avail_out;
            if (std::fwrite(output.data(), 1, have, out.get()) != have) return fail("write error");
        } while (d.z.avail_out == 0);
    } while (flush != Z_FINISH);
    if (std::fflush(out.get()) != 0) return fail("write error");
    return 0;
}
