// Where an entry lands: its name joined to the extraction folder. An archive
// is untrusted input, so a name that could resolve outside the folder, or
// that Windows would read as something other than a plain file name, is
// refused before anything is written for it.
#pragma once

#include <string>
#include <string_view>

namespace sfx {

enum class EntryNameVerdict {
    Accepted,
    // Absolute (drive, root, UNC, device namespace) or climbing out with "..".
    LeavesFolder,
    // Characters or device names that Windows does not take in a path.
    NotAFileName,
};

// Why a name is refused, for texts that must say more than the verdict.
enum class EntryNameFault {
    None,
    Root,           // starts with "\": the root, UNC and device-namespace forms
    Drive,          // starts with a drive letter and ":"
    DotsComponent,  // "..", or dots and spaces that Windows trims down to ".."
    DeviceName,     // a component that Windows opens as a device
    Character,      // a control character or one of <>:"|?*
};

struct EntryNameFinding {
    EntryNameFault fault = EntryNameFault::None;
    // Into the judged name: the drive ("a:"), the component, or the one
    // character. For DeviceName, `device` is the device's name as written
    // ("nul" of "nul.txt").
    std::u16string_view part;
    std::u16string_view device;
};

// `name` with "\" separators (the entry's "/" already replaced). A fault
// that leaves the folder is reported before one that only names no file.
EntryNameFinding FindEntryNameFault(std::u16string_view name);
EntryNameVerdict JudgeEntryName(std::u16string_view name);

// Replaces "/" by "\", judges the result and joins it to `folder`, with a
// "\" between them unless the folder ends with one. Raises ZipError with a
// text naming the entry when the name is refused.
std::u16string EntryOutputPath(std::u16string_view folder, std::u16string_view entryName);

}  // namespace sfx
