#include "tools/sfxpack/commands/inspect_command.h"
#include "tools/sfxpack/console/command_line.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "package/cp437.h"
#include "package/decompression_stream.h"
#include "package/dos_time.h"
#include "package/errors.h"
#include "package/package_inflation.h"
#include "package/sfx_header.h"
#include "package/text.h"
#include "tools/sfxpack/commands/inspect_report.h"
#include "tools/sfxpack/commands/progress_bar.h"
#include "tools/sfxpack/console/error_line.h"
#include "tools/sfxpack/console/exit_class.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/files/native_file_system.h"
#include "tools/sfxpack/pe/version_block.h"
#include "tools/sfxpack/packing/pe_package_source.h"
#include "tools/sfxpack/files/temp_file.h"
#include "tools/sfxpack/console/terminal.h"
#include "tools/sfxpack/packing/zip_check.h"

namespace sfxpack {
namespace {

// The inflation's progress in inflated bytes, against the header's Size
// when it gives one.
class BarProgress final : public sfx::ProgressDisplay {
public:
    BarProgress(bool enabled, const char* label) : enabled_(enabled), label_(label) {}
    // The bar starts to exist here, so positions reported before this call are dropped. A maximum
    // of zero or below goes in as 0, since a negative one would wrap to a huge unsigned total.
    void setMaximum(std::int64_t maximum) override {
        bar_.emplace(enabled_, label_, maximum > 0 ? static_cast<std::uint64_t>(maximum) : 0);
    }
    void setPosition(std::int64_t position) override {
        // Positions are absolute but the bar takes steps: after 100, a report of 250 advances it
        // by 150. A position behind the last one is ignored, as the difference would wrap when
        // cast to unsigned.
        if (!bar_ || position < shown_) return;
        bar_->advance(static_cast<std::uint64_t>(position - shown_));
        shown_ = position;
    }
    void finish() {
        if (bar_) bar_->finish();
    }

private:
    bool enabled_;
    const char* label_;
    std::optional<ProgressBar> bar_;
    std::int64_t shown_ = 0;
};

// The search stands outside the try, so an error it raises ends the inspection. A block that is
// found but cannot be read fills only versionError, because ReadVersionBlock runs before either
// version is assigned.
void readVersions(PePackageSource& source, InspectReport& r) {
    const auto block = FindVersionBlock(source.tree(), source.file());
    if (!block) return;
    try {
        const VersionBlock v = ReadVersionBlock(*block);
        r.fileVersion = InspectedVersion{v.fileVersion.text(), v.fileVersionText};
        r.productVersion = InspectedVersion{v.productVersion.text(), v.productVersionText};
    } catch (const sfx::Error& e) {
        r.versionError = e.what();
    }
}

std::optional<InspectedResource> resourceOf(const PePackageSource& source, const char16_t* name) {
    const ResourceLanguage* r = source.resource(name);
    if (!r) return std::nullopt;
    return InspectedResource{r->data.size, r->language};
}

}  // namespace

std::string EntryTimeText(const sfx::ZipEntry& e) {
    const sfx::LocalTime v = sfx::DecodeDosDateTimeFields({e.dosDate, e.dosTime});
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", v.year, v.month, v.day, v.hour, v.minute,
                  v.second);
    return text;
}

InspectReport InspectInstaller(const std::filesystem::path& path, bool progress) {
    InspectReport r;
    PePackageSource source(path);
    r.file = Utf8Of(path);
    r.bytes = source.file().size();
    readVersions(source, r);
    r.headerResource = resourceOf(source, sfx::kHeaderResourceName);
    r.dataResource = resourceOf(source, sfx::kDataResourceName);
    if (const char* missing = sfx::MissingPackageMessage(source)) {
        r.failure = std::string(r.dataResource ? "there is no whole SFXREC header" : "there is no SFXDATA resource") +
                    "; the installer shows \"" + missing + "\" and stops";
        return r;
    }
    r.hasPackage = true;

    const sfx::TSfxHeader header = sfx::ReadPackageHeader(source);
    r.headerSize = header.Size;
    r.headerName = sfx::utf16ToUtf8(sfx::SfxHeaderName(header));

    auto data = source.openResource(sfx::kDataResourceName);
    data->read(r.zlibHeader.data(), r.zlibHeader.size());
    data->seek(0, sfx::SeekOrigin::Begin);

    // The installer's own inflation, into a temporary file (never into
    // memory as a whole). As in the installer, an error here is shown and
    // the archive checks still judge what it left behind.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path();
    TempFile archive(scratch, "the inflated archive in " + Utf8Of(scratch));
    {
        BarProgress bar(progress, "inflating");
        try {
            r.inflated = sfx::InflateInto(archive.stream(), *data, header.Size, bar);
        } catch (const FileError&) {
            throw;  // this machine's fault, not the installer's
        } catch (const sfx::Error& e) {
            r.inflationError = e.what();
        }
        bar.finish();
    }
    archive.stream().close();
    const std::unique_ptr<sfx::FileSystem> files = MakeNativeFileSystem();
    const std::u16string archivePath = WindowsFormOf(archive.path());
    if (header.Size <= 0) r.notes.push_back("Size " + std::to_string(header.Size) + " makes the stub copy the whole stream");

    ZipCheckResult check;
    {
        ProgressBar bar(progress, "verifying", static_cast<std::uint64_t>(files->openRead(archivePath)->size()));
        check = CheckZipArchive(*files, archivePath, {sfx::Cp437Decoder(), [&](std::uint64_t n) { bar.advance(n); }});
        bar.finish();
    }
    r.entries = std::move(check.entries);
    r.warnings = std::move(check.refusals);
    r.problems = std::move(check.failures);
    // A stream that does not inflate cuts the archive short: what the
    // archive checks find then follows from the inflation's error.
    if (r.inflationError)
        r.failure = "the package stream does not inflate (" + *r.inflationError + "); the installer shows \"" +
                    *r.inflationError + "\"";
    else if (!r.problems.empty())
        r.failure = r.problems.front();
    return r;
}

int RunInspect(const std::filesystem::path& path, const InspectOptions& options) {
    const bool progress = !options.quiet && StderrIsTerminal();
    if (!options.json) {
        const InspectReport report = InspectInstaller(path, progress);
        if (!options.quiet) PrintInspectText(report);
        PrintInspectVerdict(report);
        return report.failure ? 1 : 0;
    }
    // A pipeline reads one object whatever happens, and the log still gets
    // the error.
    InspectReport report;
    try {
        report = InspectInstaller(path, progress);
    } catch (const std::exception& e) {
        report = InspectReport{};
        report.file = Utf8Of(path);
        report.error = MessageOf(e);
        report.errorClass = ExitClassOf(e);
        PrintErrorLine(*report.error);
    }
    PrintInspectJson(report);
    if (report.error) return static_cast<int>(report.errorClass);
    return report.failure ? 1 : 0;
}

}  // namespace sfxpack
