#include "tools/sfxpack/commands/extract_command.h"

#include <cstdio>
#include <optional>
#include <string>

#include "package/archive_extraction.h"
#include "package/cp437.h"
#include "package/errors.h"
#include "package/package_inflation.h"
#include "package/text.h"
#include "tools/sfxpack/console/command_line.h"
#include "tools/sfxpack/commands/console_host.h"
#include "tools/sfxpack/commands/extract_target.h"
#include "tools/sfxpack/console/error_line.h"
#include "tools/sfxpack/console/exit_class.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/files/file_stream.h"
#include "tools/sfxpack/files/guarded_file_system.h"
#include "tools/sfxpack/files/made_items.h"
#include "tools/sfxpack/files/native_file_system.h"
#include "tools/sfxpack/packing/pe_package_source.h"
#include "tools/sfxpack/console/portable_reason.h"

namespace sfxpack {
namespace fs = std::filesystem;
namespace {

constexpr char kWritableTarget[] = "give extract a target folder this user can write to";

bool isZipName(const fs::path& p) {
    return sfx::equalsIgnoreAsciiCase(sfx::utf8ToUtf16(Utf8Of(p.extension())), u".zip");
}

// Where the installer's code stops at the package itself.
std::string doesNotUnpack(const std::string& input, bool givenArchive) {
    return input + " does not unpack" +
           (givenArchive ? "; \"sfxpack pack --zip\" names what the installer refuses in it"
                         : "; \"sfxpack inspect\" tells where it fails, and packing it again mends a damaged package");
}

// The installer's code names its files by absolute paths; the log names
// them below the target folder as the user gave it.
std::string asGiven(const std::string& path, const fs::path& target) {
    std::error_code error;
    const fs::path below = PathFromUtf8(path).lexically_relative(fs::absolute(target, error));
    if (error || below.empty() || *below.begin() == "..") return path;
    return Utf8Of(target / below);
}

// What the installer's own code raised, said for the log, with the way out.
std::string explained(const sfx::Error& e, const std::string& input, const fs::path& targetFolder,
                      bool givenArchive) {
    const std::string target = Utf8Of(targetFolder);
    if (dynamic_cast<const EntryInTheWay*>(&e)) return e.what();
    if (const auto* file = dynamic_cast<const sfx::FileCreateError*>(&e))
        return FileError(FileError("create", asGiven(file->path(), targetFolder), file->systemText()),
                         kWritableTarget)
            .what();
    // A full disk or a failing one is this machine's fault, not the package's.
    if (const auto* write = dynamic_cast<const sfx::StreamWriteError*>(&e))
        return FileError(FileError("write into the target folder", target, PortableReason(write->systemText())),
                         "make room there, or give extract a folder on another disk")
            .what();
    return doesNotUnpack(input, givenArchive);
}

// The installer's intermediate archive goes on every path, whatever ended
// the run; it stays only when it was never this run's (a given archive, or
// a file in its place that could not be replaced).
class IntermediateArchive {
public:
    explicit IntermediateArchive(sfx::FileSystem& files) : files_(files) {}
    ~IntermediateArchive() {
        if (owned_ && !path_.empty()) files_.deleteFile(path_);
    }
    IntermediateArchive(const IntermediateArchive&) = delete;
    IntermediateArchive& operator=(const IntermediateArchive&) = delete;

