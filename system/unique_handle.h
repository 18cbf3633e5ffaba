// One owner for every kind of system handle, so that every early return and
// every exception gives back what was opened: kernel handles, LocalAlloc'ed
// memory, registry keys, loaded modules (and, in the window layer, GDI
// objects). A traits type says which value means "none", which others are
// failures, and how a handle is given back.
#pragma once

#include <windows.h>

#include <utility>

namespace sfx {

template <typename Traits>
class UniqueOwner {
public:
    using Value = typename Traits::Value;

    UniqueOwner() = default;
    explicit UniqueOwner(Value value) : value_(value) {}
    ~UniqueOwner() { reset(); }

    UniqueOwner(UniqueOwner&& other) noexcept : value_(other.release()) {}
    UniqueOwner& operator=(UniqueOwner&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueOwner(const UniqueOwner&) = delete;
    UniqueOwner& operator=(const UniqueOwner&) = delete;

    Value get() const { return value_; }
    bool valid() const { return Traits::valid(value_); }
    explicit operator bool() const { return valid(); }
    // For out-parameters of the opening or allocating call.
    Value* out() {
        reset();
        return &value_;
    }

    Value release() { return std::exchange(value_, Value{}); }
    void reset(Value value = Value{}) {
        const Value old = std::exchange(value_, value);
        if (Traits::valid(old)) Traits::close(old);
    }

private:
    Value value_{};
};

// Kernel handles come back as either null or INVALID_HANDLE_VALUE on failure,
// depending on the call; both count as "nothing owned".
struct KernelHandleTraits {
    using Value = HANDLE;
    static bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
using UniqueHandle = UniqueOwner<KernelHandleTraits>;

// The handles for which null alone means "none", given back by `Release`.
template <typename T, auto Release>
struct NullMeansNoneTraits {
    using Value = T;
    static bool valid(T value) { return value != nullptr; }
    static void close(T value) { Release(value); }
};

// Memory that a system call allocated for us with LocalAlloc (FormatMessage,
// security descriptor conversion) and that LocalFree must give back.
template <typename T>
using UniqueLocal = UniqueOwner<NullMeansNoneTraits<T, &LocalFree>>;
using UniqueRegistryKey = UniqueOwner<NullMeansNoneTraits<HKEY, &RegCloseKey>>;
using UniqueModule = UniqueOwner<NullMeansNoneTraits<HMODULE, &FreeLibrary>>;

}  // namespace sfx
