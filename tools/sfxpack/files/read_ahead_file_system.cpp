#include "tools/sfxpack/files/read_ahead_file_system.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "package/errors.h"

namespace sfxpack {
namespace {

class ReadAheadStream final : public sfx::Stream {
public:
    ReadAheadStream(std::unique_ptr<sfx::Stream> source, std::size_t bufferSize)
        : source_(std::move(source)), buffer_(std::max<std::size_t>(bufferSize, 1)) {
        sourceAt_ = at_ = source_->position();
    }

    std::size_t read(void* out, std::size_t count) override {
        if (count == 0) return 0;
        if (!holds(at_)) {
            if (sourceAt_ != at_) sourceAt_ = source_->seek(at_, sfx::SeekOrigin::Begin);
            // Large reads skip the buffer rather than pass through it.
            if (count >= buffer_.size()) {
                const std::size_t got = source_->read(out, count);
                sourceAt_ += static_cast<std::int64_t>(got);
                at_ = sourceAt_;
                return got;
            }
            have_ = source_->read(buffer_.data(), buffer_.size());
            bufferStart_ = sourceAt_;
            sourceAt_ += static_cast<std::int64_t>(have_);
            if (have_ == 0) return 0;
        }
        const auto offset = static_cast<std::size_t>(at_ - bufferStart_);
        const std::size_t take = std::min(count, have_ - offset);
        std::memcpy(out, buffer_.data() + offset, take);
        at_ += static_cast<std::int64_t>(take);
        return take;
    }

    std::size_t write(const void*, std::size_t) override { throw sfx::Error("a read-ahead stream is read-only"); }

    std::int64_t seek(std::int64_t offset, sfx::SeekOrigin origin) override {
        switch (origin) {
            case sfx::SeekOrigin::Begin: at_ = offset; break;
            case sfx::SeekOrigin::Current: at_ += offset; break;
            case sfx::SeekOrigin::End:
                sourceAt_ = source_->seek(offset, sfx::SeekOrigin::End);
                at_ = sourceAt_;
                break;
        }
        if (at_ < 0) throw sfx::Error("seek before the start of a file");
        return at_;
    }

private:
    bool holds(std::int64_t at) const {
        return at >= bufferStart_ && at < bufferStart_ + static_cast<std::int64_t>(have_);
    }

    std::unique_ptr<sfx::Stream> source_;
    std::vector<unsigned char> buffer_;
    std::int64_t bufferStart_ = 0;
    std::size_t have_ = 0;
    std::int64_t at_ = 0;        // where the next read starts
    std::int64_t sourceAt_ = 0;  // where the source stands
};

}  // namespace

std::unique_ptr<sfx::Stream> MakeReadAheadStream(std::unique_ptr<sfx::Stream> source, std::size_t bufferSize) {
    return std::make_unique<ReadAheadStream>(std::move(source), bufferSize);
}

std::unique_ptr<sfx::Stream> ReadAheadFileSystem::openRead(const std::u16string& path) {
    return MakeReadAheadStream(system_.openRead(path));
}

}  // namespace sfxpack
