#include "system/token_facts.h"

#include <vector>

#include "system/unique_handle.h"

namespace sfx {

namespace {

// The variable-sized answers of GetTokenInformation; empty when there is none.
std::vector<BYTE> tokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<BYTE> bytes(size);
    if (!GetTokenInformation(token, kind, bytes.data(), size, &size)) return {};
    return bytes;
}

Integrity integrityOf(HANDLE token) {
    const auto bytes = tokenInformation(token, TokenIntegrityLevel);
    if (bytes.empty()) return Integrity::kHigh;
    const PSID label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(bytes.data())->Label.Sid;
    if (!IsValidSid(label) || *GetSidSubAuthorityCount(label) == 0) return Integrity::kHigh;
    return IntegrityOfRid(*GetSidSubAuthority(label, *GetSidSubAuthorityCount(label) - 1u));
}

AdministratorsGroup administratorsIn(HANDLE token) {
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof administrators;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &sidSize))
        return AdministratorsGroup::kAbsent;
    const auto bytes = tokenInformation(token, TokenGroups);
    if (bytes.empty()) return AdministratorsGroup::kAbsent;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(bytes.data());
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
