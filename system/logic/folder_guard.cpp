#include "system/logic/folder_guard.h"

namespace sfx {

Integrity IntegrityOfRid(std::uint32_t rid) {
    if (rid >= 0x4000) return Integrity::kSystem;
    if (rid >= 0x3000) return Integrity::kHigh;
    if (rid >= 0x2000) return Integrity::kMedium;
    return Integrity::kLow;
}

FolderGuard FolderGuardFor(const TokenFacts& token) {
    if (token.administrators == AdministratorsGroup::kEnabled) return FolderGuard::kAdministrators;
    const bool elevated = token.elevated || token.integrity >= Integrity::kHigh;
    return elevated ? FolderGuard::kRefused : FolderGuard::kPlain;
}

}  // namespace sfx
