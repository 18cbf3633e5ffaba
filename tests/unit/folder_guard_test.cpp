#include "system/logic/folder_guard.h"

#include <gtest/gtest.h>

namespace sfx {
namespace {

using A = AdministratorsGroup;
using G = FolderGuard;
using I = Integrity;

// Elevated by either fact, the run never takes a plain folder; with
// Administrators enabled the folder is theirs whatever the rest says.
TEST(FolderGuard, DecidedFromElevationIntegrityAndTheAdministratorsGroup) {
    const struct {
        bool elevated;
        I integrity;
        A administrators;
        G guard;
    } cases[] = {
        {true, I::kHigh, A::kEnabled, G::kAdministrators},     // an elevated administrator
        {true, I::kSystem, A::kEnabled, G::kAdministrators},   // SYSTEM
        {true, I::kMedium, A::kEnabled, G::kAdministrators},
        {true, I::kHigh, A::kDenyOnly, G::kRefused},
        {true, I::kSystem, A::kDenyOnly, G::kRefused},
        {true, I::kMedium, A::kDenyOnly, G::kRefused},
        {true, I::kHigh, A::kAbsent, G::kRefused},             // an elevated member of Backup Operators
        {true, I::kSystem, A::kAbsent, G::kRefused},           // a service account
        {true, I::kMedium, A::kAbsent, G::kRefused},
        {false, I::kMedium, A::kDenyOnly, G::kPlain},          // an administrator, not elevated
        {false, I::kMedium, A::kAbsent, G::kPlain},            // a standard user
        {false, I::kLow, A::kAbsent, G::kPlain},
        {false, I::kMedium, A::kEnabled, G::kAdministrators},
        {false, I::kHigh, A::kEnabled, G::kAdministrators},
        {false, I::kSystem, A::kEnabled, G::kAdministrators},
        {false, I::kHigh, A::kDenyOnly, G::kRefused},
        {false, I::kHigh, A::kAbsent, G::kRefused},
        {false, I::kSystem, A::kDenyOnly, G::kRefused},
        {false, I::kSystem, A::kAbsent, G::kRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "elevated " << c.elevated << ", integrity " << static_cast<int>(c.integrity)
                                        << ", administrators " << static_cast<int>(c.administrators));
        EXPECT_EQ(FolderGuardFor({c.elevated, c.integrity, c.administrators}), c.guard);
    }
}

TEST(FolderGuard, IntegrityLevelsByTheirBounds) {
    const struct {
        std::uint32_t rid;
        I integrity;
    } cases[] = {{0x0000, I::kLow},    {0x1000, I::kLow},   {0x1fff, I::kLow},      {0x2000, I::kMedium},
                 {0x2100, I::kMedium}, {0x2fff, I::kMedium}, {0x3000, I::kHigh},    {0x3fff, I::kHigh},
                 {0x4000, I::kSystem}, {0x5000, I::kSystem}};
    for (const auto& c : cases) EXPECT_EQ(IntegrityOfRid(c.rid), c.integrity) << std::hex << c.rid;
}

}  // namespace
}  // namespace sfx
