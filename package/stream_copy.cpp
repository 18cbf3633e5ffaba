#include "package/stream_copy.h"

#include <algorithm>
#include <memory>

#include "package/errors.h"

namespace sfx {
namespace {

// Moves chunks and remembers where the last whole one ended, so an error
// can leave dest holding exactly what was copied.
class ChunkCopier {
public:
    ChunkCopier(Stream& dest, Stream& source, std::size_t bufferSize, ProgressDisplay* working)
        : dest_(dest), source_(source), working_(working), bufferSize_(bufferSize),
          buffer_(std::make_unique_for_overwrite<unsigned char[]>(bufferSize)),
          start_(dest.position()), reached_(start_) {}

    std::int64_t copyExactly(std::int64_t count) {
        if (dest_.canSetSize()) dest_.setSize(start_ + count);
        std::int64_t left = count;
        while (left > 0) {
            const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(left, bufferSize_));
            source_.readExact(buffer_.get(), chunk);
            dest_.writeExact(buffer_.get(), chunk);
            reached_ += static_cast<std::int64_t>(chunk);
            left -= static_cast<std::int64_t>(chunk);
            if (working_ != nullptr) working_->stillWorking();
        }
        return count;
    }

    std::int64_t copyToEnd() {
        for (;;) {
            const std::size_t got = source_.read(buffer_.get(), bufferSize_);
            if (got == 0) return reached_ - start_;
            dest_.writeExact(buffer_.get(), got);
            reached_ += static_cast<std::int64_t>(got);
            if (working_ != nullptr) working_->stillWorking();
        }
    }

    // Best effort: the error that ended the copy is the one to report.
    void cutBack() noexcept {
        try {
            if (dest_.canSetSize()) dest_.setSize(reached_);
            dest_.seek(reached_, SeekOrigin::Begin);
        } catch (...) {
        }
    }

private:
    Stream& dest_;
    Stream& source_;
    ProgressDisplay* working_;
    std::size_t bufferSize_;
    std::unique_ptr<unsigned char[]> buffer_;
    // Must stay declared before reached_, which is initialised from it, because members are
    // initialised in declaration order.
    std::int64_t start_;
    std::int64_t reached_;
};

}  // namespace

std::int64_t CopyFrom(Stream& dest, Stream& source, std::int64_t count, std::size_t bufferSize,
                      ProgressDisplay* working) {
    if (bufferSize == 0) throw Error("Ungültige Puffergröße");
    if (count > 0) bufferSize = static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(bufferSize)));
    ChunkCopier copier(dest, source, bufferSize, working);
    try {
        return count > 0 ? copier.copyExactly(count) : copier.copyToEnd();
    } catch (...) {
        copier.cutBack();
        throw;
    }
}

}  // namespace sfx
