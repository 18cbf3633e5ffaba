// sfxpack: builds the self-extracting installer from the setup stub and a
// payload, and looks into or unpacks finished installers.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "package/errors.h"
#include "package/text.h"
#include "tools/sfxpack/console/argument_list.h"
#include "tools/sfxpack/console/command_line.h"
#include "tools/sfxpack/commands/extract_command.h"
#include "tools/sfxpack/commands/inspect_command.h"
#include "tools/sfxpack/commands/inspect_report.h"
#include "tools/sfxpack/commands/pack_command.h"
#include "tools/sfxpack/commands/pack_json.h"
#include "tools/sfxpack/commands/raw_pack_command.h"
#include "tools/sfxpack/console/error_line.h"
#include "tools/sfxpack/console/exit_class.h"
#include "tools/sfxpack/help_text.h"
#include "tools/sfxpack/packing/installed_stub.h"
#include "tools/sfxpack/files/removed_on_stop.h"
#include "tools/sfxpack/console/terminal.h"
#include "tools/sfxpack/console/text_lines.h"
#include "tools/sfxpack/console/usage_error.h"
#include "tools/sfxpack/console/utf8_console.h"

namespace {

using sfxpack::UsageError;

constexpr int kExitOk = 0;
// Each thread keeps a few blocks in flight; far more threads than cores
// only cost memory.
constexpr long kMaxJobs = 256;

using sfxpack::ArgumentList;

const sfxpack::OptionNames kPackOptions{
    {"--deflate-entries", "--quiet", "--dry-run", "--strict", "--json", "--help", "-h"},
    {"--stub", "--dir", "--zip", "-o", "--output", "--name", "--jobs", "--engine", "--file-version", "--product-version",
     "--exclude", "--exclude-from", "--manifest", "--depfile"}};
const sfxpack::OptionNames kPackRawOptions{{"--help", "-h"}, {"--stub", "--size", "--name", "--data", "-o"}};
const sfxpack::OptionNames kInspectOptions{{"--quiet", "--json", "--help", "-h"}, {}};
const sfxpack::OptionNames kExtractOptions{{"--pause", "--force", "--help", "-h"}, {}};

// The moments a package's DOS times can hold, in UTC: 1980-01-01 00:00:00
// to 2107-12-31 23:59:59 (stored as :58, DOS counts two seconds).
constexpr long long kFirstDosSecond = 315532800;
constexpr long long kLastDosSecond = 4354819199;

std::optional<std::int64_t> sourceDateEpoch() {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != 0 || errno != 0)
        throw sfx::Error(std::string("SOURCE_DATE_EPOCH is \"") + text +
                         "\", not a number of seconds since 1970; set it to one, such as the last commit's time");
    if (value < kFirstDosSecond || value > kLastDosSecond)
        throw sfx::Error("SOURCE_DATE_EPOCH " + std::string(text) +
                         " lies outside the times a package holds; set it to a number from " +
                         std::to_string(kFirstDosSecond) + " (1980-01-01) to " + std::to_string(kLastDosSecond) +
                         " (2107-12-31, UTC)");
    return value;
}

unsigned jobs(const std::optional<std::string>& text) {
    // hardware_concurrency may return 0 when the count is unknown; at least one thread is needed.
    // kMaxJobs limits an explicit --jobs but not this default.
    if (!text) return std::max(1u, std::thread::hardware_concurrency());
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != 0 || errno != 0 || value < 1 || value > kMaxJobs)
        throw UsageError{"--jobs needs a number from 1 to " + std::to_string(kMaxJobs)};
    return static_cast<unsigned>(value);
}

sfxpack::CompressionEngine engineOption(const std::string& text) {
    const auto engine = sfxpack::EngineNamed(text);
    if (!engine) throw UsageError{"--engine needs zlib or libdeflate, not \"" + text + "\""};
    if (*engine == sfxpack::CompressionEngine::Libdeflate && !sfxpack::HasLibdeflate())
        throw UsageError{"this build of sfxpack compresses with zlib only; --engine libdeflate needs the Linux build"};
    return *engine;
}

// The engines this build has, the default first.
std::string enginesText() {
    using sfxpack::CompressionEngine;
    const auto shown = [](CompressionEngine e, const char* note) {
        return sfxpack::EngineName(e) + " " + sfxpack::EngineVersion(e) + " (level " +
               std::to_string(sfxpack::EngineLevel(e)) + note + ")";
    };
    if (!sfxpack::HasLibdeflate())
        return shown(CompressionEngine::Zlib, ", the default") + "; this build has no libdeflate";
    return shown(CompressionEngine::Libdeflate, ", the default") + ", " + shown(CompressionEngine::Zlib, "");
}

