// The modal message dialogs of the program. Each is owned by the main window
// when there is one, so the window cannot be used while a dialog is open.
#pragma once

#include <windows.h>

#include <string>

namespace sfx {

// Any system message box; returns the button pressed.
int ShowMessageBox(const std::u16string& text, const std::u16string& caption, UINT flags);

// The plain dialog: the application title as caption, no icon, OK.
void ShowMessage(const std::u16string& text);

// The information dialog: information icon, "Informationen", OK as the default button.
void ShowInformation(const std::u16string& text);

}  // namespace sfx
