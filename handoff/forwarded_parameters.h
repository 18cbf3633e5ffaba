// The stub's parameters as the inner setup gets them. How the inner setup
// reads its command line is not known, so each parameter is written so
// that both common readings give it back unchanged: the one without an
// escape character (double quotes group blanks) and the C run-time's (a
// backslash run before a double quote is an escape). The one exception is
// the folder switch of NSIS setups, which they read raw (below). A
// parameter holds no double quote, since the stub's own reading removes
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sfx {

// False for a parameter that no command line run by cmd.exe can carry
// unchanged: one with a line break or another control character, or with
// a double quote, which would turn cmd.exe's reading of everything after
// it inside out.
bool IsCarriableParameter(std::u16string_view parameter);

// The characters that start a command, redirect, escape or group when
// cmd.exe meets them outside double quotes.
bool CmdActsOn(char16_t c);

// The parameter as it stands on the inner setup's command line: unchanged
// unless it holds a blank or a character that cmd.exe acts on outside
// double quotes; then in double quotes, with trailing backslashes after the
// closing quote (inside, the C run-time would read "\"" as a quote).
std::u16string QuotedParameter(std::u16string_view parameter);

// Whether parameter `index` is the folder switch of an NSIS setup: the
// last one, beginning with "/D=" (upper case D, as they read it). They
// take the folder raw from after "/D=" to the end of their command line,
// so it stands there as it is, never quoted, blanks and all: quotes would
// become part of the folder, and the setup would install into its default.
bool IsFolderSwitch(const std::vector<std::u16string>& parameters, std::size_t index);

}  // namespace sfx
