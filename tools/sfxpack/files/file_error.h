// A file or folder the packer cannot use. The text is English, names the
// path as the user knows it (a temporary file by what it becomes) and
// gives the system's reason; the caller that knows the file's role adds
// the way out.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "package/errors.h"

namespace sfxpack {

class FileError : public sfx::Error {
public:
    // "cannot <action> <path>: <reason>". `code` is the system's error
    // behind the reason, empty when the packer itself found the fault.
    FileError(std::string_view action, std::string_view path, std::string_view reason, std::error_code code = {})
        : sfx::Error("cannot " + std::string(action) + " " + std::string(path) + ": " + std::string(reason)),
          action_(action), reason_(reason), code_(code) {}
    // The system's error, with its own text as the reason.
    FileError(std::string_view action, std::string_view path, std::error_code code)
        : FileError(action, path, code.message(), code) {}
    // The same error with "; <wayOut>" after it.
    FileError(const FileError& error, std::string_view wayOut)
        : sfx::Error(std::string(error.what()) + "; " + std::string(wayOut)), action_(error.action_),
          reason_(error.reason_), code_(error.code_) {}
    // The same cause, told as another action on another path.
    FileError(std::string_view action, std::string_view path, const FileError& cause)
        : FileError(action, path, cause.reason_, cause.code_) {}

    // The verb and role: "read", "create", "open the stub", ...
    const std::string& action() const { return action_; }
    const std::string& reason() const { return reason_; }
    const std::error_code& code() const { return code_; }

private:
    std::string action_;
    std::string reason_;
    std::error_code code_;
};

// The C library's text for an errno value.
std::string SystemReason(int error);

// An errno value as an error code.
inline std::error_code ErrnoCode(int error) { return {error, std::generic_category()}; }

}  // namespace sfxpack
