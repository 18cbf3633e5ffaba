// The C++ library raises its own errors (a string grown past its maximum
// size, an index out of range) through these functions. Its versions throw
// std::length_error and its kin, whose constructors bring in the library's
// second, reference-counted string implementation and about 25 KB with it.
// In the stub these errors are only ever caught as std::exception and shown
// by their text, so here every error that carries a text is one exception
// type of ours with the library's text; the ones without a text keep their
// own standard types.
// A length error is a request for more than memory can ever hold (an
// archive that claims more entries than a 32-bit process can keep), so it
// is raised as the allocation failure it is: the user reads the system's
// German text for it, not the library's "vector::reserve".
// Like the terminate handler, they are objects of the executable itself, so
// the linker takes them before the library's own. Should the link report a
// second definition of one of them, stub code has come to use a throwing
// function of the library that is missing here: add it.
#include <bits/functexcept.h>

#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

class LibraryError : public std::exception {
public:
    explicit LibraryError(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// The library's own messages use only %s, %zu and %%.
std::string formatted(const char* format, va_list arguments) {
    std::string text;
    for (const char* at = format; *at != '\0'; ++at) {
        if (at[0] == '%' && at[1] == 's') {
            text += va_arg(arguments, const char*);
            ++at;
        } else if (at[0] == '%' && at[1] == 'z' && at[2] == 'u') {
            text += std::to_string(va_arg(arguments, std::size_t));
            at += 2;
        } else if (at[0] == '%' && at[1] == '%') {
            text += '%';
            ++at;
        } else {
            text += *at;
        }
    }
    return text;
}

}  // namespace

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* text) { throw LibraryError(text); }
void __throw_domain_error(const char* text) { throw LibraryError(text); }
void __throw_invalid_argument(const char* text) { throw LibraryError(text); }
void __throw_length_error(const char*) { throw bad_alloc(); }
void __throw_out_of_range(const char* text) { throw LibraryError(text); }
void __throw_runtime_error(const char* text) { throw LibraryError(text); }
void __throw_range_error(const char* text) { throw LibraryError(text); }
void __throw_overflow_error(const char* text) { throw LibraryError(text); }
void __throw_underflow_error(const char* text) { throw LibraryError(text); }

void __throw_out_of_range_fmt(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = formatted(format, arguments);
    va_end(arguments);
    throw LibraryError(std::move(text));
}

}  // namespace std
