#include "tools/sfxpack/commands/pack_command.h"
#include "tools/sfxpack/console/command_line.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "package/cp437.h"
#include "package/memory_stream.h"
#include "package/number_text.h"
#include "package/product_images.h"
#include "package/sfx_header.h"
#include "package/text.h"
#include "package/zip_writer.h"
#include "tools/sfxpack/commands/pack_json.h"
#include "tools/sfxpack/commands/progress_bar.h"
#include "tools/sfxpack/commands/progress_log.h"
#include "tools/sfxpack/packing/background_zip_check.h"
#include "tools/sfxpack/payload/entry_glob.h"
#include "tools/sfxpack/payload/entry_names.h"
#include "tools/sfxpack/console/error_line.h"
#include "tools/sfxpack/console/exit_class.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/files/file_stream.h"
#include "tools/sfxpack/packing/installed_stub.h"
#include "tools/sfxpack/files/native_file_system.h"
#include "tools/sfxpack/packing/package_compressor.h"
#include "tools/sfxpack/payload/payload_folder.h"
#include "tools/sfxpack/pe/pe_image.h"
#include "tools/sfxpack/pe/pe_writer.h"
#include "tools/sfxpack/files/output_kind.h"
#include "tools/sfxpack/files/removed_on_stop.h"
#include "tools/sfxpack/files/resolved_path.h"
#include "tools/sfxpack/files/safe_write.h"
#include "tools/sfxpack/files/same_file.h"
#include "tools/sfxpack/packing/sha256.h"
#include "tools/sfxpack/files/temp_file.h"
#include "tools/sfxpack/files/temp_stream.h"
#include "tools/sfxpack/console/terminal.h"
#include "tools/sfxpack/console/usage_error.h"
#include "tools/sfxpack/packing/zip_check.h"

