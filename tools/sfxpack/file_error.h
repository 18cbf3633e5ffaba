// A file or folder the packer cannot use. The text is English, names the
// path as the user knows it (a temporary file by what it becomes) and
// gives the system's reason; the caller that knows the file's role adds
// the way out.
#pragma once

#include <string>
#include <string_view>

#include "package/errors.h"

namespace sfxpack {

class FileError : public sfx::Error {
public:
    // "cannot <action> <path>: <reason>"
    FileError(std::string_view action, std::string_view path, std::string_view reason)
        : sfx::Error("cannot " + std::string(action) + " " + std::string(path) + ": " + std::string(reason)),
          reason_(reason) {}
    // The same error with "; <wayOut>" after it.
    FileError(const FileError& error, std::string_view wayOut)
        : sfx::Error(std::string(error.what()) + "; " + std::string(wayOut)), reason_(error.reason_) {}

    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The C library's text for an errno value.
std::string SystemReason(int error);

}  // namespace sfxpack
