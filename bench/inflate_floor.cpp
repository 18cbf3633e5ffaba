// inflate_floor IN.zlib OUT
//
// The least work the inflation phase can do: one zlib stream from a file,
// inflated with plain read()/write() and nothing else (no streams, no
// progress events, no chunk bookkeeping). bench/run times it next to the
// installer's whole path. OUT may be /dev/null to leave the write out.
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
    if (argc != 3) return fail("usage: inflate_floor IN.zlib OUT");
    const Fd in(::open(argv[1], O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return fail(std::strerror(errno));
    const Fd out(::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0) return fail(std::strerror(errno));

    Inflater inflater;
    if (!inflater.ok()) return fail("inflateInit2");
    const auto input = std::make_unique_for_overwrite<unsigned char[]>(kInputSize);
    const auto output = std::make_unique_for_overwrite<unsigned char[]>(kOutputSize);
    z_stream& z = inflater.z();

    unsigned long long total = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (z.avail_in == 0) {
            const ssize_t got = ::read(in.get(), input.get(), kInputSize);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return fail("the stream ends early");
            z.next_in = input.get();
            z.avail_in = static_cast<uInt>(got);
        }
        z.next_out = output.get();
        z.avail_out = static_cast<uInt>(kOutputSize);
        result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return fail(zError(result));
        const std::size_t produced = kOutputSize - z.avail_out;
        if (!writeAll(out.get(), output.get(), produced)) return fail(std::strerror(errno));
        total += produced;
    }
    std::printf("%llu\n", total);
    return 0;
}
