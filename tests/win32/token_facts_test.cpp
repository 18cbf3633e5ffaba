// What the system says of a token, read as the working folder's guard
// reads it. Wine answers all three facts; every token it makes is at high
// integrity, and none lacks the Administrators group, so a medium or
// system one, and one without the group, only Windows shows.
#include "system/token_facts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "system/unique_handle.h"
#include "under_wine.h"

namespace sfx {
namespace {

UniqueHandle ownToken() {
    HANDLE token = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token));
    return UniqueHandle(token);
}

// Our token with the Administrators group only denying, as the GUI tests
// start the stub without it.
UniqueHandle withoutAdministrators(HANDLE token) {
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    EXPECT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
    SID_AND_ATTRIBUTES disabled{administrators, 0};
    HANDLE restricted = nullptr;
    EXPECT_TRUE(CreateRestrictedToken(token, 0, 1, &disabled, 0, nullptr, 0, nullptr, &restricted));
    return UniqueHandle(restricted);
}

UniqueHandle linkedToken(HANDLE token) {
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size)) return {};
    return UniqueHandle(linked.LinkedToken);
}

TEST(TokenFacts, ElevationIntegrityAndTheAdministratorsGroupAsTheSystemGivesThem) {
    const UniqueHandle own = ownToken();
    const TokenFacts facts = TokenFactsOf(own.get());
    if (test::UnderWine()) {
        // Wine's user is an elevated administrator.
        EXPECT_TRUE(facts.elevated);
        EXPECT_EQ(facts.integrity, Integrity::kHigh);
        EXPECT_EQ(facts.administrators, AdministratorsGroup::kEnabled);
    }
    const TokenFacts process = ProcessTokenFacts();
    EXPECT_EQ(process.elevated, facts.elevated);
    EXPECT_EQ(process.integrity, facts.integrity);
    EXPECT_EQ(process.administrators, facts.administrators);

    // Restricted, the group only denies; elevation and integrity stay.
    const UniqueHandle restricted = withoutAdministrators(own.get());
    const TokenFacts denied = TokenFactsOf(restricted.get());
    EXPECT_EQ(denied.elevated, facts.elevated);
    EXPECT_EQ(denied.integrity, facts.integrity);
    EXPECT_EQ(denied.administrators, facts.administrators == AdministratorsGroup::kAbsent
                                         ? AdministratorsGroup::kAbsent
                                         : AdministratorsGroup::kDenyOnly);

    // An elevated token's linked one is its unelevated half (on Windows
    // also at medium integrity, with the group only denying).
    const UniqueHandle linked = linkedToken(own.get());
    if (facts.elevated && linked) {
        EXPECT_FALSE(TokenFactsOf(linked.get()).elevated);
    }

    // A token that answers nothing counts as elevated, at high integrity,
    // without Administrators.
    const TokenFacts none = TokenFactsOf(nullptr);
    EXPECT_TRUE(none.elevated);
    EXPECT_EQ(none.integrity, Integrity::kHigh);
    EXPECT_EQ(none.administrators, AdministratorsGroup::kAbsent);
}

}  // namespace
}  // namespace sfx
