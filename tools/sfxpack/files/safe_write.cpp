#include "tools/sfxpack/files/safe_write.h"

#include "tools/sfxpack/console/command_line.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/files/temp_file.h"

namespace sfxpack {

void WriteFileSafely(const std::filesystem::path& path, const std::string& role, std::string_view text) {
    const std::string shown = role + " " + Utf8Of(path);
    try {
        TempFile file(std::filesystem::absolute(path).parent_path(), shown);
        file.stream().writeExact(text.data(), text.size());
        file.commit(path);
    } catch (const FileError& e) {
        throw FileError(e, "give a path in a folder this user can write to");
    }
}

}  // namespace sfxpack
