// The setup run: one pass, started once by the timer, that fixes the order
// of every step from the working folder to the hand-off.
#include "app/MainSFX.h"
#include "app/version_info.h"

namespace sfx {

void TFrmMain::Timer1Timer() {
    // Off first, so that message processing inside the run cannot start a second one.
    DisableTimer();
    SetCaption(u"Horalith.App " + GetFileVersionString(u"", u"%d.%d.%d") + u" - Installation");
    ExtractAndStartSetup();
}

void TFrmMain::ExtractAndStartSetup() {}

}  // namespace sfx
