#include "tools/sfxpack/payload/payload_folder.h"
#include "tools/sfxpack/console/command_line.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "package/errors.h"
#include "tools/sfxpack/console/exit_class.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/payload/file_facts.h"
#include "tools/sfxpack/files/resolved_path.h"

namespace sfxpack {
namespace fs = std::filesystem;

sfx::DosDateTime DosTimeOf(std::int64_t unixSeconds, bool asUtc) {
    // Beyond what the DOS range needs, clamp before the C library sees it.
    constexpr std::int64_t k1970 = 0;
    constexpr std::int64_t k2200 = 7258118400;
    const std::time_t t = static_cast<std::time_t>(std::clamp(unixSeconds, k1970, k2200));
    std::tm parts{};
#ifdef _WIN32
    const bool ok = (asUtc ? gmtime_s(&parts, &t) : localtime_s(&parts, &t)) == 0;
#else
    const bool ok = (asUtc ? gmtime_r(&t, &parts) : localtime_r(&t, &parts)) != nullptr;
#endif
    if (!ok) return sfx::EncodeDosDateTime({1980, 1, 1, 0, 0, 0});
    return sfx::EncodeDosDateTime({parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                                   parts.tm_min, parts.tm_sec});
}

namespace {

std::string utf8Of(const fs::path& p) {
    const std::u8string s = p.generic_u8string();
    return std::string(s.begin(), s.end());
}

constexpr char kFixReadable[] = "make it readable for this user, or move it out of the payload folder";

// `what` is "the folder " or empty.
FileError unreadable(const char* what, const fs::path& path, const std::error_code& error) {
    return FileError(FileError("read", what + Utf8Of(path), error), kFixReadable);
}

// A link is followed only to a file inside the payload: the package must
// hold what the folder holds, not whatever a link reaches on this machine.
// Why a link cannot be packed, if it cannot.
std::optional<std::string> linkRefusal(const fs::directory_entry& item, const fs::path& resolvedRoot) {
    const auto target = FinalPath(item.path());
    if (!target) {
        std::error_code error;
        const fs::path written = fs::read_symlink(item.path(), error);
        return "the link " + Utf8Of(item.path()) + " leads to " +
               (error ? std::string("nothing that exists") : Utf8Of(written) + ", which does not exist") +
               "; remove the link or make it lead to a file in the payload folder";
    }
    std::error_code error;
    const bool toFolder = fs::is_directory(*target, error);
    if (!LiesWithin(resolvedRoot, *target))
        return "the link " + Utf8Of(item.path()) + " leads to " + (toFolder ? "the folder " : "") + Utf8Of(*target) +
               ", outside the payload folder; copy that " + (toFolder ? "folder" : "file") +
               " into the payload folder instead of linking to it";
    if (toFolder)
        return "the link " + Utf8Of(item.path()) + " leads to the folder " + Utf8Of(*target) +
               "; a package holds no links to folders (one could pack a folder twice, or loop), so remove "
               "the link or put the folder itself in its place";
    return std::nullopt;
}

}  // namespace

std::vector<PayloadEntry> CollectPayloadFolder(const fs::path& root, std::optional<std::int64_t> fixedTime,
                                               const LeaveOut& leaveOut, std::size_t* leftOut,
                                               std::vector<std::string>* refused) {
    std::error_code error;
    const fs::file_status rootStatus = fs::status(root, error);
    if (!fs::exists(rootStatus))
        throw sfx::Error("the payload folder " + Utf8Of(root) + " does not exist; give --dir the folder to pack");
    if (!fs::is_directory(rootStatus))
        throw sfx::Error("the payload " + Utf8Of(root) + " is not a folder; give --dir a folder, or --zip an archive");
    const fs::path resolvedRoot = fs::canonical(root, error);
    if (error) throw unreadable("the folder ", root, error);

    // Folder by folder rather than with the recursive iterator: a folder
    // that cannot be read must stop the run with its own name, and that
    // iterator ends its walk on such an error before the loop sees it.
    std::vector<PayloadEntry> entries;
    std::vector<fs::path> pending{root};
    // What this user may not read is the payload's fault and told with the
    // rest; anything else the system fails at stops the walk.
    const auto tell = [&](const FileError& e) {
        if (!refused || ExitClassOf(e) != ExitClass::Refused) throw e;
        refused->push_back(e.what());
    };
    while (!pending.empty()) {
        const fs::path folder = std::move(pending.back());
        pending.pop_back();
        fs::directory_iterator it(folder, error);
        if (error) {
            tell(unreadable("the folder ", folder, error));
            continue;
        }
        for (const fs::directory_iterator end; it != end;) {
            const fs::directory_entry& item = *it;
            PayloadEntry entry;
            entry.source = item.path();
            // The iterator's paths start with `root` as given, so the name is a
            // matter of text: fs::relative would resolve both paths on disk,
            // which costs a dozen system calls per file before packing starts.
            entry.name = utf8Of(item.path().lexically_relative(root));
            // Left out before anything is asked of it: an excluded folder is
            // not walked, so nothing in it can stop the run.
            if (leaveOut && leaveOut(entry.name, item.is_directory(error))) {
                if (leftOut) ++*leftOut;
                it.increment(error);
                if (error) throw unreadable("the folder ", folder, error);
                continue;
            }
            // What the payload itself gets wrong is gathered, so that one run
            // names all there is to mend; what keeps the walk from reading
            // ends it at once.
            std::optional<std::string> refusal;
            std::optional<FileError> failure;
            if (IsLinkEntry(item)) refusal = linkRefusal(item, resolvedRoot);
            if (!refusal) {
                // One question per entry: what it is, its size and its time.
                const FileFacts facts = FactsOf(item.path(), error);
                if (error) {
                    failure = unreadable("", item.path(), error);
                } else if (facts.kind == FileFacts::Kind::Folder) {
                    entry.folder = true;
                    entry.name += '/';
                    pending.push_back(item.path());
                } else if (facts.kind == FileFacts::Kind::File) {
                    entry.size = facts.size;
                } else {
                    refusal = Utf8Of(item.path()) +
                              " is neither a file nor a folder (a device, socket or pipe); move it out of the "
                              "payload folder";
                }
                if (!failure && !refusal)
                    entry.time = fixedTime ? DosTimeOf(*fixedTime, true) : DosTimeOf(facts.modified, false);
            }
            if (failure || refusal) {
                if (entry.folder) pending.pop_back();
                if (failure) tell(*failure);
                else if (!refused) throw sfx::Error(*refusal);
                else refused->push_back(std::move(*refusal));
                it.increment(error);
                if (error) throw unreadable("the folder ", folder, error);
                continue;
            }
            entries.push_back(std::move(entry));
            it.increment(error);
            if (error) throw unreadable("the folder ", folder, error);
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const PayloadEntry& a, const PayloadEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace sfxpack