std::optional<sfxpack::FourPartVersion> versionOption(const ArgumentList& args, std::string_view name) {
    const auto text = args.value(name);
    if (!text) return std::nullopt;
    const auto version = sfxpack::ParseFourPartVersion(*text);
    if (!version)
        throw UsageError{std::string(name) + " needs A.B.C or A.B.C.D, each part a number from 0 to 65535, not \"" +
                         *text + "\""};
    return version;
}

// --exclude-from: a pattern a line; blank lines and "#" comments ignored.
void readExcludeFiles(const ArgumentList& args, std::vector<std::string>& excludes) {
    for (const std::string& file : args.values("--exclude-from"))
        for (std::string& line : sfxpack::ReadTextLines(sfxpack::PathFromUtf8(file), "the exclude file")) {
            const std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue;
            const std::size_t last = line.find_last_not_of(" \t");
            excludes.push_back(line.substr(first, last - first + 1));
        }
}

void readPackOptions(const ArgumentList& args, sfxpack::PackOptions& o) {
    args.operands(0);
    o.deflateEntries = args.flag("--deflate-entries");
    o.quiet = args.flag("--quiet");
    o.dryRun = args.flag("--dry-run");
    o.strict = args.flag("--strict");
    o.excludes = args.values("--exclude");
    const auto stub = args.value("--stub");
    const auto dir = args.value("--dir");
    const auto zip = args.value("--zip");
    auto out = args.value("-o");
    if (const auto output = args.value("--output")) {
        if (out) throw UsageError{"-o and --output given both; give the installer's file name once"};
        out = output;
    }
    if (out == "-")
        throw UsageError{"-o - would write the installer to standard output, but an installer is a file; give -o "
                         "its file name, such as Setup.exe"};
    if (out) o.output = sfxpack::PathFromUtf8(*out);
    if (const auto name = args.value("--name")) o.name = sfx::utf8ToUtf16(*name);
    o.jobs = jobs(args.value("--jobs"));
    if (const auto engine = args.value("--engine")) o.engine = engineOption(*engine);
    o.fileVersion = versionOption(args, "--file-version");
    o.productVersion = versionOption(args, "--product-version");
    if (const auto manifest = args.value("--manifest")) o.manifest = sfxpack::PathFromUtf8(*manifest);
    if (const auto depfile = args.value("--depfile")) o.depfile = sfxpack::PathFromUtf8(*depfile);
    if (!out) throw UsageError{"pack needs -o"};
    if (dir.has_value() == zip.has_value()) throw UsageError{"pack needs either --dir or --zip"};
    if (zip && o.deflateEntries) throw UsageError{"--deflate-entries applies to --dir only"};
    readExcludeFiles(args, o.excludes);
    if (zip && !o.excludes.empty()) throw UsageError{"--exclude and --exclude-from apply to --dir only"};
    if (stub) {
        o.stub = sfxpack::PathFromUtf8(*stub);
    } else if (const auto installed = sfxpack::FindInstalledStub()) {
        o.stub = *installed;
    } else {
        throw UsageError{"pack needs a stub: give --stub STUB.exe, or install the stub as " +
                         sfxpack::InstalledStubPlacesText()};
    }
    if (dir) o.folder = sfxpack::PathFromUtf8(*dir);
    if (zip) o.archive = sfxpack::PathFromUtf8(*zip);
    o.sourceDateEpoch = sourceDateEpoch();
}

int pack(const ArgumentList& args) {
    sfxpack::PackOptions o;
    sfxpack::PackReport report;
    // Taken first, so that even a usage error answers in JSON.
    const bool json = args.flag("--json");
    o.digest = json;
    try {
        readPackOptions(args, o);
        sfxpack::RunPack(o, report);
    } catch (const std::exception& e) {
        if (json) sfxpack::PrintPackJson(o, report, &e);
        throw;
    }
    if (json) sfxpack::PrintPackJson(o, report, nullptr);
    return kExitOk;
}

// Left out of the help: it writes packages the stub must refuse or stumble
// over, which only tests want.
//   sfxpack pack-raw --stub STUB.exe [--size N [--name TEXT]] [--data FILE] -o OUT.exe
// --name takes any text of up to 132 UTF-16 units, the empty one included.
int packRaw(const ArgumentList& args) {
    sfxpack::RawPackOptions o;
    args.operands(0);
    const auto stub = args.value("--stub");
    const auto size = args.value("--size");
    const auto name = args.value("--name");
    const auto data = args.value("--data");
    const auto out = args.value("-o");
    if (!stub || !out) throw UsageError{"pack-raw needs --stub and -o"};
    if (name && !size) throw UsageError{"--name needs --size"};
    if (name) o.headerName = sfx::utf8ToUtf16(*name);
    o.stub = sfxpack::PathFromUtf8(*stub);
    o.output = sfxpack::PathFromUtf8(*out);
    if (size) {
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(size->c_str(), &end, 10);
        if (size->empty() || *end != 0 || errno != 0 || value < INT32_MIN || value > INT32_MAX)
            throw UsageError{"--size needs a signed 32-bit number"};
        o.headerSize = static_cast<std::int32_t>(value);
    }
    if (data) o.data = sfxpack::PathFromUtf8(*data);
    sfxpack::RunPackRaw(o);
    return kExitOk;
}

