// How the run's own working folder is guarded, decided from what the
// process's token says. The user's temporary folder is open to every
// program of that user; an elevated run must not work in a folder that
// the same user's unelevated programs can write into.
#pragma once

#include <cstdint>

namespace sfx {

enum class Integrity { kLow, kMedium, kHigh, kSystem };

// The token's integrity level from the last part of its label's SID
// (SECURITY_MANDATORY_..._RID): 0x2000 medium, 0x3000 high, 0x4000 system
// and above; anything below medium is low.
Integrity IntegrityOfRid(std::uint32_t rid);

// BUILTIN\Administrators in the token: enabled, present only to deny
// access (or not enabled), or not there.
enum class AdministratorsGroup { kEnabled, kDenyOnly, kAbsent };

struct TokenFacts {
    bool elevated = true;  // what TokenElevation says
    Integrity integrity = Integrity::kHigh;
    AdministratorsGroup administrators = AdministratorsGroup::kAbsent;
};

enum class FolderGuard {
    kPlain,           // made and used as any folder of the user's
    kAdministrators,  // owned by Administrators, only Administrators and SYSTEM let in
    kRefused,         // the run does not make one
};

// Elevated is what the token's elevation or its integrity level (high or
// above) says; either is enough, since both mean the process stands above
// the user's unelevated programs. With Administrators enabled the folder
// is theirs, as the process can make it; elevated without them there is
// no group to give the folder to that those programs are not part of, so
// the run is refused; unelevated, the folder is as much the user's as the
// run is.
FolderGuard FolderGuardFor(const TokenFacts& token);

}  // namespace sfx
