#include "tools/sfxpack/files/made_items.h"

#include <windows.h>

#include <io.h>

#include <cstdint>
#include <vector>

#include "package/errors.h"
#include "package/text.h"
#include "system/final_path.h"
#include "system/system_error_text.h"
#include "system/unique_handle.h"
#include "system/win32_file_stream.h"

namespace sfxpack {
namespace {

using sfx::UniqueHandle;

struct Identity {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const Identity&) const = default;
};

struct Facts {
    Identity identity;
    DWORD attributes = 0;
};

bool factsOf(HANDLE handle, Facts& facts) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return false;
    facts.identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    facts.attributes = info.dwFileAttributes;
    return true;
}

constexpr DWORD kOwnLevel = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

// The name itself, a link or junction as the link, to be deleted through
// the handle.
UniqueHandle openForRemoval(const std::wstring& path, DWORD sharing) {
    return UniqueHandle(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, sharing,
                                    nullptr, OPEN_EXISTING, kOwnLevel, nullptr));
}

void deleteThrough(HANDLE handle, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        FILE_BASIC_INFO basic{};
        if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
            basic.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
            if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
            SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic);
        }
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

bool isLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
bool isFolder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

struct Listed {
    std::wstring name;
    DWORD attributes;
};

// What the folder held as `folder` holds, listed through that handle.
std::vector<Listed> listingOf(HANDLE folder) {
    std::vector<Listed> names;
    std::vector<std::uint64_t> buffer(8192);
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    while (GetFileInformationByHandleEx(folder, FileFullDirectoryInfo, buffer.data(),
                                        static_cast<DWORD>(buffer.size() * sizeof buffer[0]))) {
        for (std::size_t at = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(bytes + at);
            const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(WCHAR));
            if (name != L"." && name != L"..") names.push_back({name, entry->FileAttributes});
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
        }
    }
    return names;
}

constexpr DWORD kRemovalAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;

// Empties the folder at `path`, held as `folder` without delete sharing
// (so that the name leads to it throughout). Every level below is held the
// same way while it is emptied; a link or junction is deleted as the link,
// never entered. One pass: the creation gate is closed, so nothing of the
// run's comes back.
void empty(HANDLE folder, const std::wstring& path) {
    for (const Listed& item : listingOf(folder)) {
        const std::wstring child = path + L"\\" + item.name;
        // A link as the listing shows it: Wine opens a Unix link to a
        // folder as the folder, whatever the flags say, so it is deleted by
        // its name, which takes the link itself.
        if (isLink(item.attributes)) {
            if (!isFolder(item.attributes) || !RemoveDirectoryW(child.c_str())) DeleteFileW(child.c_str());
            continue;
        }
        UniqueHandle held(CreateFileW(child.c_str(), kRemovalAccess | FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, kOwnLevel, nullptr));
        // Open elsewhere without read sharing, or with delete sharing only.
        if (!held) held = openForRemoval(child, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        Facts facts;
        if (!held || !factsOf(held.get(), facts)) continue;
        if (isFolder(facts.attributes) && !isLink(facts.attributes)) empty(held.get(), child);
        deleteThrough(held.get(), facts.attributes);
    }
}

// A file or a single folder, removed only while its name leads to it.
class MadeEntry final : public MadeItem {
public:
    MadeEntry(std::wstring path, const Identity& identity) : path_(std::move(path)), identity_(identity) {}
    void remove() noexcept override {
        const UniqueHandle held = openForRemoval(path_, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        Facts facts;
        if (!held || !factsOf(held.get(), facts) || !(facts.identity == identity_)) return;
        deleteThrough(held.get(), facts.attributes);
    }

private:
    std::wstring path_;
    Identity identity_;
};

// Held from its making without delete sharing: nobody renames it away or
// another folder into its name while the run lasts.
class MadeTree final : public MadeItem {
public:
    MadeTree(std::wstring path, UniqueHandle held) : path_(std::move(path)), held_(std::move(held)) {}
    void remove() noexcept override {
        if (!held_) return;
        empty(held_.get(), path_);
        deleteThrough(held_.get(), 0);
        held_ = UniqueHandle();
    }

private:
    std::wstring path_;
    UniqueHandle held_;
};

std::error_code lastError() { return {static_cast<int>(GetLastError()), std::system_category()}; }

std::wstring widePath(const std::u16string& path) { return std::wstring(path.begin(), path.end()); }

}  // namespace

std::unique_ptr<MadeItem> MadeFileItem(const std::filesystem::path& path, std::FILE* file) {
    Facts facts;
    factsOf(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), facts);
    return std::make_unique<MadeEntry>(path.wstring(), facts.identity);
}

