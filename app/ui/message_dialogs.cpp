/*
 * Both fixed dialogs go through ShowMessageBox, which takes the owner window from the application
 * object at the moment of the call and blocks until the user answers.
 */
#include "app/ui/message_dialogs.h"

#include "app/ui/application.h"
#include "system/wide_path.h"

namespace sfx {

int ShowMessageBox(const std::u16string& text, const std::u16string& caption, UINT flags) {
    return MessageBoxW(Application().MainWindow(), WidePath(text), WidePath(caption), flags);
}

void ShowMessage(const std::u16string& text) { ShowMessageBox(text, Application().Title(), MB_OK); }

void ShowInformation(const std::u16string& text) {
    ShowMessageBox(text, u"Informationen", MB_OK | MB_ICONINFORMATION | MB_DEFBUTTON1);
}

}  // namespace sfx
