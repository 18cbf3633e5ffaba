// inflate_floor [--whole-chunks] IN.zlib OUT
//
// The least work the inflation phase can do: one zlib stream from a file,
// inflated with plain read()/write() and nothing else (no streams, no
// progress events). bench/run times it next to the installer's whole path.
// OUT may be /dev/null to leave the write out.
//
// By default each write hands over whatever one inflate() call produced.
// --whole-chunks writes only full 1 MiB chunks at 1 MiB offsets, as the
// installer does: some kernels back such aligned writes with large page
// cache folios, which costs differently, and this shows how much.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kInputSize = 256 * 1024;
constexpr std::size_t kOutputSize = 1024 * 1024;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

class Inflater {
public:
    Inflater() : ok_(inflateInit2(&z_, 15) == Z_OK) {}
    ~Inflater() {
        if (ok_) inflateEnd(&z_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    bool ok() const { return ok_; }
    z_stream& z() { return z_; }

private:
    z_stream z_{};
    bool ok_;
};

bool writeAll(int fd, const unsigned char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t put = ::write(fd, data, count);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

int fail(const char* what) {
    std::fprintf(stderr, "inflate_floor: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool wholeChunks = argc == 4 && std::strcmp(argv[1], "--whole-chunks") == 0;
    if (argc != 3 && !wholeChunks) return fail("usage: inflate_floor [--whole-chunks] IN.zlib OUT");
    const char* inPath = argv[argc - 2];
    const char* outPath = argv[argc - 1];
    const Fd in(::open(inPath, O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return fail(std::strerror(errno));
    const Fd out(::open(outPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0) return fail(std::strerror(errno));

    Inflater inflater;
    if (!inflater.ok()) return fail("inflateInit2");
    const auto input = std::make_unique_for_overwrite<unsigned char[]>(kInputSize);
    const auto output = std::make_unique_for_overwrite<unsigned char[]>(kOutputSize);
    z_stream& z = inflater.z();

    unsigned long long total = 0;
    int result = Z_OK;
    z.next_out = output.get();
    z.avail_out = static_cast<uInt>(kOutputSize);
    while (result != Z_STREAM_END) {
        if (z.avail_in == 0) {
            const ssize_t got = ::read(in.get(), input.get(), kInputSize);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return fail("the stream ends early");
            z.next_in = input.get();
            z.avail_in = static_cast<uInt>(got);
        }
        result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return fail(zError(result));
        const std::size_t produced = kOutputSize - z.avail_out;
        if (produced == 0 || (wholeChunks && z.avail_out != 0 && result != Z_STREAM_END)) continue;
        if (!writeAll(out.get(), output.get(), produced)) return fail(std::strerror(errno));
        total += produced;
        z.next_out = output.get();
        z.avail_out = static_cast<uInt>(kOutputSize);
    }
    std::printf("%llu\n", total);
    return 0;
}
