#include "handoff/win32/setup_hand_off.h"

#include <windows.h>

#include "handoff/hand_off_errors.h"
#include "package/errors.h"
#include "package/text.h"
#include "system/system_error_text.h"
#include "system/path_forms.h"
#include "system/system_folder.h"
#include "system/wide_path.h"
#include "system/win32_file_system.h"

namespace sfx {

namespace {

constexpr std::size_t kMaxFullPath = 259;

bool isAbsolute(const std::u16string& folder) {
    if (IsNetworkStyleFolder(folder)) return true;
    return folder.size() >= 3 && folder[1] == u':' && folder[2] == u'\\';
}

// Checked before anything is written: the system may accept longer paths
// than the ones the script's readers take.
void checkFullPath(const std::u16string& path) {
    if (path.size() > kMaxFullPath) throw FileCreateError(utf16ToUtf8(path), SystemErrorText(ERROR_FILENAME_EXCED_RANGE));
}

void writeFile(const std::u16string& path, const std::string& bytes) {
    Win32FileSystem fs;
    const auto file = fs.createFile(path);
    if (!bytes.empty()) file->writeExact(bytes.data(), bytes.size());
}

}  // namespace

CodePageEncoder ExactCodePageEncoder(unsigned codePage) {
    return [codePage](std::u16string_view text) -> std::optional<std::string> {
        if (text.empty()) return std::string();
        const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
        const int units = static_cast<int>(text.size());
        // The UTF code pages take neither flag nor default character; the round trip below judges them too.
        const bool utf = codePage == CP_UTF8 || codePage == CP_UTF7;
        BOOL usedDefault = FALSE;
        const DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
        BOOL* defaulted = utf ? nullptr : &usedDefault;
        const int bytes = WideCharToMultiByte(codePage, flags, wide, units, nullptr, 0, nullptr, defaulted);
        if (bytes <= 0 || usedDefault) return std::nullopt;
        std::string out(static_cast<std::size_t>(bytes), '\0');
        WideCharToMultiByte(codePage, flags, wide, units, out.data(), bytes, nullptr, defaulted);
        if (usedDefault) return std::nullopt;
        const int back = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, out.data(), bytes, nullptr, 0);
        if (back != units) return std::nullopt;
        std::wstring again(static_cast<std::size_t>(back), L'\0');
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, out.data(), bytes, again.data(), back);
        if (FromWide(again) != text) return std::nullopt;
        return out;
    };
}

CodePageEncoder ConsoleCodePageEncoder() { return ExactCodePageEncoder(GetOEMCP()); }

std::optional<std::u16string> ConsoleCodePageCommand(std::u16string_view systemFolder, unsigned codePage) {
    if (!IsValidCodePage(codePage)) return std::nullopt;
    std::u16string chcp(systemFolder);
    const DWORD attributes = GetFileAttributesW(WidePath(chcp.append(u"chcp.com")));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    return CodePageCommand(systemFolder, codePage);
}

void CheckForwardedParameters(const std::vector<std::u16string>& parameters) {
    CheckParametersCarriable(parameters, ConsoleCodePageEncoder());
}

HandOff PrepareHandOff(const std::u16string& workingFolder, const std::vector<std::u16string>& parameters) {
    // The code page the script is written in is the one its console is set to.
    const unsigned codePage = GetOEMCP();
    const CodePageEncoder encode = ExactCodePageEncoder(codePage);
    HandOff handOff;
    handOff.folder = isAbsolute(workingFolder) ? workingFolder
                                               : withTrailingBackslash(FullPathName(workingFolder).value_or(workingFolder));
    std::optional<std::u16string> shortFolder;
    if (const auto shortForm = ShortPathName(handOff.folder)) shortFolder = withTrailingBackslash(*shortForm);
    const auto scriptFolder = ScriptFolderForm(handOff.folder, shortFolder);
    if (!scriptFolder) {
        // A refused parameter is named even where the folder fails too.
        CheckParametersCarriable(parameters, encode);
        throw FolderRefusedError(workingFolder);
    }
    handOff.scriptFolder = scriptFolder->started;
    handOff.scriptBytes = SetupScriptBytes(*scriptFolder, parameters, encode);
    handOff.silentMarker = WantsSilentMarker(parameters);
    if (handOff.silentMarker) checkFullPath(handOff.folder + kSilentMarkerName);
    checkFullPath(handOff.folder + kSetupScriptName);
    // Never a cmd.exe found by the search path. A console left in a code
    // page of the user's choosing would read the script's bytes as other
    // commands, so a console that cannot be set runs no script.
    const std::u16string system = SystemFolder();
    if (!system.empty()) {
        const auto setCodePage = ConsoleCodePageCommand(system, codePage);
        const auto cmdParameters =
            setCodePage ? ScriptStartParameters(handOff.scriptFolder + kSetupScriptName, *setCodePage) : std::nullopt;
        if (!cmdParameters) throw FolderRefusedError(workingFolder);
        handOff.commandLine = u"\"" + system + u"cmd.exe\"";
        handOff.cmdParameters = *cmdParameters;
    }
    return handOff;
}

void WriteHandOffFiles(const HandOff& handOff) {
    if (handOff.silentMarker) writeFile(handOff.folder + kSilentMarkerName, {});
    writeFile(handOff.folder + kSetupScriptName, handOff.scriptBytes);
}

void StartSetupScript(TExecFile& launcher, const HandOff& handOff, std::span<const HANDLE> heldFolders) {
    if (handOff.commandLine.empty()) return;
    launcher.SetCommandLine(handOff.commandLine);
    launcher.SetParameters(handOff.cmdParameters);
    // The program is named by its full path: an association, which the user may set, has nothing to add.
    launcher.SetAssociate(false);
    launcher.SetWindowStyle(TWindowStyle::wsHide);
    // Started in the folder it is to run in, not in whatever the stub's own current folder is.
    if (HasDriveLetter(handOff.folder)) launcher.SetCurrentFolder(handOff.folder);
    launcher.ExecuteHolding(heldFolders);
}

}  // namespace sfx
