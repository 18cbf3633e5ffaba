/*
 * Polls a folder for the record file and parses its "key: value" lines, accepting the result only
 * once an "end" line has been read, so a partly written record means another try.
 */
#include "inner_setup_record.h"

#include <windows.h>

#include "narrow_text.h"
#include "packed_run.h"

namespace sfx::gui {

namespace {

const std::wstring kRecordName = L"marvix.record";

InnerSetupRecord parse(const std::string& text) {
    InnerSetupRecord record;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        const auto colon = line.find(": ");
        // Without ": " the find gives npos, so the whole line becomes the key and the value stays
        // empty; a bare "end" still matches.
        const std::string key = line.substr(0, colon);
        const std::wstring value = colon == std::string::npos ? L"" : ui::widen(line.substr(colon + 2));
        if (key == "command line") record.commandLine = value;
        if (key == "argument") record.arguments.push_back(value);
        if (key == "working folder") record.workingFolder = longForm(value);
        if (key == "created") record.created = std::stoull(line.substr(colon + 2));
        if (key == "end") record.present = true;
    }
    return record;
}

}  // namespace

std::wstring longForm(const std::wstring& path) {
    std::wstring out(32768, L'\0');
    const DWORD n = GetLongPathNameW(path.c_str(), out.data(), static_cast<DWORD>(out.size()));
    // The call returns 0 on failure and the needed size when the buffer is too small; both keep
    // the path as given.
    out = n == 0 || n >= out.size() ? path : out.substr(0, n);
    if (out.empty() || out.back() != L'\\') out += L'\\';
    return out;
}

InnerSetupRecord waitForInnerSetup(const std::wstring& folder) {
    // 300 tries, 100 ms apart: about 30 seconds before giving up.
    for (int i = 0; i < 300; ++i) {
        if (innerSetupRecorded(folder)) {
            try {
                InnerSetupRecord record = parse(readBytes(folder + kRecordName));
                if (record.present) return record;
            } catch (const ui::UiError&) {
                // still being moved into place
            }
        }
        Sleep(100);
    }
    return {};
}

bool innerSetupRecorded(const std::wstring& folder) {
    // True as soon as the name exists, even if the content is still incomplete.
    return GetFileAttributesW((folder + kRecordName).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace sfx::gui
