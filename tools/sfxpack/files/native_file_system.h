// The file system the stub's extraction code runs on in this tool.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "package/file_system.h"
#include "package/text.h"

namespace sfxpack {

std::unique_ptr<sfx::FileSystem> MakeNativeFileSystem();

// The package code speaks Windows paths; the POSIX file system maps "\" back.
inline std::u16string WindowsFormOf(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    std::u16string text = sfx::utf8ToUtf16(std::string(utf8.begin(), utf8.end()));
    for (char16_t& c : text)
        if (c == u'/') c = u'\\';
    return text;
}

// A path of the package code's as this system's path.
inline std::filesystem::path NativeFormOf(std::u16string text) {
    if constexpr (std::filesystem::path::preferred_separator == '/')
        for (char16_t& c : text)
            if (c == u'\\') c = u'/';
    return std::filesystem::path(text);
}

}  // namespace sfxpack
