// Splitting the process command line into parameters.
//
// The rules: parameters are separated by blanks or control characters; a
// pair of double quotes makes blanks part of a parameter and the quotes are
// dropped; there is no escape character (so "C:\My Folder\" stays a folder
// path, unlike the C run-time's rules); empty quote pairs before a parameter
// are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sfx {

// Every token of the text, the program token included.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// Parameters 1..n: the tokens after the program token. Parameter 0 is taken
// from the module file name, never from here.
std::vector<std::u16string> CommandLineParameters(std::u16string_view commandLine);

}  // namespace sfx
