#include "tools/sfxpack/console/text_lines.h"

#include "package/errors.h"
#include "package/text.h"
#include "tools/sfxpack/console/command_line.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/files/file_stream.h"

namespace sfxpack {

std::vector<std::string> ReadTextLines(const std::filesystem::path& path, const std::string& role) {
    const std::string shown = Utf8Of(path);
    std::string text;
    {
        std::unique_ptr<FileStream> file;
        try {
            file = FileStream::openRead(path);
        } catch (const FileError& e) {
            throw FileError(FileError("read " + role, shown, e), "give the path of a file this user can read");
        }
        char buffer[4096];
        while (const std::size_t got = file->read(buffer, sizeof buffer)) text.append(buffer, got);
    }
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.pop_back();
        if (sfx::utf16ToUtf8(sfx::utf8ToUtf16(line)) != line)
            throw sfx::Error(role + " " + shown + ": line " + std::to_string(lines.size() + 1) +
                             " is not UTF-8; save the file as UTF-8");
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace sfxpack
