#include "tools/sfxpack/commands/console_host.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "package/text.h"

namespace sfxpack {

void ConsoleHost::showMessage(const std::u16string& text) {
    std::fprintf(stderr, "%s\n", sfx::utf16ToUtf8(text).c_str());
    std::fflush(stderr);  // before the next status line on a shared console
}

void ConsoleHost::setStatus(const std::u16string& text) {
    std::printf("%s\n", sfx::utf16ToUtf8(text).c_str());
    std::fflush(stdout);
}

void ConsoleHost::pause(int milliseconds) {
    if (pause_) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace sfxpack
