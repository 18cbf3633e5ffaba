#include "package/parallel_deflate_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "package/errors.h"
#include "package/zlib_block_compressor.h"
#include "package/zlib_deflater.h"

namespace sfx {
namespace {

constexpr std::size_t kWindow = 32768;
// One block being compressed per worker and a few waiting, so that a slow
// block at the head does not leave the others idle; with large blocks one
// waiting is enough, and memory stays near 2 MiB of input per worker.
constexpr std::size_t kBlocksPerWorker = 3;
constexpr std::size_t kInputPerWorker = 2 * 1024 * 1024;

struct Block {
    std::vector<unsigned char> input;
    std::vector<unsigned char> dictionary;
    bool last = false;
    // Filled by the worker; read by the caller only once `done` is set.
    BlockBuffer output;
    std::size_t outputSize = 0;
    uLong adler = 1;
    std::exception_ptr error;
    bool done = false;  // guarded by State::mutex
};

}  // namespace

struct ParallelDeflateEncoder::State {
    State(Stream& s, unsigned w, DeflateBlockCompressorFactory f, std::size_t b)
        : sink(s), workers(std::max(1u, w)), blockSize(b), factory(std::move(f)) {}

    Stream& sink;
    const unsigned workers;
    const std::size_t blockSize;
    const DeflateBlockCompressorFactory factory;

    std::mutex mutex;
    std::condition_variable work;  // a block is queued, or the workers are to stop
    std::condition_variable done;  // a block is compressed
    std::deque<Block*> queue;      // blocks waiting for a worker
    bool stopping = false;

    // The caller's side: blocks in stream order, the one being filled,
    // emptied ones kept for reuse, and the input the next block follows.
    std::deque<std::unique_ptr<Block>> inFlight;
    std::unique_ptr<Block> current;
    std::vector<std::unique_ptr<Block>> spare;
    std::vector<unsigned char> history;
    std::vector<std::thread> threads;

    uLong adler = 1;
    std::uint64_t in = 0;
    std::uint64_t out = 0;
    bool finished = false;

    void workerLoop(DeflateBlockCompressor& compressor) {
        for (;;) {
            Block* b = nullptr;
            {
                std::unique_lock lock(mutex);
                work.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping) return;
                b = queue.front();
                queue.pop_front();
            }
            try {
                b->outputSize = compressor.compress(b->dictionary.data(), b->dictionary.size(), b->input.data(),
                                                    b->input.size(), b->last, b->output);
                b->adler = adler32(1, b->input.data(), static_cast<uInt>(b->input.size()));
            } catch (...) {
                b->error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex);
                b->done = true;
            }
            done.notify_one();  // only the caller waits on it
        }
    }

    std::size_t blocksPerWorker() const {
        return std::clamp<std::size_t>(kInputPerWorker / blockSize, 2, kBlocksPerWorker);
    }

    // Before a block goes in flight, so that a failure here leaves no block
    // behind that nobody will compress.
    void startWorkerIfNeeded() {
        if (threads.size() >= workers || threads.size() > inFlight.size()) return;
        // Made here so that a failure to get its memory is the caller's error.
        std::shared_ptr<DeflateBlockCompressor> compressor = factory();
        threads.emplace_back([this, compressor] { workerLoop(*compressor); });
    }

    void stopWorkers() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        work.notify_all();
        for (std::thread& t : threads) t.join();
        threads.clear();
    }

    std::unique_ptr<Block> takeSpare() {
        if (spare.empty()) {
            auto b = std::make_unique<Block>();
            b->input.reserve(blockSize);
            return b;
        }
        std::unique_ptr<Block> b = std::move(spare.back());
        spare.pop_back();
        b->input.clear();
        return b;
    }

    void dispatch(bool last) {
        startWorkerIfNeeded();
        Block* b = current.get();
        b->last = last;
        b->done = false;
        b->error = nullptr;
        b->dictionary = history;
        const std::vector<unsigned char>& data = b->input;
        if (data.size() >= kWindow) {
            history.assign(data.end() - kWindow, data.end());
        } else {
            history.insert(history.end(), data.begin(), data.end());
            if (history.size() > kWindow) history.erase(history.begin(), history.end() - kWindow);
        }
        inFlight.push_back(std::move(current));
        {
            std::lock_guard lock(mutex);
            queue.push_back(b);
        }
        work.notify_one();
        writeFinished(false);
    }

    // Writes the compressed blocks at the head of the stream. Waits for the
    // oldest when the in-flight limit is reached, or for all when `all`.
    void writeFinished(bool all) {
        while (!inFlight.empty()) {
            Block& head = *inFlight.front();
            {
                std::unique_lock lock(mutex);
                if (!head.done) {
                    if (!all && inFlight.size() < workers * blocksPerWorker()) return;
                    done.wait(lock, [&] { return head.done; });
                }
            }
            if (head.error) std::rethrow_exception(head.error);
            if (out == 0) {
                sink.writeExact(ZlibDeflater::kStreamHeader, sizeof ZlibDeflater::kStreamHeader);
                out += sizeof ZlibDeflater::kStreamHeader;
            }
            sink.writeExact(head.output.data(), head.outputSize);
            out += head.outputSize;
            adler = adler32_combine(adler, head.adler, static_cast<z_off_t>(head.input.size()));
            spare.push_back(std::move(inFlight.front()));
            inFlight.pop_front();
        }
    }
};

ParallelDeflateEncoder::ParallelDeflateEncoder(Stream& sink, unsigned workers, std::size_t blockSize)
    : ParallelDeflateEncoder(sink, workers, MakeZlibBlockCompressor, blockSize) {}

ParallelDeflateEncoder::ParallelDeflateEncoder(Stream& sink, unsigned workers, DeflateBlockCompressorFactory factory,
                                               std::size_t blockSize)
    : state_(std::make_unique<State>(sink, workers, std::move(factory), blockSize)) {
    if (blockSize == 0 || blockSize > (1u << 30)) throw Error("unusable deflate block size");
}

ParallelDeflateEncoder::~ParallelDeflateEncoder() { state_->stopWorkers(); }

void ParallelDeflateEncoder::compress(const void* data, std::size_t count) {
    State& s = *state_;
    if (s.finished) throw Error("deflate stream already finished");
    auto* bytes = static_cast<const unsigned char*>(data);
    while (count > 0) {
        if (!s.current) s.current = s.takeSpare();
        std::vector<unsigned char>& input = s.current->input;
        // A full block goes only once more input shows it is not the last.
        if (input.size() == s.blockSize) {
            s.dispatch(false);
            continue;
        }
        const std::size_t take = std::min(count, s.blockSize - input.size());
        input.insert(input.end(), bytes, bytes + take);
        s.in += take;
        bytes += take;
        count -= take;
    }
}

void ParallelDeflateEncoder::finish() {
    State& s = *state_;
    if (s.finished) return;
    if (!s.current) s.current = s.takeSpare();
    s.dispatch(true);
    s.writeFinished(true);
    const unsigned char trailer[4] = {static_cast<unsigned char>(s.adler >> 24), static_cast<unsigned char>(s.adler >> 16),
                                      static_cast<unsigned char>(s.adler >> 8), static_cast<unsigned char>(s.adler)};
    s.sink.writeExact(trailer, sizeof trailer);
    s.out += sizeof trailer;
    s.finished = true;
    s.stopWorkers();
}

std::uint64_t ParallelDeflateEncoder::bytesIn() const { return state_->in; }
std::uint64_t ParallelDeflateEncoder::bytesOut() const { return state_->out; }

}  // namespace sfx
