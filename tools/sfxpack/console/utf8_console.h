// The console shows the packer's UTF-8 output as UTF-8 while it runs. On
// Windows a console reads written bytes in its output code page (437 or
// 850, say), which would show names beyond ASCII as other characters; the
// code page it had comes back when the packer ends. A console's output is
// then buffered: what must show at once is flushed where it is written.
// Elsewhere nothing to do.
#pragma once

namespace sfxpack {

class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    unsigned previous_ = 0;  // 0: left alone
};

// Gives the console back the code page it had, for a run that is stopped
// and never reaches the destructor.
void RestoreConsoleCodePage();

}  // namespace sfxpack