std::unique_ptr<MadeItem> MakeFolderTree(const std::filesystem::path& parent, const std::filesystem::path& levels,
                                         std::error_code& error) {
    auto level = levels.begin();
    std::filesystem::path current = parent / *level;
    const std::wstring top = current.wstring();
    if (!CreateDirectoryW(top.c_str(), nullptr)) {
        error = lastError();
        return nullptr;
    }
    UniqueHandle held(CreateFileW(top.c_str(), DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, kOwnLevel, nullptr));
    Facts facts;
    if (!held || !factsOf(held.get(), facts) || !isFolder(facts.attributes) || isLink(facts.attributes)) {
        error = held ? std::make_error_code(std::errc::file_exists) : lastError();
        return nullptr;
    }
    auto tree = std::make_unique<MadeTree>(top, std::move(held));
    for (++level; level != levels.end(); ++level) {
        if (level->empty()) continue;
        current /= *level;
        if (!CreateDirectoryW(current.c_str(), nullptr)) {
            error = lastError();
            tree->remove();
            return nullptr;
        }
    }
    return tree;
}

namespace {

std::string finalPathOf(HANDLE handle) { return sfx::utf16ToUtf8(sfx::FinalPathOf(handle)); }

// Only the last level is opened as itself; one above it may have been
// swapped for a link or junction since its check.
void refuseOutside(HANDLE file, const std::string& shown, const std::string& within, bool made) {
    if (within.empty()) return;
    const std::string final = finalPathOf(file);
    // Where the system cannot tell (a file system that gives no final
    // name), the last level's own checks are all there is.
    if (final.empty()) return;
    if (final.size() > within.size() && final.compare(0, within.size(), within) == 0 &&
        (within.back() == '\\' || final[within.size()] == '\\'))
        return;
    if (made) deleteThrough(file, 0);
    throw EntryInTheWay(shown, "a link on the way");
}

}  // namespace

std::string FinalPathOf(const std::filesystem::path& folder) {
    const UniqueHandle held(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return held ? finalPathOf(held.get()) : std::string();
}

EntryFile CreateEntryFile(const std::u16string& path, const std::string& within) {
    const std::wstring wide = widePath(path);
    const std::string shown = sfx::utf16ToUtf8(path);
    // Delete sharing: a stopped run removes what it has open.
    constexpr DWORD kSharing = FILE_SHARE_DELETE;
    UniqueHandle file(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kSharing, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file) {
        refuseOutside(file.get(), shown, within, true);
        Facts facts;
        factsOf(file.get(), facts);
        auto made = std::make_unique<MadeEntry>(wide, facts.identity);
        return {std::make_unique<sfx::Win32FileStream>(std::move(file)), std::move(made)};
    }
    const DWORD created = GetLastError();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if ((created != ERROR_FILE_EXISTS && created != ERROR_ALREADY_EXISTS) || attributes == INVALID_FILE_ATTRIBUTES)
        throw sfx::FileCreateError(shown, sfx::SystemErrorText(created));
    if (isLink(attributes)) throw EntryInTheWay(shown, "a link");
    if (isFolder(attributes)) throw EntryInTheWay(shown, "a folder");
    // As the installer: Windows refuses to replace these.
    if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
        throw sfx::FileCreateError(shown, sfx::SystemErrorText(ERROR_ACCESS_DENIED));
    file = UniqueHandle(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kSharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) throw sfx::FileCreateError(shown, sfx::LastErrorText());
    Facts facts;
    if (GetFileType(file.get()) != FILE_TYPE_DISK) throw EntryInTheWay(shown, "a device");
    if (factsOf(file.get(), facts) && (isLink(facts.attributes) || isFolder(facts.attributes)))
        throw EntryInTheWay(shown, "a link");
    refuseOutside(file.get(), shown, within, false);
    if (!SetEndOfFile(file.get())) throw sfx::FileCreateError(shown, sfx::LastErrorText());
    return {std::make_unique<sfx::Win32FileStream>(std::move(file)), nullptr};
}

std::unique_ptr<MadeItem> CreateEntryFolder(const std::u16string& path) {
    const std::wstring wide = widePath(path);
    if (CreateDirectoryW(wide.c_str(), nullptr)) {
        const UniqueHandle made(
            CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, kOwnLevel, nullptr));
        Facts facts;
        if (!made || !factsOf(made.get(), facts)) return nullptr;
        return std::make_unique<MadeEntry>(wide, facts.identity);
    }
    const DWORD failed = GetLastError();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw sfx::FileCreateError(sfx::utf16ToUtf8(path), sfx::SystemErrorText(failed));
    if (isLink(attributes)) throw EntryInTheWay(sfx::utf16ToUtf8(path), "a link");
    return nullptr;
}

bool IsPlainFolder(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && isFolder(attributes) && !isLink(attributes);
}

}  // namespace sfxpack
