#include "handoff/setup_script.h"

#include <algorithm>

#include "handoff/forwarded_parameters.h"
#include "handoff/hand_off_errors.h"

namespace sfx {

namespace {

// In a batch file "%%" is one "%": the only way to keep it from expanding,
// since it acts inside double quotes as well.
std::u16string batchText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        out.push_back(c);
        if (c == u'%') out.push_back(u'%');
    }
    return out;
}

// Outside double quotes: each character cmd.exe would act on escaped with
// "^", which cmd.exe removes before the program sees its command line.
std::u16string unquotedBatchText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (CmdActsOn(c)) out.push_back(u'^');
        out.push_back(c);
        if (c == u'%') out.push_back(u'%');
    }
    return out;
}

std::u16string forwardedText(const std::vector<std::u16string>& parameters, std::size_t index) {
    if (IsFolderSwitch(parameters, index)) return unquotedBatchText(parameters[index]);
    return batchText(QuotedParameter(parameters[index]));
}

std::u16string programLineStart(std::u16string_view folder) {
    return u"\"" + batchText(folder) + kInnerSetupName + u"\"";
}

// Line 3: its start, one space, the parameters as the inner setup gets
// them. The parameter that makes it longer than cmd.exe takes is refused.
std::u16string programLine(std::u16string_view folder, const std::vector<std::u16string>& parameters) {
    std::u16string line = programLineStart(folder) + u" ";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) line.push_back(u' ');
        line += forwardedText(parameters, i);
        if (line.size() > kMaxCmdLineChars) throw ParameterRefusedError(parameters[i]);
    }
    return line;
}

// Whether `folder` can name the script on cmd.exe's command line and the
// inner setup on line 3 as cmd.exe reads it: cmd.exe's command line is
// UTF-16, so no code page decides here.
bool fitsCommandLine(std::u16string_view folder) {
    if (!IsNetworkStyleFolder(folder) && !HasDriveLetter(folder)) return false;
    if (!IsCarriableParameter(folder)) return false;
    if (!ScriptStartParameters(std::u16string(folder) + kSetupScriptName)) return false;
    return programLineStart(folder).size() + 1 <= kMaxCmdLineChars;
}

// The three lines (two for a network-style folder): the drive and line 3's
// length from `started`, the folder as `namedText` stands in the script.
// cmd.exe cannot make a network-style folder its current one with CD;
// PUSHD maps a drive letter to its share for the time the script runs and
// changes to the folder there, so that the inner setup finds files beside
// it by relative names. Line 3 still names the inner setup by the folder
// as given: a name without a folder would be searched for along PATH, and
// the mapped drive is the script's alone (an elevated process started by
// the inner setup does not see it).
std::string scriptBytes(std::u16string_view started, std::u16string_view namedText,
                        const std::vector<std::u16string>& parameters, const CodePageEncoder& encode) {
    std::u16string line3 = programLine(started, parameters);
    line3.replace(0, programLineStart(started).size(), u"\"" + std::u16string(namedText) + kInnerSetupName + u"\"");

    std::vector<std::u16string> lines;
    if (IsNetworkStyleFolder(started)) {
        lines.push_back(u"PUSHD \"" + std::u16string(namedText) + u"\"");
    } else {
        lines.push_back(std::u16string(1, started.front()) + u":");
        lines.push_back(u"CD \"" + std::u16string(namedText) + u"\"");
    }
    lines.push_back(std::move(line3));
    std::string bytes;
    for (const auto& line : lines) {
        const auto encoded = encode(line);
        // Every piece passed on its own; a code page that still fails the whole is the folder's to answer for.
        if (!encoded) throw FolderRefusedError(std::u16string(started));
        bytes += *encoded;
        bytes += "\r\n";
    }
    return bytes;
}

// The shortest folder line 3 can name: parameters too long even beside it
// are refused before the folder is known.
constexpr char16_t kShortestFolder[] = u"C:\\";

}  // namespace

bool IsNetworkStyleFolder(std::u16string_view folder) {
    return folder.size() >= 2 && folder[0] == u'\\' && folder[1] == u'\\';
}

bool IsPlainAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

bool WantsSilentMarker(const std::vector<std::u16string>& parameters) {
    return !parameters.empty() && parameters.front() == kSilentSwitch;
}

void CheckParametersCarriable(const std::vector<std::u16string>& parameters, const CodePageEncoder& encode) {
    for (const auto& parameter : parameters)
        if (!IsCarriableParameter(parameter) || !encode(parameter)) throw ParameterRefusedError(parameter);
    programLine(kShortestFolder, parameters);
}

std::optional<std::u16string> ScriptStartParameters(std::u16string_view scriptPath) {
    if (std::count(scriptPath.begin(), scriptPath.end(), u'%') >= 2) return std::nullopt;
    return u"/D /E:ON /V:OFF /S /C \"\"" + std::u16string(scriptPath) + u"\"\"";
}

bool FolderFitsHandOff(std::u16string_view folder, const CodePageEncoder& encode) {
    return fitsCommandLine(folder) && encode(folder);
}

std::optional<ScriptFolder> ScriptFolderForm(std::u16string_view longForm,
                                             const std::optional<std::u16string>& shortForm) {
    const std::u16string_view forms[] = {longForm, shortForm ? std::u16string_view(*shortForm) : longForm};
    for (const bool plainOnly : {true, false})
        for (const auto form : forms)
            if ((!plainOnly || IsPlainAscii(form)) && fitsCommandLine(form))
                return ScriptFolder{std::u16string(form), plainOnly ? std::u16string(form) : kScriptOwnFolder};
    return std::nullopt;
}

std::string SetupScriptBytes(std::u16string_view folder, const std::vector<std::u16string>& parameters,
                             const CodePageEncoder& encode) {
    CheckParametersCarriable(parameters, encode);
    if (!FolderFitsHandOff(folder, encode)) throw FolderRefusedError(std::u16string(folder));
    return scriptBytes(folder, batchText(folder), parameters, encode);
}

std::string SetupScriptBytes(const ScriptFolder& folder, const std::vector<std::u16string>& parameters,
                             const CodePageEncoder& encode) {
    CheckParametersCarriable(parameters, encode);
    const bool ownName = folder.named == kScriptOwnFolder;
    // No byte beyond ASCII names the folder: the console may read the script in any code page.
    if (!fitsCommandLine(folder.started) || (!ownName && !IsPlainAscii(folder.named)))
        throw FolderRefusedError(folder.started);
    // cmd.exe's own name is written as it stands: doubled, its "%" would be a plain one.
    return scriptBytes(folder.started, ownName ? folder.named : batchText(folder.named), parameters, encode);
}

}  // namespace sfx
