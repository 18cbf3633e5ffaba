// The main window's creation handler: runs once, while the window is being
// created, before the message loop starts.
#include "app/MainSFX.h"
#include "package/product_images.h"
#include "system/system_folder.h"

namespace sfx {

namespace {

// A previous inner setup still running would hold the files the package
// replaces. Ten hidden commands, none awaited: whichever gets there first
// ends it, and the run goes on meanwhile.
constexpr int kTaskEndingCommands = 10;

}  // namespace

void TFrmMain::FormCreate() {
    // By its full path: a program of that name beside the installer, in a
    // downloads folder, would otherwise be started first, and elevated.
    const std::u16string folder = SystemFolder();
    if (folder.empty()) return;
    const std::u16string command = u"\"" + folder + u"taskkill.exe\" /F /IM " + kInnerSetupName;
    for (int i = 0; i < kTaskEndingCommands; ++i) {
        ExecFile2.SetAssociate(false);
        ExecFile2.SetCommandLine(command);
        ExecFile2.SetParameters(u"");
        ExecFile2.SetWait(false);
        ExecFile2.SetWindowStyle(TWindowStyle::wsHide);
        ExecFile2.Execute();
    }
}

}  // namespace sfx
