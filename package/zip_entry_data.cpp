#include "package/zip_entry_data.h"

#include <zlib.h>

#include <algorithm>

#include "package/errors.h"
#include "package/zip_central_directory.h"

namespace sfx {

namespace {

constexpr std::size_t kInputSize = 256 * 1024;

}  // namespace

// The entry's compressed bytes: a window of the archive that ends after
// the compressed size, so damaged data can never read the next entry.
class EntryDataDecoder::Source {
public:
    Source(Stream& archive, std::uint64_t size) : archive_(archive), left_(size) {}

    std::size_t read(unsigned char* to, std::size_t count) {
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, left_));
        if (count == 0) return 0;
        const std::size_t got = archive_.read(to, count);
        // Zero from the archive while left_ is positive is an error; zero from this method means
        // the entry's window is used up.
        if (got == 0) throw StreamReadError();  // the archive ends inside the entry
        left_ -= got;
        return got;
    }

private:
    Stream& archive_;
    std::uint64_t left_;
};

void EntryDataDecoder::allocate() {
    if (!chunk_) chunk_ = std::make_unique_for_overwrite<unsigned char[]>(kEntryChunkSize);
    if (!input_) input_ = std::make_unique_for_overwrite<unsigned char[]>(kInputSize);
}

void EntryDataDecoder::decode(Stream& archive, const ZipEntry& entry, Stream& out) {
    allocate();
    Source source(archive, entry.compressedSize);
    const bool deflated = entry.method == zip::kMethodDeflated;
    if (deflated) inflater_.reset();

    std::size_t inAt = 0, inEnd = 0;
    bool streamDone = false;
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t left = entry.size;
    do {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kEntryChunkSize));
        std::size_t filled = 0;
        while (filled < want) {
            if (!deflated) {
                const std::size_t got = source.read(chunk_.get() + filled, want - filled);
                if (got == 0) throw StreamReadError();
                filled += got;
                continue;
            }
            if (streamDone) throw StreamReadError();  // fewer bytes than the size says
            if (inAt == inEnd) {
                inEnd = source.read(input_.get(), kInputSize);
                inAt = 0;
            }
            const ZlibInflater::Step step =
                inflater_.inflate(input_.get() + inAt, inEnd - inAt, chunk_.get() + filled, want - filled);
            inAt += step.consumed;
            filled += step.produced;
            streamDone = step.finished;
            // Neither side moved: the compressed bytes are used up mid-stream.
            if (step.consumed == 0 && step.produced == 0 && !step.finished) throw StreamReadError();
        }
        crc = crc32(crc, chunk_.get(), static_cast<uInt>(filled));
        left -= filled;
        if (left == 0 && crc != entry.crc) throw ZipError(kZipReadErrorText);
        out.writeExact(chunk_.get(), filled);
        if (working_ != nullptr) working_->stillWorking();
    } while (left > 0);
}

}  // namespace sfx
