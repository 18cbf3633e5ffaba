// sfxpack: builds the self-extracting installer from the setup stub and a
// payload, and looks into or unpacks finished installers.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "package/errors.h"
#include "package/text.h"
#include "tools/sfxpack/command_line.h"
#include "tools/sfxpack/commands/extract_command.h"
#include "tools/sfxpack/commands/inspect_command.h"
#include "tools/sfxpack/commands/pack_command.h"
#include "tools/sfxpack/commands/pack_json.h"
#include "tools/sfxpack/commands/raw_pack_command.h"
#include "tools/sfxpack/error_line.h"
#include "tools/sfxpack/exit_class.h"
#include "tools/sfxpack/help_text.h"
#include "tools/sfxpack/installed_stub.h"
#include "tools/sfxpack/removed_on_stop.h"
#include "tools/sfxpack/terminal.h"
#include "tools/sfxpack/usage_error.h"
#include "tools/sfxpack/utf8_console.h"

namespace {

using sfxpack::UsageError;

constexpr int kExitOk = 0;
// Each thread keeps a few blocks in flight; far more threads than cores
// only cost memory.
constexpr long kMaxJobs = 256;

class Arguments {
public:
    explicit Arguments(const std::vector<std::string>& all) : items_(all.begin() + 2, all.end()) {}

    bool flag(std::string_view name) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (*it == name) {
                items_.erase(it);
                return true;
            }
        return false;
    }

    std::optional<std::string> value(std::string_view name) {
        auto v = next(name);
        if (v && next(name)) throw UsageError{std::string(name) + " given twice"};
        return v;
    }

    // Every value of an option that may be given more than once, in order.
    std::vector<std::string> values(std::string_view name) {
        std::vector<std::string> all;
        while (auto v = next(name)) all.push_back(std::move(*v));
        return all;
    }

    // What is left must be exactly `count` operands.
    std::vector<std::string> operands(std::size_t count) {
        for (const std::string& s : items_)
            if (s.size() > 1 && s[0] == '-') throw UsageError{"unknown option " + s};
        if (items_.size() != count) throw UsageError{"wrong number of arguments"};
        return items_;
    }

private:
    // Takes the first occurrence of the option and its value out.
    std::optional<std::string> next(std::string_view name) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (*it == name) {
                if (it + 1 == items_.end()) throw UsageError{std::string(name) + " needs a value"};
                std::string v = *(it + 1);
                items_.erase(it, it + 2);
                return v;
            }
        return std::nullopt;
    }

    std::vector<std::string> items_;
};

std::optional<std::int64_t> sourceDateEpoch() {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != 0 || errno != 0 || value < 0) throw sfx::Error("SOURCE_DATE_EPOCH is not a number of seconds");
    return value;
}

unsigned jobs(const std::optional<std::string>& text) {
    if (!text) return std::max(1u, std::thread::hardware_concurrency());
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != 0 || errno != 0 || value < 1 || value > kMaxJobs)
        throw UsageError{"--jobs needs a number from 1 to " + std::to_string(kMaxJobs)};
    return static_cast<unsigned>(value);
}

std::optional<sfxpack::FourPartVersion> versionOption(Arguments& args, std::string_view name) {
    const auto text = args.value(name);
    if (!text) return std::nullopt;
    const auto version = sfxpack::ParseFourPartVersion(*text);
    if (!version)
        throw UsageError{std::string(name) + " needs A.B.C or A.B.C.D, each part a number from 0 to 65535, not \"" +
                         *text + "\""};
    return version;
}

void readPackOptions(Arguments& args, sfxpack::PackOptions& o) {
    o.deflateEntries = args.flag("--deflate-entries");
    o.quiet = args.flag("--quiet");
    o.dryRun = args.flag("--dry-run");
    o.strict = args.flag("--strict");
    o.excludes = args.values("--exclude");
    const auto stub = args.value("--stub");
    const auto dir = args.value("--dir");
    const auto zip = args.value("--zip");
    auto out = args.value("-o");
    if (!out) out = args.value("--output");
    if (out) o.output = sfxpack::PathFromUtf8(*out);
    if (const auto name = args.value("--name")) o.name = sfx::utf8ToUtf16(*name);
    o.jobs = jobs(args.value("--jobs"));
    o.fileVersion = versionOption(args, "--file-version");
    o.productVersion = versionOption(args, "--product-version");
    args.operands(0);
    if (!out) throw UsageError{"pack needs -o"};
    if (dir.has_value() == zip.has_value()) throw UsageError{"pack needs either --dir or --zip"};
    if (zip && o.deflateEntries) throw UsageError{"--deflate-entries applies to --dir only"};
    if (zip && !o.excludes.empty()) throw UsageError{"--exclude applies to --dir only"};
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

int pack(Arguments& args) {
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
int packRaw(Arguments& args) {
    sfxpack::RawPackOptions o;
    const auto stub = args.value("--stub");
    const auto size = args.value("--size");
    const auto name = args.value("--name");
    const auto data = args.value("--data");
    const auto out = args.value("-o");
    args.operands(0);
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

int run(const std::vector<std::string>& argv) {
    if (argv.size() < 2) throw UsageError{"no command given"};
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(sfxpack::kHelpText, stdout);
        return kExitOk;
    }
    if (command == "--version") {
        std::printf("sfxpack %s\nstub: %s\n", SFXPACK_VERSION, sfxpack::InstalledStubText().c_str());
        return kExitOk;
    }
    Arguments args(argv);
    if (args.flag("--help")) {
        std::fputs(sfxpack::kHelpText, stdout);
        return kExitOk;
    }
    if (command == "pack") return pack(args);
    if (command == "pack-raw") return packRaw(args);
    if (command == "inspect") {
        sfxpack::InspectOptions o;
        o.quiet = args.flag("--quiet");
        o.json = args.flag("--json");
        return sfxpack::RunInspect(sfxpack::PathFromUtf8(args.operands(1)[0]), o);
    }
    if (command == "extract") {
        sfxpack::ExtractOptions o;
        o.pause = args.flag("--pause");
        o.force = args.flag("--force");
        const auto operands = args.operands(2);
        o.input = sfxpack::PathFromUtf8(operands[0]);
        o.folder = sfxpack::PathFromUtf8(operands[1]);
        return sfxpack::RunExtract(o);
    }
    throw UsageError{"unknown command " + std::string(command)};
}

int runReporting(int argc, char** argv) {
    try {
        return run(sfxpack::Utf8Arguments(argc, argv));
    } catch (const UsageError& e) {
        // The whole help would bury the one line that says what is wrong.
        sfxpack::PrintErrorLine(std::string(e.what()) + "; see sfxpack --help");
        return static_cast<int>(sfxpack::ExitClass::Usage);
    } catch (const std::exception& e) {
        sfxpack::PrintErrorLine(e.what());
        return static_cast<int>(sfxpack::ExitClassOf(e));
    }
}

}  // namespace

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

int main(int argc, char** argv) {
    sfxpack::HoldClosedStandardDescriptors();
    sfxpack::WatchForStop();
    const sfxpack::Utf8Console console;
    const int code = checkedOutput(runReporting(argc, argv));
    sfxpack::WaitIfStopping();
    return code;
}
