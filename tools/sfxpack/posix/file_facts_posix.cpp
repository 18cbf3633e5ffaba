#include "tools/sfxpack/payload/file_facts.h"

#include <sys/stat.h>

#include <cerrno>

namespace sfxpack {

FileFacts FactsOf(const std::filesystem::path& path, std::error_code& error) {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) {
        error = std::error_code(errno, std::generic_category());
        return {};
    }
    error.clear();
    FileFacts facts;
    facts.kind = S_ISREG(s.st_mode)   ? FileFacts::Kind::File
                 : S_ISDIR(s.st_mode) ? FileFacts::Kind::Folder
                                      : FileFacts::Kind::Other;
    if (facts.kind == FileFacts::Kind::File) facts.size = static_cast<std::uint64_t>(s.st_size);
    facts.modified = static_cast<std::int64_t>(s.st_mtim.tv_sec);
    return facts;
}

}  // namespace sfxpack
