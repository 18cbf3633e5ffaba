#include "tools/sfxpack/console/exit_class.h"

#include <string>

#include "package/errors.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/console/usage_error.h"

namespace sfxpack {
namespace {

// Reading an input the user cannot read, or one that is not there (any
// more), is the input's fault: the way out is to mend the payload, not the
// machine. Every other reason to fail a read (an I/O error) is the system's.
bool inputsFault(const std::error_code& code) {
    if (!code) return true;
    for (const std::errc e : {std::errc::permission_denied, std::errc::operation_not_permitted,
                              std::errc::no_such_file_or_directory, std::errc::not_a_directory,
                              std::errc::is_a_directory, std::errc::too_many_symbolic_link_levels,
                              std::errc::filename_too_long})
        if (code == e) return true;
    return false;
}

// Writing the output fails only for reasons of the machine: a full disk,
// a folder this user may not write to, an I/O error.
bool writesOutput(const std::string& action) {
    return action.starts_with("create") || action.starts_with("write") || action.starts_with("seek");
}

}  // namespace

ExitClass ExitClassOf(const std::exception& error) {
    if (dynamic_cast<const UsageError*>(&error)) return ExitClass::Usage;
    if (const auto* file = dynamic_cast<const FileError*>(&error))
        return writesOutput(file->action()) || !inputsFault(file->code()) ? ExitClass::SystemFailed
                                                                           : ExitClass::Refused;
    if (dynamic_cast<const sfx::StreamWriteError*>(&error) || dynamic_cast<const sfx::FileCreateError*>(&error))
        return ExitClass::SystemFailed;
    if (dynamic_cast<const sfx::Error*>(&error)) return ExitClass::Refused;
    // Out of memory, no thread, a file system call that failed outright.
    return ExitClass::SystemFailed;
}

const char* ExitClassName(ExitClass exitClass) {
    switch (exitClass) {
        case ExitClass::Done: return "done";
        case ExitClass::Refused: return "refused";
        case ExitClass::Usage: return "usage";
        case ExitClass::SystemFailed: return "system";
    }
    return "system";
}

}  // namespace sfxpack
