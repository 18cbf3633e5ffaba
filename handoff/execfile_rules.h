// The launcher's rules that need no system: its enumerations, how they map
// to the values process creation takes, and how the command line is put
// together and bounded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sfx {

enum class TWindowStyle { wsNorm, wsMinimize, wsMaximize, wsHide, wsMinNoActivate, wsShowNoActivate };
enum class TWaitStyle { wRegular, wSuspend };
enum class TPriorityClass { pcNormal, pcIdle, pcHigh, pcRealTime };

// The show command of the start-up record (SW_...).
std::uint16_t ShowWindowCommand(TWindowStyle style);

// The priority-class creation flag (..._PRIORITY_CLASS).
std::uint32_t PriorityCreationFlag(TPriorityClass priority);

// Everything the launcher hands to process creation: the priority class and
// a console of the child's own.
std::uint32_t LaunchCreationFlags(TPriorityClass priority);

// The system's own bound: 32,767 characters with the terminating null.
inline constexpr std::size_t kMaxCommandLineChars = 32766;

// `commandLine`, one space, `parameters`; the space also when `parameters`
// is empty. Nothing is quoted here: callers quote what needs it. Empty when
// the result would not fit the system's bound.
std::optional<std::u16string> ComposeCommandLine(std::u16string_view commandLine, std::u16string_view parameters);

// The second try through the program associated with `commandLine`: that
// program in double quotes, one space, then ComposeCommandLine.
std::optional<std::u16string> ComposeAssociatedCommandLine(std::u16string_view associatedProgram,
                                                           std::u16string_view commandLine,
                                                           std::u16string_view parameters);

}  // namespace sfx
