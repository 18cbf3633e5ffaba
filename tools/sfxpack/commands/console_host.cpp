#include "tools/sfxpack/commands/console_host.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "package/text.h"

namespace sfxpack {

void PrintInstallerBox(const std::u16string& text) {
    // Its first line: the rest of a box is advice for the user at the
    // machine, such as a virus scanner to switch off.
    const std::string line = sfx::utf16ToUtf8(text.substr(0, text.find(u'\n')));
    std::fprintf(stderr, "sfxpack: the installer would show: \"%s\"\n", line.c_str());
    std::fflush(stderr);  // before the next status line on a shared console
}

void ConsoleHost::showMessage(const std::u16string& text) { PrintInstallerBox(text); }

void ConsoleHost::setStatus(const std::u16string& text) {
    std::printf("%s\n", sfx::utf16ToUtf8(text).c_str());
    std::fflush(stdout);
}

void ConsoleHost::pause(int milliseconds) {
    if (pause_) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace sfxpack
