// One scratch folder per fuzzing process, gone when the process ends
// normally; a crash leaves it for a look at what the input wrote.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "package/text.h"

namespace sfx::fuzzing {

class Sandbox {
public:
    explicit Sandbox(const char* prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
    }
    ~Sandbox() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// A path below the sandbox as the package code takes it: UTF-16 with
// backslashes, which the POSIX file system turns back.
inline std::u16string WindowsForm(const std::filesystem::path& path) {
    std::u16string text = utf8ToUtf16(path.string());
    for (auto& c : text) {
        if (c == u'/') c = u'\\';
    }
    return text;
}

}  // namespace sfx::fuzzing
