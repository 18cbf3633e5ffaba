// The main window's creation handler: runs once, while the window is being
// created, before the message loop starts.
#include "app/MainSFX.h"

namespace sfx {

void TFrmMain::FormCreate() {}

}  // namespace sfx
