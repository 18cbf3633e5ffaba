// The one owner of system handles: each handle is given back exactly once,
// whichever way it leaves (scope, move, reset, an out-parameter reused), and
// the values a call returns for failure are never given back.
#include "system/unique_handle.h"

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

}  // namespace
}  // namespace sfx
