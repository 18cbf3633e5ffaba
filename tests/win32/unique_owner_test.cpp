// The one owner of system handles: each handle is given back exactly once,
// whichever way it leaves (scope, move, reset, an out-parameter reused), with
// the system function of its kind, and the values a call returns for failure
// are never given back.
#include "system/unique_handle.h"

#include "app/ui/gdi_objects.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace sfx {
namespace {

std::vector<int> released;

struct RecordingTraits {
    using Value = int;
    static bool valid(int v) { return v > 0; }
    static void close(int v) { released.push_back(v); }
};
using Owner = UniqueOwner<RecordingTraits>;

class UniqueOwnerTest : public ::testing::Test {
protected:
    void SetUp() override { released.clear(); }
};

TEST_F(UniqueOwnerTest, EachHandleIsGivenBackOnceWhicheverWayItLeaves) {
    {
        Owner a(1);
        Owner b(std::move(a));
        EXPECT_FALSE(a.valid());
        Owner c(2);
        c = std::move(b);  // 2 goes, 1 moves on
        EXPECT_EQ(released, std::vector<int>{2});
        c.reset(3);
        EXPECT_EQ(released, (std::vector<int>{2, 1}));
        *c.out() = 4;  // the held handle goes before the call fills the slot
        EXPECT_EQ(released, (std::vector<int>{2, 1, 3}));
        Owner d(5);
        EXPECT_EQ(d.release(), 5);  // the caller owns it now
    }
    EXPECT_EQ(released, (std::vector<int>{2, 1, 3, 4}));
}

TEST_F(UniqueOwnerTest, FailureValuesAreNeverGivenBack) {
    {
        Owner none;
        Owner failed(-1);
        EXPECT_FALSE(failed);
        failed.reset();
    }
    EXPECT_TRUE(released.empty());
    EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE).valid());
    EXPECT_FALSE(UniqueHandle(nullptr).valid());
}

TEST_F(UniqueOwnerTest, AKernelHandleIsClosedWhenItsOwnerGoes) {
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), raw, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    {
        const UniqueHandle owner(raw);
        EXPECT_TRUE(owner.valid());
    }
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(raw, &flags));
    EXPECT_TRUE(GetHandleInformation(copy, &flags));
    CloseHandle(copy);
}

// The object outlives its owner unless the owner gives it back with the
// system function of its kind; any other function fails on it quietly.
template <typename Owner, typename Alive>
void expectGoneWithItsOwner(typename Owner::Value raw, Alive alive) {
    ASSERT_TRUE(Owner(raw).valid());  // the temporary owner gives it back at once
    EXPECT_FALSE(alive(raw));
}

TEST_F(UniqueOwnerTest, EachKindIsGivenBackWithItsOwnFunction) {
    {
        SCOPED_TRACE("LocalAlloc'ed memory");
        const HLOCAL memory = LocalAlloc(LMEM_MOVEABLE, 64);
        ASSERT_NE(memory, nullptr);
        expectGoneWithItsOwner<UniqueLocal<HLOCAL>>(memory,
                                                    [](HLOCAL m) { return LocalFlags(m) != LMEM_INVALID_HANDLE; });
    }
    {
        SCOPED_TRACE("registry key");
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
        expectGoneWithItsOwner<UniqueRegistryKey>(key, [](HKEY k) {
            DWORD subKeys = 0;
            return RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        });
    }
    {
        SCOPED_TRACE("loaded module");
        // A library nothing else here loads: given back, it is unloaded.
        ASSERT_EQ(GetModuleHandleW(L"msimg32.dll"), nullptr);
        const HMODULE module = LoadLibraryW(L"msimg32.dll");
        ASSERT_NE(module, nullptr);
        expectGoneWithItsOwner<UniqueModule>(module,
                                             [](HMODULE) { return GetModuleHandleW(L"msimg32.dll") != nullptr; });
    }
    {
        SCOPED_TRACE("GDI object");
        const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        ASSERT_NE(brush, nullptr);
        expectGoneWithItsOwner<Brush>(brush, [](HBRUSH b) { return GetObjectType(b) != 0; });
    }
}

}  // namespace
}  // namespace sfx
