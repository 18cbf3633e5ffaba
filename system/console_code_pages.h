// The code pages that the user's console settings give a new console: the
// general setting and the one for a console of the given title.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

namespace sfx {

// "CodePage" under HKCU\Console and under HKCU\Console\<title>, for each of
// `titles` (the key is the title with every "\" as "_"), in that order; 0
// where the value is absent or no number, as a console takes it then.
std::vector<unsigned> ConsoleCodePageSettings(std::initializer_list<std::u16string_view> titles);

}  // namespace sfx
