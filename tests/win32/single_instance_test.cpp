// The single-run guard: a run that finds the mutex refuses, and the first
// run's handle stays open. Another process of this session (a stub under a
// GUI test) may already hold the mutex, so the first call is only checked
// when nobody does.
#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace sfx {
namespace {

TEST(IsSetupRunning, ASecondCallSeesTheFirstOnesMutex) {
    const HANDLE existing = OpenMutexW(SYNCHRONIZE, FALSE, kSetupMutexName);
    const bool heldElsewhere = existing != nullptr;
    if (existing != nullptr) CloseHandle(existing);

    EXPECT_EQ(IsSetupRunning(), heldElsewhere);
    // Whatever the first call found, the mutex now exists and stays: this process holds it.
    EXPECT_TRUE(IsSetupRunning());
    EXPECT_TRUE(IsSetupRunning());

    const HANDLE ours = OpenMutexW(SYNCHRONIZE, FALSE, kSetupMutexName);
    EXPECT_NE(ours, nullptr);
    if (ours != nullptr) CloseHandle(ours);
}

// The same rule under names of our own, where nobody else interferes.
std::wstring uniqueName(const wchar_t* purpose) {
    return L"SfxTest-" + std::wstring(purpose) + L"-" + std::to_wstring(GetCurrentProcessId());
}

TEST(IsMutexAlreadyCreated, TheFirstCallKeepsItsHandleOpen) {
    const std::wstring name = uniqueName(L"first");
    EXPECT_FALSE(IsMutexAlreadyCreated(name.c_str()));
    const HANDLE probe = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    EXPECT_NE(probe, nullptr);  // still there: the first call's handle holds it
    if (probe != nullptr) CloseHandle(probe);
    EXPECT_TRUE(IsMutexAlreadyCreated(name.c_str()));
}

TEST(IsMutexAlreadyCreated, ARefusingCallClosesItsHandle) {
    const std::wstring name = uniqueName(L"refusing");
    const HANDLE first = CreateMutexW(nullptr, FALSE, name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsMutexAlreadyCreated(name.c_str()));
    EXPECT_TRUE(IsMutexAlreadyCreated(name.c_str()));
    CloseHandle(first);
    // With the first handle gone, the mutex lives on only if a refusing call kept one.
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
}

}  // namespace
}  // namespace sfx
