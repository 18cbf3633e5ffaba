#include "tools/sfxpack/packing/background_zip_check.h"

namespace sfxpack {

BackgroundZipCheck::BackgroundZipCheck(sfx::FileSystem& fileSystem, const std::u16string& path,
                                       sfx::NameDecoder oemDecoder) {
    thread_ = std::thread([this, &fileSystem, &path, decoder = std::move(oemDecoder)]() mutable {
        try {
            ZipCheckOptions options{std::move(decoder), {}, &cancel_};
            result_ = CheckZipArchive(fileSystem, path, options);
            if (!result_.failures.empty() || !result_.refusals.empty()) failed_ = true;
        } catch (const ZipCheckCancelled&) {
        } catch (...) {
            error_ = std::current_exception();
            failed_ = true;
        }
    });
}

BackgroundZipCheck::~BackgroundZipCheck() {
    if (!thread_.joinable()) return;
    cancel_ = true;
    thread_.join();
}

ZipCheckResult BackgroundZipCheck::result() {
    if (thread_.joinable()) thread_.join();
    if (error_) std::rethrow_exception(error_);
    return std::move(result_);
}

}  // namespace sfxpack
