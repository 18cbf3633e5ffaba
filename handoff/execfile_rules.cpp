/*
 * Turns launch options into the numbers and the command line that process creation takes, without
 * state or system calls. The associated form runs through ComposeCommandLine twice, so the length
 * bound covers the finished line, not just its parts.
 */
#include "handoff/execfile_rules.h"

namespace sfx {

std::uint16_t ShowWindowCommand(TWindowStyle style) {
    switch (style) {
        case TWindowStyle::wsNorm: return 1;            // SW_SHOWNORMAL
        case TWindowStyle::wsMinimize: return 2;        // SW_SHOWMINIMIZED
        case TWindowStyle::wsMaximize: return 3;        // SW_SHOWMAXIMIZED
        case TWindowStyle::wsHide: return 0;            // SW_HIDE
        case TWindowStyle::wsMinNoActivate: return 7;   // SW_SHOWMINNOACTIVE
        case TWindowStyle::wsShowNoActivate: return 8;  // SW_SHOWNA
    }
    // Reached only by a value outside the enumeration, such as a cast integer; it counts as
    // wsNorm.
    return 1;
}

std::uint32_t PriorityCreationFlag(TPriorityClass priority) {
    switch (priority) {
        case TPriorityClass::pcNormal: return 0x20;     // NORMAL_PRIORITY_CLASS
        case TPriorityClass::pcIdle: return 0x40;       // IDLE_PRIORITY_CLASS
        case TPriorityClass::pcHigh: return 0x80;       // HIGH_PRIORITY_CLASS
        case TPriorityClass::pcRealTime: return 0x100;  // REALTIME_PRIORITY_CLASS
    }
    return 0x20;
}

std::uint32_t LaunchCreationFlags(TPriorityClass priority) {
    constexpr std::uint32_t kCreateNewConsole = 0x10;
    // The bits don't overlap, so both survive: pcHigh gives 0x80 | 0x10 = 0x90.
    return PriorityCreationFlag(priority) | kCreateNewConsole;
}

std::optional<std::u16string> ComposeCommandLine(std::u16string_view commandLine, std::u16string_view parameters) {
    // The 1 is the space, counted even without parameters: 32,765 characters alone still fit,
    // 32,766 are refused.
    if (commandLine.size() + 1 + parameters.size() > kMaxCommandLineChars) return std::nullopt;
    std::u16string line;
    line.reserve(commandLine.size() + 1 + parameters.size());
    line.append(commandLine).append(u" ").append(parameters);
    return line;
}

std::optional<std::u16string> ComposeAssociatedCommandLine(std::u16string_view associatedProgram,
                                                           std::u16string_view commandLine,
                                                           std::u16string_view parameters) {
    const std::u16string program = u"\"" + std::u16string(associatedProgram) + u"\"";
    const auto rest = ComposeCommandLine(commandLine, parameters);
    if (!rest) return std::nullopt;
    // Quotes and space take three characters, so a 20-character program leaves 32,743 for the
    // rest.
    return ComposeCommandLine(program, *rest);
}

}  // namespace sfx