// An installer is read with seeks, back and forth: a pipe will not do.
std::filesystem::path installerOperand(const std::string& operand, const char* command) {
    if (operand == "-")
        throw UsageError{std::string(command) + " reads the installer as a file, with seeks, not from standard "
                         "input; give its path instead of \"-\""};
    return sfxpack::PathFromUtf8(operand);
}

int inspect(const ArgumentList& args) {
    sfxpack::InspectOptions o;
    o.json = args.flag("--json");
    try {
        o.quiet = args.flag("--quiet");
        const std::string operand = args.operands(1)[0];
        return sfxpack::RunInspect(installerOperand(operand, "inspect"), o);
    } catch (const UsageError& e) {
        // A pipeline reads one object whatever went wrong.
        if (o.json) sfxpack::PrintInspectUsageJson(e);
        throw;
    }
}

int run(std::vector<std::string> argv) {
    // The command itself may come from a response file.
    for (int depth = 0; argv.size() > 1 && argv[1].size() > 1 && argv[1][0] == '@'; ++depth) {
        if (depth == 8) throw UsageError{"response files name each other in a loop; give the command itself"};
        std::vector<std::string> words = sfxpack::ResponseFileWords(argv[1]);
        argv.erase(argv.begin() + 1);
        argv.insert(argv.begin() + 1, words.begin(), words.end());
    }
    if (argv.size() < 2) throw UsageError{"no command given"};
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(sfxpack::kHelpText, stdout);
        return kExitOk;
    }
    if (command == "--version") {
        if (argv.size() > 2) throw UsageError{"--version takes no more words, not \"" + argv[2] + "\""};
        std::printf("sfxpack %s\nstub: %s\nengines: %s\n", SFXPACK_VERSION, sfxpack::InstalledStubText().c_str(),
                    enginesText().c_str());
        return kExitOk;
    }
    const sfxpack::OptionNames* names = command == "pack"       ? &kPackOptions
                                        : command == "pack-raw" ? &kPackRawOptions
                                        : command == "inspect"  ? &kInspectOptions
                                        : command == "extract"  ? &kExtractOptions
                                                                : nullptr;
    if (!names) throw UsageError{"unknown command " + std::string(command)};
    const ArgumentList args({argv.begin() + 2, argv.end()}, *names);
    if (args.flag("--help") || args.flag("-h")) {
        std::fputs(sfxpack::kHelpText, stdout);
        return kExitOk;
    }
    if (command == "pack") return pack(args);
    if (command == "pack-raw") return packRaw(args);
    if (command == "inspect") return inspect(args);
    sfxpack::ExtractOptions o;
    o.pause = args.flag("--pause");
    o.force = args.flag("--force");
    const auto& operands = args.operands(2);
    o.input = installerOperand(operands[0], "extract");
    o.folder = sfxpack::PathFromUtf8(operands[1]);
    return sfxpack::RunExtract(o);
}

int runReporting(int argc, char** argv) {
    try {
        return run(sfxpack::Utf8Arguments(argc, argv));
    } catch (const UsageError& e) {
        // The whole help would bury the one line that says what is wrong.
        sfxpack::PrintErrorLine(std::string(e.what()) + "; see sfxpack --help");
        return static_cast<int>(sfxpack::ExitClass::Usage);
    } catch (const std::exception& e) {
        sfxpack::PrintErrorLine(sfxpack::MessageOf(e));
        return static_cast<int>(sfxpack::ExitClassOf(e));
    }
}

// What went to standard output must have reached it: a full device, a
// closed descriptor or a reader gone lose the report or the JSON, and a
// script must not take the run for done. The standard error's own failure
// can only be told by the status.
int checkedOutput(int code) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    if (std::ferror(stdout)) {
        sfxpack::PrintErrorLine(std::string("cannot write to standard output: ") +
                                (!flushed && reason != 0 ? std::strerror(reason) : "a write failed") +
                                "; give the output a place with room that stays open until the run ends");
        if (code == kExitOk) code = static_cast<int>(sfxpack::ExitClass::SystemFailed);
    }
    if ((std::fflush(stderr) != 0 || std::ferror(stderr)) && code == kExitOk)
        code = static_cast<int>(sfxpack::ExitClass::SystemFailed);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    sfxpack::HoldClosedStandardDescriptors();
    sfxpack::WatchForStop();
    const sfxpack::Utf8Console console;
    const int code = checkedOutput(runReporting(argc, argv));
    sfxpack::WaitIfStopping();
    return code;
}