    std::u16string& path() { return path_; }
    void disown() { owned_ = false; }

private:
    sfx::FileSystem& files_;
    std::u16string path_;
    bool owned_ = true;
};

}  // namespace

int RunExtract(const ExtractOptions& o) {
    const std::string input = Utf8Of(o.input);
    const bool givenArchive = isZipName(o.input);
    // The installer's code must not take a missing or unreadable input for a
    // missing archive and blame a virus scanner.
    if (givenArchive) {
        std::error_code error;
        if (fs::is_directory(o.input, error)) throw sfx::Error("the archive " + input + " is a folder");
        try {
            FileStream::openRead(o.input);
        } catch (const FileError& e) {
            throw FileError(FileError("open the archive", input, e),
                            "give extract an archive this user can read");
        }
    }
    // An input that is no installer is refused before a target is made for it.
    std::optional<PePackageSource> source;
    if (!givenArchive) {
        source.emplace(o.input);
        if (const char* missing = sfx::MissingPackageMessage(*source)) {
            const bool data = source->resourceSize(sfx::kDataResourceName).has_value();
            PrintErrorLine(input + " carries no package (" + (data ? "no whole SFXREC header" : "no SFXDATA resource") +
                        "); it is a stub, not an installer: make one with \"sfxpack pack\"");
            PrintInstallerBox(sfx::utf8ToUtf16(missing));
            return 1;
        }
    }
    ExtractTarget target(o.folder, o.force);
    const std::u16string folder = sfx::withTrailingBackslash(WindowsFormOf(target.path()));
    ConsoleHost host(folder, o.pause, givenArchive);
    // What the installer's code makes is registered for a stop by what it
    // is; a user's file that it replaces (at the archive's path, with
    // --force) is not its own and stays.
    GuardedFileSystem fileSystem(MakeNativeFileSystem(), target.path());
    IntermediateArchive archive(fileSystem);
    std::u16string& zipPath = archive.path();

    // The inflation's failure, by its class: a full disk is the machine's
    // fault, a damaged stream the package's.
    std::optional<ExitClass> failed;
    if (givenArchive) {
        archive.disown();
        zipPath = WindowsFormOf(fs::absolute(o.input));
    } else {
        // As in the stub: an inflation error is shown, and the archive
        // checks that follow report what it left behind.
        try {
            sfx::InflatePackage(*source, WindowsFormOf(fs::absolute(o.input)), folder, fileSystem, host, zipPath);
        } catch (const sfx::Error& e) {
            if (dynamic_cast<const sfx::FileCreateError*>(&e) || dynamic_cast<const EntryInTheWay*>(&e))
                archive.disown();
            PrintErrorLine(explained(e, input, o.folder, givenArchive));
            // The packer's own refusal is nothing the installer would show.
            if (!dynamic_cast<const EntryInTheWay*>(&e)) host.showMessage(sfx::utf8ToUtf16(e.what()));
            failed = ExitClassOf(e);
            // A full or failing disk leaves a cut archive that the checks
            // below would blame on the package.
            if (*failed == ExitClass::SystemFailed) return static_cast<int>(*failed);
        }
    }

    try {
        const sfx::ArchiveVerdict verdict = sfx::JudgeArchive(fileSystem, zipPath);
        if (verdict != sfx::ArchiveVerdict::Present) {
            if (!failed) PrintErrorLine(doesNotUnpack(input, givenArchive));
            host.showMessage(sfx::ArchiveVerdictText(verdict, zipPath));
            return static_cast<int>(failed.value_or(ExitClass::Refused));
        }
        sfx::UnpackArchive(fileSystem, sfx::Cp437Decoder(), zipPath, host);
        if (!failed) {
            // Unpacked in full: the run is done, and a stop from here on
            // changes nothing.
            HoldStops();
            target.keep();
        }
    } catch (const sfx::Error& e) {
        PrintErrorLine(explained(e, input, o.folder, givenArchive));
        // The packer's own refusal is nothing the installer would show.
        if (!dynamic_cast<const EntryInTheWay*>(&e)) host.showMessage(sfx::utf8ToUtf16(e.what()));
        // The target took the intermediate archive or was checked a moment
        // ago: an entry the installer cannot create there has a name or a
        // path the file system refuses, which is the package's fault.
        const bool entryRefused =
            dynamic_cast<const sfx::FileCreateError*>(&e) != nullptr || dynamic_cast<const EntryInTheWay*>(&e) != nullptr;
        return static_cast<int>(entryRefused ? ExitClass::Refused : ExitClassOf(e));
    }
    return static_cast<int>(failed.value_or(ExitClass::Done));
}

}  // namespace sfxpack
