// The stub's parameters as the inner setup gets them. How the inner setup
// reads its command line is not known, so each parameter is written so
// that both common readings give it back unchanged: the one without an
// escape character (double quotes group blanks) and the C run-time's (a
// backslash run before a double quote is an escape). A parameter holds no
// double quote, since the stub's own reading removes them.
#pragma once

#include <string>
#include <string_view>

namespace sfx {

// False for a parameter that no command line run by cmd.exe can carry
// unchanged: one with a line break or another control character.
bool IsCarriableParameter(std::u16string_view parameter);

// The parameter as it stands on the inner setup's command line: unchanged
// unless it holds a blank or a character that cmd.exe acts on outside
// double quotes; then in double quotes, with trailing backslashes after the
// closing quote (inside, the C run-time would read "\"" as a quote).
std::u16string QuotedParameter(std::u16string_view parameter);

}  // namespace sfx
