#include "tools/sfxpack/console/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "package/text.h"
#include "system/unique_handle.h"

namespace sfxpack {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    const sfx::UniqueLocal<wchar_t**> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(sfx::utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(wide.get()[i]))));
    return out;
}

}  // namespace sfxpack
