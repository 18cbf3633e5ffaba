// The system's own text for a Win32 error code, as the user sees it in
// messages such as "Datei "..." kann nicht erstellt werden. <text>".
#pragma once

#include <string>

namespace sfx {

// UTF-8, in the system's language, without trailing line breaks, blanks or
// full stops (the messages that embed it supply their own punctuation).
// Empty when the system has no text for the code.
std::string SystemErrorText(unsigned long code);

// SystemErrorText(GetLastError()), read before anything else can change it.
std::string LastErrorText();

}  // namespace sfx