namespace sfxpack {
namespace fs = std::filesystem;
namespace {

// 8 << 20 is 8,388,608 bytes; an entry of exactly this size still stays in memory.
constexpr std::uint64_t kInMemoryScratch = 8 << 20;

// What makes an installer that does nothing useful: packed with a warning,
// refused with --strict.
void warnAboutPayload(const PackOptions& o, PackReport& report, const std::vector<std::string>& names,
                      std::size_t files) {
    std::string text;
    if (files == 0)
        text = "the payload holds no files; the installer will unpack nothing";
    else if (!HasInnerSetup(names))
        text = "no \"" + sfx::utf16ToUtf8(sfx::kInnerSetupName) +
               "\" at the root of the package; the installer will unpack but find no setup to start";
    else
        return;
    if (o.strict) throw sfx::Error(text + " (refused with --strict)");
    report.warnings.push_back(text);
    std::fprintf(stderr, "sfxpack: warning: %s\n", text.c_str());
}

// Lines of refusals as one error: a single one as it is, several each on
// a line of its own and then their count with the way out for them all.
[[noreturn]] void refuseAll(const std::vector<std::string>& refused, const std::string& wayOut) {
    if (refused.size() == 1) throw sfx::Error(refused[0]);
    std::string text;
    for (const std::string& line : refused) text += line + "\n";
    throw sfx::Error(text + sfx::GroupedDecimal(refused.size()) + " refusals; " + wayOut);
}

// Every refused name is told, each on a line of its own, after what the
// walk refused (`refused`, each line with its own way out), so that one run
// shows all there is to mend.
void checkNames(const std::vector<std::string>& names, std::vector<std::string> refused) {
    const bool walkRefused = !refused.empty();
    std::string wayOut = "rename it in the payload";
    for (const std::string& name : names)
        if (auto why = CheckEntryName(name))
            refused.push_back("refused name \"" + ShownOnOneLine(name) + "\": " + *why);
    for (const auto& [first, second] : FindNameClashes(names)) {
        refused.push_back("refused names \"" + ShownOnOneLine(first) + "\" and \"" + ShownOnOneLine(second) +
                          "\": they differ only in letter case (or a file stands where a folder is), "
                          "and the installer looks names up without regard to case");
        wayOut = "rename one of them";
    }
    if (refused.empty()) return;
    if (refused.size() == 1 && !walkRefused) throw sfx::Error(refused[0] + "; " + wayOut);
    refuseAll(refused, walkRefused ? "mend these entries in the payload" : "rename these entries in the payload");
}

std::unique_ptr<FileStream> openStub(const fs::path& path) {
    std::error_code error;
    if (fs::is_directory(path, error))
        throw sfx::Error("the stub " + Utf8Of(path) + " is a folder; give --stub the compiled stub (sfxstub.exe)");
    try {
        return FileStream::openRead(path);
    } catch (const FileError& e) {
        throw FileError(FileError("open the stub", Utf8Of(path), e),
                        "give --stub the compiled stub (sfxstub.exe), or leave --stub out to take the one "
                        "installed with sfxpack");
    }
}

// The stub's own faults name it: the reader only says "the stub".
template <typename Read>
auto readStub(const fs::path& path, Read read) {
    try {
        return read();
    } catch (const sfx::Error& e) {
        throw sfx::Error(WithWayOut(Utf8Of(path) + ": " + e.what(), "give --stub the compiled stub (sfxstub.exe)"));
    }
}

// A packed installer as the stub would keep its old package beside the new
// one and its old version stamp; the packer's own section (appended after
// a stub's resource section) stays even when the resources are gone.
void refuseCarriedPackage(const fs::path& path, const PeImage& image, const ResourceTree& tree) {
    // One of the two resources is enough to refuse the stub.
    const bool resources = tree.find(sfx::kRtRcData, sfx::kHeaderResourceName) ||
                           tree.find(sfx::kRtRcData, sfx::kDataResourceName);
    const bool section = std::any_of(image.sections.begin(), image.sections.end(),
                                     [](const PeSection& s) { return s.name == kAppendedResourceSectionName; });
    if (!resources && !section) return;
    const auto installed = FindInstalledStub();
    // The installed stub is suggested only if it is another file than the one just refused;
    // otherwise the advice would lead back to the same error.
    const std::string instead = installed && !IsSameFile(*installed, path)
                                    ? "the installed " + Utf8Of(*installed)
                                    : std::string("the sfxstub.exe of the build or of the sfxpack package");
    throw sfx::Error("the stub " + Utf8Of(path) +
                     " already carries a package (it is an installer the packer wrote); pack the stub as it was "
                     "built, such as " + instead);
}

// The installer replaces the output only at the very end; whatever would
// make that last step fail or destroy something is refused up front.
// Returns the output's folder.
fs::path checkOutput(const PackOptions& o) {
    const std::string output = Utf8Of(o.output);
    if (o.output.empty()) throw sfx::Error("the output is empty; give -o the installer's file name, such as Setup.exe");
    std::error_code error;
    if (fs::is_directory(o.output, error)) {
        // A name in the payload would be refused in turn: beside it, then.
        fs::path suggested = o.output / "Setup.exe";
        if (o.folder && LiesWithin(*o.folder, o.output)) {
            fs::path payload = o.folder->lexically_normal();
            if (!payload.has_filename()) payload = payload.parent_path();
            if (payload.filename() == "." || payload.filename() == "..")
                payload = fs::absolute(payload).lexically_normal().parent_path();
            suggested = payload.parent_path() / "Setup.exe";
        }
        throw sfx::Error("the output " + output + " is a folder; give -o the installer's file name, such as " +
                         Utf8Of(suggested));
    }
    if (const auto kind = NotARegularFile(o.output))
        throw sfx::Error("the output " + output + " is " + *kind +
                         ", which packing would replace; give -o a regular file" +
                         (kind->ends_with("link") ? ", or the link's target itself" : ""));
    const fs::path outFolder = fs::absolute(o.output).parent_path();
    if (!fs::is_directory(outFolder, error))
        throw sfx::Error("the output's folder " + Utf8Of(o.output.parent_path()) + " does not exist; create it first");
    if (IsSameFile(o.output, o.stub))
        throw sfx::Error("the output " + output + " is the stub " + Utf8Of(o.stub) +
                         " itself, which packing would overwrite; give -o another file");
    return outFolder;
}

std::unique_ptr<TempFile> makeTemporary(const fs::path& outFolder, const std::string& shownOutput) {
    try {
        return std::make_unique<TempFile>(outFolder, shownOutput);
    } catch (const FileError& e) {
        throw FileError(e, "write the installer into a folder this user can write to");
    }
}

// The installer and the temporary files next to it must not become part of
// the payload they are made from.
void refuseOutputInside(const fs::path& payload, const fs::path& outFolder) {
    if (LiesWithin(payload, outFolder))
        throw sfx::Error("the output lies inside the payload folder " + Utf8Of(payload) +
                         ", and would be packed into the next installer; write it somewhere else");
}

std::unique_ptr<FileStream> openPayloadFile(const PayloadEntry& e) {
    try {
        return FileStream::openRead(e.source);
    } catch (const FileError& error) {
        std::error_code ignored;
        // Listed a moment ago and gone now: something is changing the folder.
        const bool gone = !fs::exists(fs::symlink_status(e.source, ignored));
        throw FileError(FileError("read", Utf8Of(e.source), error),
                        gone ? "it went away while the payload was packed; pack a copy that no program writes to"
                             : "make it readable for this user, or move it out of the payload folder");
    }
}

// Opens a payload file, or tells in `unreadable` why this user may not
// (null then), so that one run names every such file.
std::unique_ptr<FileStream> openPayloadFile(const PayloadEntry& e, std::vector<std::string>& unreadable) {
    try {
        return openPayloadFile(e);
    } catch (const FileError& error) {
        if (ExitClassOf(error) != ExitClass::Refused) throw;
        unreadable.push_back(error.what());
        return nullptr;
    }
}

void refuseUnreadable(const std::vector<std::string>& unreadable) {
    if (!unreadable.empty())
        refuseAll(unreadable, "make these files readable for this user, or move them out of the payload folder");
}

// A pattern that leaves out nothing is most likely misspelt, and what it
// was to keep out ships.
void warnAboutExcludes(const PackOptions& o, PackReport& report, std::vector<std::string>& refused) {
    for (const ExcludeCount& c : report.excludes) {
        if (c.leftOut != 0) continue;
        const std::string text = "--exclude \"" + ShownOnOneLine(c.pattern) + "\" matched nothing in " +
                                 Utf8Of(*o.folder) + "; mend the pattern or drop it";
        if (o.strict) {
            refused.push_back(text + " (refused with --strict)");
        } else {
            report.warnings.push_back(text);
            std::fprintf(stderr, "sfxpack: warning: %s\n", text.c_str());
        }
    }
}

// The folder's entries as they will be packed, every rule checked.
std::vector<PayloadEntry> collectFolder(const PackOptions& o, PackReport& report) {
    std::vector<EntryGlob> excludes;
    report.excludes.clear();
    for (const std::string& pattern : o.excludes) {
        excludes.emplace_back(pattern);
        report.excludes.push_back({pattern, 0});
    }
    // Every pattern that matches is credited, so that one made redundant by
    // another is not told as matching nothing.
    const auto excluded = [&](std::string_view name, bool folder) {
        bool any = false;
        for (std::size_t i = 0; i < excludes.size(); ++i)
            if (excludes[i].matches(name, folder)) {
                ++report.excludes[i].leftOut;
                any = true;
            }
        return any;
    };
    std::vector<std::string> refused;
    const std::vector<PayloadEntry> entries =
        CollectPayloadFolder(*o.folder, o.sourceDateEpoch, excludes.empty() ? LeaveOut{} : LeaveOut(excluded),
                             &report.leftOut, &refused);
    std::vector<std::string> names;
    std::uint64_t total = 0;
    std::size_t files = 0;
    for (const PayloadEntry& e : entries) {
        names.push_back(e.name);
        total += e.size;
        if (!e.folder) ++files;
    }
    report.entries = entries.size();
    report.payloadBytes = total;
    if (entries.size() > sfx::zip::kMaxEntryCount)
        throw sfx::Error("the payload folder " + Utf8Of(*o.folder) + " has " + sfx::GroupedDecimal(entries.size()) +
                         " entries (files and folders); a package holds at most " +
                         sfx::GroupedDecimal(sfx::zip::kMaxEntryCount) +
                         ": split the payload, or pack its many small files into an archive of their own");
    if (total > sfx::zip::kMaxArchiveSize)
        throw sfx::Error("the folder's files hold " + sfx::GroupedDecimal(total) + " bytes; a package must stay below " +
                         std::to_string(sfx::zip::kArchiveSizeLimitGiB) + " GiB (" +
                         sfx::GroupedDecimal(sfx::zip::kArchiveSizeLimit) + " bytes)");
    warnAboutExcludes(o, report, refused);
    checkNames(names, std::move(refused));
    warnAboutPayload(o, report, names, files);
    return entries;
}

// Writes the archive of a folder into the compressor.
void writeFolderArchive(const PackOptions& o, const std::vector<PayloadEntry>& entries, std::uint64_t total,
                        const fs::path& scratchFolder, PackageCompressor& sink, PackReport& report) {
    ProgressBar bar(!o.quiet && StderrIsTerminal(), "packing", total);
    ProgressLog log(!o.quiet && !StderrIsTerminal(), "packed", total);
    // Deflated entries are compressed aside first; small ones in memory, so
    // that thousands of small files do not each cost a temporary file.
    const auto scratch = [&](std::uint64_t size) -> std::unique_ptr<sfx::Stream> {
        if (size <= kInMemoryScratch) return std::make_unique<sfx::MemoryStream>();
        return std::make_unique<TempStream>(scratchFolder, "scratch space beside " + Utf8Of(o.output));
    };
    sfx::ZipWriter writer(sink, scratch, [&](std::uint64_t n) {
        bar.advance(n);
        log.advance(n);
    });
    const sfx::ZipMethod method = o.deflateEntries ? sfx::ZipMethod::Deflated : sfx::ZipMethod::Stored;
    // Once a file could not be opened the run is lost, but the rest are
    // still opened, so that the error names every one.
    std::vector<std::string> unreadable;
    for (const PayloadEntry& e : entries) {
        if (e.folder) {
            if (unreadable.empty()) writer.addFolder(e.name, e.time);
        } else {
            const std::unique_ptr<FileStream> file = openPayloadFile(e, unreadable);
            if (!file || !unreadable.empty()) continue;
            try {
                writer.addFile(e.name, e.time, *file, method);
            } catch (const sfx::ZipEntryChangedError&) {
                throw sfx::Error(Utf8Of(e.source) +
                                 " grew or shrank while it was packed; pack a copy that no program writes to");
            }
        }
        if (unreadable.empty())
            report.packed.push_back({e.name, e.folder, e.size, writer.entryCrc(report.packed.size())});
    }
    refuseUnreadable(unreadable);
    writer.finish();
    bar.finish();
    log.finish();
}

// The summary's count of what --exclude left out, pattern by pattern.
std::string leftOutText(const PackOptions& o, const PackReport& report) {
    if (o.excludes.empty()) return {};
    std::string text = " (" + sfx::GroupedDecimal(report.leftOut) + " left out by --exclude";
    if (report.excludes.size() > 1) {
        const char* separator = ": ";
        for (const ExcludeCount& c : report.excludes) {
            text += separator + sfx::GroupedDecimal(c.leftOut) + " by \"" + ShownOnOneLine(c.pattern) + "\"";
            separator = ", ";
        }
    }
    return text + ")";
}

// Opens a given archive, refusing a folder or an unreadable file.
std::unique_ptr<FileStream> openGivenArchive(const PackOptions& o) {
    const std::string shown = Utf8Of(*o.archive);
    std::error_code error;
    if (fs::is_directory(*o.archive, error))
        throw sfx::Error("the archive " + shown + " is a folder; give a folder with --dir, an archive with --zip");
    try {
        return FileStream::openRead(*o.archive);
    } catch (const FileError& e) {
        throw FileError(FileError("open the archive", shown, e), "give --zip an archive this user can read");
    }
}

// The verdict of the archive check: refused, or its entries told.
void acceptCheckedArchive(const PackOptions& o, const ZipCheckResult& check, PackReport& report) {
    if (!check.failures.empty() || !check.refusals.empty()) {
        const std::string shown = Utf8Of(*o.archive);
        std::vector<std::string> lines;
        for (const auto* list : {&check.failures, &check.refusals})
            for (const std::string& p : *list)
                lines.push_back("the archive " + shown + " is not a valid package archive: " + p);
        const char* wayOut = "make the archive again, or pack the folder with --dir";
        if (lines.size() == 1) throw sfx::Error(WithWayOut(lines[0], wayOut));
        refuseAll(lines, wayOut);
    }
    std::vector<std::string> names;
    std::size_t fileCount = 0;
    report.payloadBytes = 0;
    for (const CheckedEntry& e : check.entries) {
        names.push_back(e.outputName.value_or(e.name));
        if (!e.name.ends_with('/')) ++fileCount;
        report.payloadBytes += e.entry.size;
        report.packed.push_back({e.name, e.name.ends_with('/'), e.entry.size, e.entry.crc});
    }
    report.entries = check.entries.size();
    warnAboutPayload(o, report, names, fileCount);
}

// Checks a given archive as the installer would read it, before anything
// else (the dry run).
void checkGivenArchive(const PackOptions& o, FileStream& archive, PackReport& report) {
    const std::unique_ptr<sfx::FileSystem> files = MakeNativeFileSystem();
    const std::u16string path = WindowsFormOf(fs::absolute(*o.archive));
    ProgressBar bar(!o.quiet && StderrIsTerminal(), "checking", static_cast<std::uint64_t>(archive.size()));
    const ZipCheckResult check =
        CheckZipArchive(*files, path, {sfx::Cp437Decoder(), [&](std::uint64_t n) { bar.advance(n); }, nullptr});
    bar.finish();
    acceptCheckedArchive(o, check, report);
}

// Copies the archive byte for byte into the compressor, while `check`
// judges it; gives up as soon as the check has found it wanting.
void writeGivenArchive(const PackOptions& o, FileStream& archive, PackageCompressor& sink,
                       const BackgroundZipCheck& check) {
    archive.seek(0, sfx::SeekOrigin::Begin);
    const auto size = static_cast<std::uint64_t>(archive.size());
    ProgressBar bar(!o.quiet && StderrIsTerminal(), "compressing", size);
    ProgressLog log(!o.quiet && !StderrIsTerminal(), "packed", size);
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        if (check.failed()) return;
        const std::size_t got = archive.read(buffer.data(), buffer.size());
        if (got == 0) break;
        sink.writeExact(buffer.data(), got);
        bar.advance(got);
        log.advance(got);
    }
    bar.finish();
    log.finish();
}

// The package header and the package itself, the latter written through
// the image writer.
void putPackageResources(ResourceTree& tree, std::uint64_t archiveSize, const std::u16string& name,
                         std::uint64_t compressedSize) {
    const sfx::SfxHeaderBytes header =
        sfx::EncodeSfxHeader(sfx::MakeSfxHeader(static_cast<std::int32_t>(archiveSize), name));
    ResourceData headerData;
    headerData.size = header.size();
    headerData.bytes.assign(header.begin(), header.end());
    tree.put(sfx::kRtRcData, sfx::kHeaderResourceName, sfx::kPackageLanguage, std::move(headerData));
    ResourceData packageData;
    packageData.size = compressedSize;
    packageData.streamed = true;
    tree.put(sfx::kRtRcData, sfx::kDataResourceName, sfx::kPackageLanguage, std::move(packageData));
}

// The versions the installer will carry: those given, else the stub's own.
void reportVersions(const PackOptions& o, const ResourceTree& tree, FileStream& stub, PackReport& report) {
    report.fileVersion = o.fileVersion;
    report.productVersion = o.productVersion;
    if (o.fileVersion && o.productVersion) return;
    const auto block = FindVersionBlock(tree, stub);
    if (!block) return;
    const VersionBlock built = ReadVersionBlock(*block);
    if (!report.fileVersion) report.fileVersion = built.fileVersion;
    if (!report.productVersion) report.productVersion = built.productVersion;
}

// A path in a depfile, which make and ninja read with make's quoting.
std::string depfilePath(const fs::path& path) {
    std::string out;
    const std::u8string text = fs::absolute(path).lexically_normal().generic_u8string();
    for (const char c : std::string(text.begin(), text.end())) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// The folders are listed too: a file added to one changes the folder's
// time, and that is how a build tool notices a new file.
void writeDepfile(const PackOptions& o, const std::vector<PayloadEntry>& entries) {
    std::string text = depfilePath(o.output) + ":";
    const auto add = [&](const fs::path& p) { text += " \\\n  " + depfilePath(p); };
    add(o.stub);
    if (o.archive) add(*o.archive);
    if (o.folder) add(*o.folder);
    for (const PayloadEntry& e : entries) add(e.source);
    text += "\n";
    WriteFileSafely(*o.depfile, "the depfile", text);
}

bool writesOutput(const std::string& action) {
    return action.starts_with("write") || action.starts_with("seek");
}

void runPack(const PackOptions& o, PackReport& report) {
    if (o.folder && o.folder->empty())
        throw sfx::Error("--dir names no folder (it is empty); give --dir the folder to pack");
    if (o.name.size() > kMaxPackageNameUnits)
        throw UsageError("--name is longer than " + std::to_string(kMaxPackageNameUnits) + " UTF-16 units");

    // Everything about the stub and the output is checked before the
    // payload is touched and before anything is written.
    const std::unique_ptr<FileStream> stub = openStub(o.stub);
    const fs::path outFolder = checkOutput(o);
    const PeImage image = readStub(o.stub, [&] { return PeImage::read(*stub); });
    ResourceTree tree = readStub(o.stub, [&] {
        PlanResourcePlacement(image);
        return ResourceTree::read(image, *stub);
    });
    refuseCarriedPackage(o.stub, image, tree);
    readStub(o.stub, [&] {
        reportVersions(o, tree, *stub, report);
        StampVersions(tree, *stub, o.fileVersion, o.productVersion);
        return 0;
    });

    if (o.folder) refuseOutputInside(*o.folder, outFolder);
    // A folder is judged in full before anything is written, and a dry run
    // ends right there: it checks with the very code that packs.
    std::vector<PayloadEntry> entries;
    std::unique_ptr<FileStream> archive;
    if (o.folder) entries = collectFolder(o, report);
    else archive = openGivenArchive(o);
    if (o.dryRun) {
        if (archive) checkGivenArchive(o, *archive, report);
        // What pack would open, opened, so that an unreadable file shows now.
        std::vector<std::string> unreadable;
        for (const PayloadEntry& e : entries)
            if (!e.folder) openPayloadFile(e, unreadable);
        refuseUnreadable(unreadable);
        report.packed.clear();
        // And the output's folder, with the very file pack starts with: a
        // folder this user cannot write to fails here as it would there.
        makeTemporary(outFolder, Utf8Of(o.output));
        if (!o.quiet)
            std::fprintf(stderr, "sfxpack: dry run: %s entries, %s bytes%s; nothing written\n",
                         sfx::GroupedDecimal(report.entries).c_str(), sfx::GroupedDecimal(report.payloadBytes).c_str(),
                         leftOutText(o, report).c_str());
        return;
    }

    // A given archive is judged while it is compressed; the installer is
    // put in place only once the verdict is in.
    const std::unique_ptr<sfx::FileSystem> files = MakeNativeFileSystem();
    const std::u16string archivePath = archive ? WindowsFormOf(fs::absolute(*o.archive)) : std::u16string();
    std::optional<BackgroundZipCheck> check;
    if (archive) check.emplace(*files, archivePath, sfx::Cp437Decoder());

    // The package goes straight into its place in the installer; the
    // header and the sizes are written over once they are known.
    putPackageResources(tree, 0, o.name, 0);
    const std::string shownOutput = Utf8Of(o.output);
    const std::unique_ptr<TempFile> installer = makeTemporary(outFolder, shownOutput);
    PackedImageWriter writer(image, *stub, tree, installer->stream());
    PackageCompressor sink(writer.leaf(), o.jobs, o.engine);
    if (o.folder) writeFolderArchive(o, entries, report.payloadBytes, outFolder, sink, report);
    else writeGivenArchive(o, *archive, sink, *check);
    if (check) acceptCheckedArchive(o, check->result(), report);
    sink.finish();
    const std::uint64_t archiveSize = sink.archiveBytes();
    if (archiveSize > sfx::zip::kMaxArchiveSize) throw sfx::Error(ArchiveTooLargeText());
    putPackageResources(tree, archiveSize, o.name, sink.compressedBytes());
    writer.finish(tree);
    MarkExecutable(installer->stream().file());
    // Told only once the installer is in place, so that a failed run shows
    // no size or digest of a file that is not there.
    const auto installerBytes = static_cast<std::uint64_t>(installer->stream().size());
    const std::optional<std::string> digest =
        o.digest || o.manifest ? std::optional<std::string>(Sha256Of(installer->stream())) : std::nullopt;
    // From the moment it is in place the run is done: a stop neither removes
    // it nor ends the run before its report.
    HoldStops();
    installer->commit(o.output);
    report.installerBytes = installerBytes;
    report.sha256 = digest;
    if (o.manifest) WritePackManifest(o, report);
    if (o.depfile) writeDepfile(o, entries);
    if (!o.quiet)
        std::fprintf(stderr, "sfxpack: %s: %s entries%s, archive %s bytes, compressed %s bytes (%s %s), stub %s\n",
                     shownOutput.c_str(), sfx::GroupedDecimal(report.entries).c_str(), leftOutText(o, report).c_str(),
                     sfx::GroupedDecimal(archiveSize).c_str(), sfx::GroupedDecimal(sink.compressedBytes()).c_str(),
                     EngineName(o.engine).c_str(), EngineVersion(o.engine).c_str(), Utf8Of(o.stub).c_str());
}

}  // namespace

void RunPack(const PackOptions& o, PackReport& report) {
    // What fails to be written fails for want of room or of a working
    // disk, wherever it happens: the way out is the same.
    try {
        runPack(o, report);
    } catch (const FileError& e) {
        if (!writesOutput(e.action()) || std::string_view(e.what()).find("; ") != std::string_view::npos) throw;
        throw FileError(e, "make room beside the output (packing needs about the installer's size there), "
                           "or write it to another disk");
    }
}

}  // namespace sfxpack
