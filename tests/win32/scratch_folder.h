// A fresh folder in the temporary folder for one test, removed with all it
// holds afterwards (read-only files included).
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "system/guid_text.h"
#include "system/temp_folder.h"

namespace sfx::test {

class ScratchFolder {
public:
    ScratchFolder() : path_(TempFolder() + u"win32-tests-" + NewGuidText().value_or(u"scratch") + u"\\") {
        CreateDirectoryW(wide(path_), nullptr);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        const std::filesystem::path root(std::u16string_view(path_).substr(0, path_.size() - 1));
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(root, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Ends with a backslash.
    const std::u16string& path() const { return path_; }
    std::u16string operator/(const std::u16string& name) const { return path_ + name; }

    static const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

private:
    std::u16string path_;
};

}  // namespace sfx::test
