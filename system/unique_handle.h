// Owning wrappers for kernel handles and LocalAlloc'ed memory, so that every
// early return and every exception closes what was opened.
#pragma once

#include <windows.h>

#include <utility>

namespace sfx {

// Kernel handles come back as either null or INVALID_HANDLE_VALUE on failure,
// depending on the call; both count as "nothing owned".
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return valid(); }

    HANDLE release() { return std::exchange(handle_, nullptr); }
    void reset(HANDLE handle = nullptr) {
        const HANDLE old = std::exchange(handle_, handle);
        if (old != nullptr && old != INVALID_HANDLE_VALUE) CloseHandle(old);
    }

private:
    HANDLE handle_ = nullptr;
};

// Memory that a system call allocated for us with LocalAlloc (FormatMessage,
// security descriptor conversion) and that LocalFree must give back.
template <typename T>
class UniqueLocal {
public:
    UniqueLocal() = default;
    ~UniqueLocal() {
        if (pointer_ != nullptr) LocalFree(pointer_);
    }
    UniqueLocal(const UniqueLocal&) = delete;
    UniqueLocal& operator=(const UniqueLocal&) = delete;

    T get() const { return pointer_; }
    // For out-parameters of the allocating call.
    T* out() { return &pointer_; }

private:
    T pointer_ = nullptr;
};

}  // namespace sfx
