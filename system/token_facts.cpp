#include "system/token_facts.h"

#include "system/unique_handle.h"

namespace sfx {

namespace {

// The variable-sized answers of GetTokenInformation; null when there is none.
UniqueLocal<HLOCAL> tokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    UniqueLocal<HLOCAL> bytes(size == 0 ? nullptr : LocalAlloc(LMEM_FIXED, size));
    if (bytes && !GetTokenInformation(token, kind, bytes.get(), size, &size)) bytes.reset();
    return bytes;
}

Integrity integrityOf(HANDLE token) {
    const auto bytes = tokenInformation(token, TokenIntegrityLevel);
    if (!bytes) return Integrity::kHigh;
    const auto* label = static_cast<const SID*>(static_cast<const TOKEN_MANDATORY_LABEL*>(bytes.get())->Label.Sid);
    if (label->SubAuthorityCount == 0) return Integrity::kHigh;
    return IntegrityOfRid(label->SubAuthority[label->SubAuthorityCount - 1]);
}

AdministratorsGroup administratorsIn(HANDLE token) {
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof administrators;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &sidSize))
        return AdministratorsGroup::kAbsent;
    const auto bytes = tokenInformation(token, TokenGroups);
    if (!bytes) return AdministratorsGroup::kAbsent;
    const auto* groups = static_cast<const TOKEN_GROUPS*>(bytes.get());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        if (!EqualSid(groups->Groups[i].Sid, administrators)) continue;
        const DWORD attributes = groups->Groups[i].Attributes;
        const bool enabled = (attributes & SE_GROUP_ENABLED) && !(attributes & SE_GROUP_USE_FOR_DENY_ONLY);
        return enabled ? AdministratorsGroup::kEnabled : AdministratorsGroup::kDenyOnly;
    }
    return AdministratorsGroup::kAbsent;
}

}  // namespace

TokenFacts TokenFactsOf(HANDLE token) {
    TokenFacts facts;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    facts.elevated = !GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) ||
                     elevation.TokenIsElevated != 0;
    facts.integrity = integrityOf(token);
    facts.administrators = administratorsIn(token);
    return facts;
}

TokenFacts ProcessTokenFacts() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return TokenFacts{};
    const UniqueHandle token(raw);
    return TokenFactsOf(token.get());
}

}  // namespace sfx
