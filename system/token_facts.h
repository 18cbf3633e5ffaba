// What a token says about elevation, for the working folder's guard.
#pragma once

#include <windows.h>

#include "system/logic/folder_guard.h"

namespace sfx {

// TokenElevation, TokenIntegrityLevel and BUILTIN\Administrators among
// TokenGroups of `token` (opened with TOKEN_QUERY). A fact the system does
// not give counts as the one that protects most: elevated, high integrity,
// no Administrators.
TokenFacts TokenFactsOf(HANDLE token);

// The same for this process's own token.
TokenFacts ProcessTokenFacts();

}  // namespace sfx
