// The setup script's bytes and the forwarded parameters: the plain cases
// keep the long-standing form byte for byte; everything cmd.exe would act
// on is quoted or doubled; what it cannot carry is refused.
#include "handoff/setup_script.h"

#include <gtest/gtest.h>

#include <map>

#include "app/logic/command_line.h"
#include "handoff/forwarded_parameters.h"
#include "handoff/hand_off_errors.h"
#include "package/cp437.h"
#include "package/text.h"

namespace sfx {
namespace {

using Params = std::vector<std::u16string>;

// Code page 437 (the OEM code page of a default prefix), exact forms only.
std::optional<std::string> encode437(std::u16string_view text) {
    static const std::map<char16_t, char> table = [] {
        std::map<char16_t, char> t;
        for (int b = 0; b < 256; ++b) t[DecodeCp437(std::string(1, static_cast<char>(b)))[0]] = static_cast<char>(b);
        return t;
    }();
    std::string out;
    for (const char16_t c : text) {
        const auto at = table.find(c);
        if (at == table.end()) return std::nullopt;
        out.push_back(at->second);
    }
    return out;
}

std::string script(std::u16string_view folder, const Params& parameters) {
    return SetupScriptBytes(folder, parameters, encode437);
}

const std::u16string kGuidFolder = u"C:\\users\\root\\Temp\\__Horalith.App-Setup\\{6B29FC40-CA47-1067-B31D-00DD010662DA}\\";
const std::string kGuidFolder8 = utf16ToUtf8(kGuidFolder);

TEST(SetupScript, PlainCasesKeepTheLongStandingBytes) {
    const struct {
        std::u16string folder;
        Params parameters;
        std::string bytes;
    } cases[] = {
        {kGuidFolder, {},
         "C:\r\nCD \"" + kGuidFolder8 + "\"\r\n\"" + kGuidFolder8 + "marvix.exe\" \r\n"},
        {kGuidFolder, {u"/silent"},
         "C:\r\nCD \"" + kGuidFolder8 + "\"\r\n\"" + kGuidFolder8 + "marvix.exe\" /silent\r\n"},
        {u"D:\\Setup\\", {u"D:\\Setup", u"/x"},
         "D:\r\nCD \"D:\\Setup\\\"\r\n\"D:\\Setup\\marvix.exe\" D:\\Setup /x\r\n"},
        // In the console's code page, not the ANSI one: "ü" is 0x81 in 437 (0xFC in 1252).
        {u"C:\\B\u00fccher\\", {u"\u00fc"},
         "C:\r\nCD \"C:\\B\x81" "cher\\\"\r\n\"C:\\B\x81" "cher\\marvix.exe\" \x81\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(script(c.folder, c.parameters), c.bytes) << utf16ToUtf8(c.folder);
}

// What cmd.exe would act on is quoted; "%" is doubled, inside quotes too.
TEST(SetupScript, CharactersThatCmdActsOnAreQuotedOrDoubled) {
    const struct {
        std::u16string parameter;
        std::string written;
    } cases[] = {
        {u"C:\\Ziel Ordner", "\"C:\\Ziel Ordner\""},
        {u"D:\\My Setup\\", "\"D:\\My Setup\"\\"},
        {u"D:\\My Setup\\\\", "\"D:\\My Setup\"\\\\"},
        {u"a&echo x>m", "\"a&echo x>m\""},
        // Each special character alone, with no blank to quote the parameter for it.
        {u"a&b", "\"a&b\""},
        {u"a|b", "\"a|b\""},
        {u"a<b", "\"a<b\""},
        {u"a>b", "\"a>b\""},
        {u"a^b", "\"a^b\""},
        {u"a(b", "\"a(b\""},
        {u"a)b", "\"a)b\""},
        {u"|x", "\"|x\""},
        {u"<in", "\"<in\""},
        {u"x^y", "\"x^y\""},
        {u"(a)", "\"(a)\""},
        {u"%PATH%", "%%PATH%%"},
        {u"50% (a)", "\"50%% (a)\""},
        {u"!PATH!", "!PATH!"},
        {u"D:\\Setup\\", "D:\\Setup\\"},
        {u"a,b;c=d", "a,b;c=d"},
    };
    for (const auto& c : cases) {
        const std::string bytes = script(u"C:\\S\\", {c.parameter, u"/x"});
        EXPECT_EQ(bytes.substr(bytes.rfind("marvix.exe\" ") + 12), c.written + " /x\r\n") << utf16ToUtf8(c.parameter);
    }

    // The folder: in quotes in lines 2 and 3, its "%" doubled there.
    EXPECT_EQ(script(u"C:\\A&B (x) 100%\\", {}),
              "C:\r\nCD \"C:\\A&B (x) 100%%\\\"\r\n\"C:\\A&B (x) 100%%\\marvix.exe\" \r\n");
}

// NSIS setups read a last "/D=" raw to the end of their command line: it
// stands unquoted, what cmd.exe would act on escaped with "^" (which
// cmd.exe removes), "%" doubled. Anywhere else, or with a lower-case "d",
// it is an ordinary parameter.
TEST(SetupScript, LastFolderSwitchStandsUnquoted) {
    const struct {
        Params parameters;
        std::string written;
    } cases[] = {
        {{u"/S", u"/D=C:\\Ziel mit Leerzeichen"}, "/S /D=C:\\Ziel mit Leerzeichen"},
        {{u"/D=C:\\Mein Ziel"}, "/D=C:\\Mein Ziel"},
        {{u"/S", u"/D=C:\\A&B"}, "/S /D=C:\\A^&B"},
        {{u"/S", u"/D=C:\\a^b"}, "/S /D=C:\\a^^b"},
        {{u"/S", u"/D=C:\\100% sicher"}, "/S /D=C:\\100%% sicher"},
        {{u"/S", u"/D=C:\\Program Files (x86)\\Horalith.App"}, "/S /D=C:\\Program Files ^(x86^)\\Horalith.App"},
        {{u"/S", u"/D=|<>!x!"}, "/S /D=^|^<^>!x!"},
        // A trailing backslash is an ordinary character to cmd.exe, and no quote follows it.
        {{u"/S", u"/D=C:\\Mein Ziel\\"}, "/S /D=C:\\Mein Ziel\\"},
        {{u"/S", u"/D=C:\\Ziel\\"}, "/S /D=C:\\Ziel\\"},
        {{u"/D=C:\\Mein Ziel", u"/S"}, "\"/D=C:\\Mein Ziel\" /S"},
        {{u"/S", u"/d=C:\\Mein Ziel"}, "/S \"/d=C:\\Mein Ziel\""},
        {{u"/S", u"x/D=C:\\Mein Ziel"}, "/S \"x/D=C:\\Mein Ziel\""},
    };
    for (const auto& c : cases) {
        const std::string bytes = script(u"C:\\S\\", c.parameters);
        EXPECT_EQ(bytes.substr(bytes.rfind("marvix.exe\" ") + 12), c.written + "\r\n") << c.written;
    }
}

// cmd.exe cannot make a network-style folder its current one: PUSHD maps
// a drive to the share and enters the folder, in place of the drive line
// and CD. The inner setup is still named by the folder as it stands.
TEST(SetupScript, NetworkStyleFolderIsEnteredWithPushd) {
    const std::u16string own = kScriptOwnFolder;
    const struct {
        ScriptFolder folder;
        Params parameters;
        std::string bytes;
    } cases[] = {
        {{u"\\\\server\\share\\Setup\\", u"\\\\server\\share\\Setup\\"}, {u"/SILENT"},
         "PUSHD \"\\\\server\\share\\Setup\\\"\r\n\"\\\\server\\share\\Setup\\marvix.exe\" /SILENT\r\n"},
        {{u"\\\\srv\\a&b 5%\\", u"\\\\srv\\a&b 5%\\"}, {u"/i", u"app.msi"},
         "PUSHD \"\\\\srv\\a&b 5%%\\\"\r\n\"\\\\srv\\a&b 5%%\\marvix.exe\" /i app.msi\r\n"},
        {{u"\\\\srv\\S\u00fc\\", own}, {},
         "PUSHD \"%~dp0\"\r\n\"%~dp0marvix.exe\" \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.folder.started));
        EXPECT_EQ(SetupScriptBytes(c.folder, c.parameters, encode437), c.bytes);
    }
    EXPECT_EQ(script(u"\\\\server\\share\\", {u"/x"}),
              "PUSHD \"\\\\server\\share\\\"\r\n\"\\\\server\\share\\marvix.exe\" /x\r\n");
}

// How a C run-time program splits its command line (CommandLineToArgvW),
// for the parameters after the program.
Params runTimeSplit(std::u16string_view line) {
    Params out;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
        if (i >= line.size()) return out;
        std::u16string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
            std::size_t slashes = 0;
            while (i < line.size() && line[i] == u'\\') ++slashes, ++i;
            if (i < line.size() && line[i] == u'"') {
                arg.append(slashes / 2, u'\\');
                if (slashes % 2) {
                    arg.push_back(u'"');
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg.append(slashes, u'\\');
                if (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) arg.push_back(line[i++]);
            }
        }
        out.push_back(arg);
    }
}

// Both readings give every parameter back as it was.
TEST(ForwardedParameters, BothCommandLineReadingsGiveThemBack) {
    const Params sets[] = {
        {u"/silent"},
        {u"C:\\Ziel Ordner", u"/silent"},
        {u"D:\\My Setup\\", u"x"},
        {u"\\\\srv\\a b\\\\", u"\\", u"a\\b"},
        {u" lead", u"trail ", u"a  b"},
        {u"a&b|c<d>e^f(g)h", u"%PATH%", u"!x!"},
        {u"a&b", u"a|b", u"a<b", u"a>b", u"a^b", u"a(b", u"a)b"},
        {u"\u20ac \u00fc \u4e2d"},
    };
    for (const auto& parameters : sets) {
        std::u16string line;
        for (const auto& p : parameters) line += (line.empty() ? u"" : u" ") + QuotedParameter(p);
        SCOPED_TRACE(utf16ToUtf8(line));
        EXPECT_EQ(CommandLineParameters(u"marvix.exe " + line), parameters);
        EXPECT_EQ(runTimeSplit(line), parameters);
    }
}

TEST(SetupScript, WhatCmdCannotCarryIsRefused) {
    const auto refusal = [](std::u16string_view folder, const Params& parameters) -> std::string {
        try {
            script(folder, parameters);
        } catch (const ParameterRefusedError& e) {
            return std::string("parameter: ") + e.what();
        } catch (const FolderRefusedError& e) {
            return std::string("folder: ") + e.what();
        }
        return "written";
    };
    const std::string parameterText = "parameter: Der Aufrufparameter kann nicht an das Setup \xC3\xBC" "bergeben werden: ";
    const std::string folderText = "folder: Der Arbeitsordner kann nicht an das Setup \xC3\xBC" "bergeben werden: ";
    EXPECT_EQ(refusal(u"C:\\S\\", {u"/x", u"a\nb"}), parameterText + "a\nb");
    EXPECT_EQ(refusal(u"C:\\S\\", {u"a\tb"}), parameterText + "a\tb");
    EXPECT_EQ(refusal(u"C:\\S\\", {u"\u20ac"}), parameterText + "\xE2\x82\xAC") << "no exact form in 437";
    // The stub's own reading removes every double quote; one given here would turn cmd.exe's reading inside out.
    EXPECT_EQ(refusal(u"C:\\S\\", {u"/S", u"/D=C:\\a\"&b"}), parameterText + "/D=C:\\a\"&b");
    EXPECT_EQ(refusal(u"C:\\\u20ac\\", {}), folderText + "C:\\\xE2\x82\xAC\\");
    // Two "%" on cmd.exe's own command line would expand as a variable there.
    EXPECT_EQ(refusal(u"C:\\%TEMP%\\", {}), folderText + "C:\\%TEMP%\\");
    EXPECT_EQ(refusal(u"C:\\100%\\", {}), "written");
    // Line 1 selects a drive: only a letter A to Z before the colon can be one.
    for (const std::u16string folder : {u"1:\\S\\", u"\u00c4:\\S\\", u"\\S\\", u"S\\"})
        EXPECT_EQ(refusal(folder, {}), folderText + utf16ToUtf8(folder));
    for (const std::u16string folder : {u"z:\\S\\", u"\\\\srv\\S\\"}) EXPECT_EQ(refusal(folder, {}), "written");
    // Line 3 within cmd.exe's 8,191 characters; the parameter that crosses it is named.
    const std::u16string folder = u"C:\\S\\";
    const std::size_t fixed = std::u16string(u"\"C:\\S\\marvix.exe\" ").size() + 3;  // "/a "
    const std::u16string fits(kMaxCmdLineChars - fixed, u'x');
    EXPECT_EQ(refusal(folder, {u"/a", fits}), "written");
    EXPECT_EQ(refusal(folder, {u"/a", fits + u"x"}), parameterText + utf16ToUtf8(fits + u"x"));
    EXPECT_EQ(refusal(folder, {u"/a", fits, u"/b"}), parameterText + "/b");
    // "%" counts as written: doubled.
    EXPECT_EQ(refusal(folder, {u"/a", fits.substr(1) + u"%"}), parameterText + utf16ToUtf8(fits.substr(1) + u"%"));
    // So does the "^" before a character of a folder switch that cmd.exe acts on.
    const std::u16string folderSwitch = u"/D=" + fits.substr(3);
    EXPECT_EQ(refusal(folder, {u"/a", folderSwitch}), "written");
    const std::u16string escaped = folderSwitch.substr(0, folderSwitch.size() - 1) + u"&";
    EXPECT_EQ(refusal(folder, {u"/a", escaped}), parameterText + utf16ToUtf8(escaped));
}

// The run asks before it has a folder: what no folder can carry is
// refused then, and what only a long folder cannot carry waits for it.
TEST(SetupScript, ParametersAreJudgedBeforeTheFolderIsKnown) {
    const auto refused = [](const Params& parameters) -> std::optional<std::u16string> {
        try {
            CheckParametersCarriable(parameters, encode437);
        } catch (const ParameterRefusedError& e) {
            return utf8ToUtf16(e.what());
        }
        return std::nullopt;
    };
    const std::u16string prefix = u"Der Aufrufparameter kann nicht an das Setup \u00fcbergeben werden: ";
    // Beside the shortest folder there is, "C:\".
    const std::u16string fits(kMaxCmdLineChars - std::u16string(u"\"C:\\marvix.exe\" ").size(), u'x');
    const struct {
        Params parameters;
        std::optional<std::u16string> named;
    } cases[] = {
        {{}, std::nullopt},
        {{u"/silent", u"Preis \u20ac"}, u"Preis \u20ac"},
        {{u"a\rb", u"\u20ac"}, u"a\rb"},
        {{fits}, std::nullopt},
        {{fits + u"x"}, fits + u"x"},
        {{fits.substr(1) + u"%"}, fits.substr(1) + u"%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters.size());
        const auto got = refused(c.parameters);
        EXPECT_EQ(got, c.named ? std::optional(prefix + *c.named) : std::nullopt);
    }
    // Only beside a longer folder: the script refuses it, naming it the same way.
    EXPECT_THROW(script(u"C:\\S\\", {fits}), ParameterRefusedError);
}

// A console may read the script in another code page than the one it was
// written in (its user's settings choose, and may change them until
// cmd.exe starts), so only a plain-ASCII form of the folder stands in the
// script, the long form before the short one; without one the script names
// the folder by cmd.exe's own name for it, and cmd.exe's command line
// (UTF-16) carries the first form that fits there.
TEST(SetupScript, FolderFormPlainAsciiOrCmdsOwnName) {
    const std::optional<std::u16string> none;
    const std::u16string own = kScriptOwnFolder;
    // Line 3 names the inner setup, and a space, within cmd.exe's 8,191 characters.
    const auto folderOf = [](std::size_t length) { return u"C:\\" + std::u16string(length - 4, u'x') + u"\\"; };
    const std::u16string longest = folderOf(kMaxCmdLineChars - std::u16string(u"\"marvix.exe\" ").size());
    const std::u16string tooLong = folderOf(longest.size() + 1);
    const struct {
        std::u16string longForm;
        std::optional<std::u16string> shortForm;
        std::optional<ScriptFolder> chosen;
    } cases[] = {
        {u"C:\\Setup\\", u"C:\\Setup\\", ScriptFolder{u"C:\\Setup\\", u"C:\\Setup\\"}},
        {u"C:\\Mein Setup\\", u"C:\\MEINSE~1\\", ScriptFolder{u"C:\\Mein Setup\\", u"C:\\Mein Setup\\"}},
        {u"C:\\B\u00fccher\\", u"C:\\B_CH~1\\", ScriptFolder{u"C:\\B_CH~1\\", u"C:\\B_CH~1\\"}},
        {u"C:\\B\u00fccher\\", none, ScriptFolder{u"C:\\B\u00fccher\\", own}},
        // NTFS keeps OEM letters in short names: neither form is plain ASCII.
        {u"C:\\B\u00fccher\\", u"C:\\B\u00fcCHER\\", ScriptFolder{u"C:\\B\u00fccher\\", own}},
        {u"C:\\Preis \u20ac\\", u"C:\\PREIS~1\\", ScriptFolder{u"C:\\PREIS~1\\", u"C:\\PREIS~1\\"}},
        {u"C:\\Preis \u20ac\\", none, ScriptFolder{u"C:\\Preis \u20ac\\", own}},
        {u"C:\\Preis \u20ac\\", u"C:\\\u20acPREIS~1\\", ScriptFolder{u"C:\\Preis \u20ac\\", own}},
        // cmd.exe's command line expands two "%": the short form carries it then.
        {u"C:\\%TEMP% 1\\", u"C:\\TEMP1~1\\", ScriptFolder{u"C:\\TEMP1~1\\", u"C:\\TEMP1~1\\"}},
        {u"C:\\T\u00fcmp %p% & ^)\\", u"C:\\T\u00dcMPP~1\\", ScriptFolder{u"C:\\T\u00dcMPP~1\\", own}},
        {u"C:\\T\u00fcmp %p & ^)\\", u"C:\\T\u00dcMPP~1\\", ScriptFolder{u"C:\\T\u00fcmp %p & ^)\\", own}},
        {u"C:\\Tmp %p & ^)\\", u"C:\\TMPP~1\\", ScriptFolder{u"C:\\Tmp %p & ^)\\", u"C:\\Tmp %p & ^)\\"}},
        {u"C:\\T\u00fcmp %p% & ^)\\", none, std::nullopt},
        {u"C:\\T\u00fcmp %p% & ^)\\", u"C:\\%T\u00dcMP%\\", std::nullopt},
        {u"1:\\Setup\\", none, std::nullopt},
        {u"\\\\srv\\S\u00fc\\", none, ScriptFolder{u"\\\\srv\\S\u00fc\\", own}},
        {longest, none, ScriptFolder{longest, longest}},
        {tooLong, none, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.longForm) + " / " + (c.shortForm ? utf16ToUtf8(*c.shortForm) : "no short form"));
        const auto got = ScriptFolderForm(c.longForm, c.shortForm);
        ASSERT_EQ(got.has_value(), c.chosen.has_value());
        if (!got) continue;
        EXPECT_EQ(utf16ToUtf8(got->started), utf16ToUtf8(c.chosen->started));
        EXPECT_EQ(utf16ToUtf8(got->named), utf16ToUtf8(c.chosen->named));
    }
}

// Named by cmd.exe's own name, the folder leaves no byte beyond ASCII in
// the script; the drive still comes from the folder, the parameters keep
// their code page, and "%~dp0" is written as it stands (doubled it would
// be a plain "%"). A form beyond ASCII is never written as itself.
TEST(SetupScript, OwnNameLeavesOnlyAsciiForTheFolder) {
    const std::u16string own = kScriptOwnFolder;
    const struct {
        ScriptFolder folder;
        Params parameters;
        std::string bytes;
    } cases[] = {
        {{u"C:\\T\u00fcmp %p & ^)\\", own}, {u"/silent", u"\u00fc 50%"},
         "C:\r\nCD \"%~dp0\"\r\n\"%~dp0marvix.exe\" /silent \"\x81 50%%\"\r\n"},
        {{u"C:\\Tmp 5%\\", u"C:\\Tmp 5%\\"}, {},
         "C:\r\nCD \"C:\\Tmp 5%%\\\"\r\n\"C:\\Tmp 5%%\\marvix.exe\" \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.folder.started));
        EXPECT_EQ(SetupScriptBytes(c.folder, c.parameters, encode437), c.bytes);
    }
    for (const ScriptFolder& refused : {ScriptFolder{u"C:\\B\u00fccher\\", u"C:\\B\u00fccher\\"},
                                        ScriptFolder{u"C:\\%a%\\", own}, ScriptFolder{u"Setup\\", own}})
        EXPECT_THROW(SetupScriptBytes(refused, {}, encode437), FolderRefusedError) << utf16ToUtf8(refused.started);
    // A parameter is judged first, as for any folder.
    EXPECT_THROW(SetupScriptBytes(ScriptFolder{u"C:\\%a%\\", own}, {u"\u20ac"}, encode437), ParameterRefusedError);
}

TEST(SetupScript, MarkerOnlyForAFirstParameterThatIsExactlySilent) {
    EXPECT_TRUE(WantsSilentMarker({u"/silent"}));
    EXPECT_TRUE(WantsSilentMarker({u"/silent", u"x"}));
    for (const Params& p : {Params{}, Params{u"/SILENT"}, Params{u"/Silent"}, Params{u"x", u"/silent"},
                            Params{u"/silent "}})
        EXPECT_FALSE(WantsSilentMarker(p));
}

TEST(SetupScript, CmdRunsTheScriptAloneWithTheOuterQuotesKept) {
    EXPECT_EQ(ScriptStartParameters(u"C:\\A&B 100%\\zezuvovevov_setup.bat"),
              u"/D /E:ON /V:OFF /S /C \"\"C:\\A&B 100%\\zezuvovevov_setup.bat\"\"");
    EXPECT_FALSE(ScriptStartParameters(u"C:\\%x%\\zezuvovevov_setup.bat"));
}

}  // namespace
}  // namespace sfx
