// The guard against a second concurrent setup run within one logon.
#pragma once

namespace sfx {

inline constexpr wchar_t kSetupMutexName[] = L"ZezuvoveVovSetup";

// True only when the mutex already existed; that handle is closed again. In
// every other case (the first run, or no handle at all) false; a handle of
// the first run stays open, unstored, until the process ends.
bool IsSetupRunning();

// IsSetupRunning for any mutex name.
bool IsMutexAlreadyCreated(const wchar_t* name);

}  // namespace sfx
