#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cctype>
#include <set>
#include <vector>

#include "package/text.h"
#include "scratch_folder.h"
#include "under_wine.h"
#include "system/copy_file.h"
#include "system/force_directories.h"
#include "system/guid_text.h"
#include "system/module_path.h"
#include "system/protected_folder.h"
#include "system/temp_folder.h"
#include "system/unique_handle.h"
#include "system/win32_file_system.h"
#include "unix_link.h"
#include "unix_path.h"

namespace sfx {
namespace {

using test::ScratchFolder;
using test::WindowsPathOf;

TEST(GuidText, IsTheBracedUpperCaseRegistryFormAndNewEachTime) {
    std::set<std::u16string> seen;
    for (int i = 0; i < 20; ++i) {
        const auto text = NewGuidText();
        ASSERT_TRUE(text);
        ASSERT_EQ(text->size(), 38u);
        for (std::size_t at = 0; at < text->size(); ++at) {
            const char16_t c = (*text)[at];
            if (at == 0) EXPECT_EQ(c, u'{');
            else if (at == 37) EXPECT_EQ(c, u'}');
            else if (at == 9 || at == 14 || at == 19 || at == 24) EXPECT_EQ(c, u'-');
            else EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << utf16ToUtf8(*text);
        }
        seen.insert(*text);
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST(TempFolder, IsAnExistingFolderInLongFormWithTrailingBackslash) {
    const std::u16string temp = TempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), u'\\');
    EXPECT_TRUE(Win32FileSystem().folderExists(temp));
    wchar_t longForm[MAX_PATH * 4];
    ASSERT_NE(GetLongPathNameW(ScratchFolder::wide(temp), longForm, MAX_PATH * 4), 0u);
    EXPECT_EQ(utf16ToUtf8(temp), utf16ToUtf8(reinterpret_cast<const char16_t*>(longForm)));
}

// Where the system has GetTempPath2W, the folder comes from it (for SYSTEM
// it is a folder only SYSTEM may write); Wine 8 has none, so the function
// is supplied here.
std::u16string suppliedTemp;
DWORD WINAPI suppliedTempPath2(DWORD capacity, LPWSTR buffer) {
    const DWORD length = static_cast<DWORD>(suppliedTemp.size());
    if (capacity <= length) return length + 1;
    std::copy(suppliedTemp.begin(), suppliedTemp.end(), buffer);
    buffer[length] = L'\0';
    return length;
}

TEST(TempFolder, ComesFromGetTempPath2WWhereTheSystemHasIt) {
    using Lookup = TempPathFunction;
    const auto own = reinterpret_cast<Lookup>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTempPath2W")));
    EXPECT_EQ(SystemTempPathFunction(), own ? own : &GetTempPathW);

    ScratchFolder scratch;
    suppliedTemp = scratch / u"SystemTemp\\";
    ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(suppliedTemp), nullptr));
    EXPECT_EQ(utf16ToUtf8(TempFolder(&suppliedTempPath2)), utf16ToUtf8(suppliedTemp));
    EXPECT_EQ(utf16ToUtf8(TempFolder(&GetTempPathW)), utf16ToUtf8(TempFolder()));
}

// The lookup itself, in modules of the test's own standing in for kernel32:
// both export a GetTempPathW of their own, one also GetTempPath2W. Only
// GetTempPath2W is taken from the module; without it, the system's
// GetTempPathW.
TEST(TempFolder, GetTempPath2WIsLookedUpByItsName) {
    const struct {
        const char* module;
        bool hasTempPath2;
    } cases[] = {{SFX_TEMP_PATH2_MODULE, true}, {SFX_TEMP_PATH_MODULE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        const UniqueModule module(LoadLibraryW(ScratchFolder::wide(WindowsPathOf(c.module))));
        ASSERT_TRUE(module) << GetLastError();
        const auto own = [&](const char* name) {
            return reinterpret_cast<TempPathFunction>(reinterpret_cast<void*>(GetProcAddress(module.get(), name)));
        };
        ASSERT_NE(own("GetTempPathW"), nullptr);
        ASSERT_EQ(own("GetTempPath2W") != nullptr, c.hasTempPath2);
        EXPECT_EQ(TempPathFunctionOf(module.get()), c.hasTempPath2 ? own("GetTempPath2W") : &GetTempPathW);
    }
}

TEST(ForceDirectories, CreatesEveryMissingLevel) {
    ScratchFolder scratch;
    Win32FileSystem fs;
    EXPECT_TRUE(ForceDirectories(scratch / u"a\\b\\c\\"));
    EXPECT_TRUE(fs.folderExists(scratch / u"a\\b\\c"));
    EXPECT_TRUE(ForceDirectories(scratch / u"a\\b"));  // existing is success
    EXPECT_TRUE(ForceDirectories(scratch / u"a\\\\d"));  // doubled separator
    EXPECT_TRUE(fs.folderExists(scratch / u"a\\d"));

    fs.createFile(scratch / u"file");
    EXPECT_FALSE(ForceDirectories(scratch / u"file\\sub"));
    EXPECT_FALSE(ForceDirectories(u""));
    EXPECT_FALSE(ForceDirectories(u"\\\\"));
}

// A descriptor's DACL and control bits.
struct DaclView {
    PACL acl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;

    explicit DaclView(PSECURITY_DESCRIPTOR descriptor) {
        BOOL present = FALSE, defaulted = FALSE;
        DWORD revision = 0;
        EXPECT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted));
        EXPECT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
    }
    bool isProtected() const { return (control & SE_DACL_PROTECTED) != 0; }
};

// What the file system reports for a path.
struct StoredSecurity {
    UniqueLocal<PSECURITY_DESCRIPTOR> descriptor;
    explicit StoredSecurity(const std::u16string& path) {
        std::wstring name(ScratchFolder::wide(path));
        EXPECT_EQ(GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                        nullptr, nullptr, descriptor.out()),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }
    DaclView dacl() const { return DaclView(descriptor.get()); }
};

struct WellKnownSid {
    BYTE bytes[SECURITY_MAX_SID_SIZE];
    explicit WellKnownSid(WELL_KNOWN_SID_TYPE type) {
        DWORD size = sizeof bytes;
        EXPECT_TRUE(CreateWellKnownSid(type, nullptr, bytes, &size));
    }
    PSID sid() { return bytes; }
};

const ACCESS_ALLOWED_ACE* aceAt(PACL acl, DWORD index) {
    void* raw = nullptr;
    EXPECT_TRUE(GetAce(acl, index, &raw));
    return static_cast<const ACCESS_ALLOWED_ACE*>(raw);
}

PSID aceSid(const ACCESS_ALLOWED_ACE* ace) { return const_cast<DWORD*>(&ace->SidStart); }

void expectOnlyAdministratorsAndSystem(const DaclView& dacl, BYTE requiredFlags) {
    ASSERT_NE(dacl.acl, nullptr);
    ASSERT_EQ(dacl.acl->AceCount, 2);
    WellKnownSid admins(WinBuiltinAdministratorsSid);
    WellKnownSid system(WinLocalSystemSid);
    bool sawAdmins = false, sawSystem = false;
    for (DWORD i = 0; i < dacl.acl->AceCount; ++i) {
        const auto* ace = aceAt(dacl.acl, i);
        ASSERT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(ace->Mask & FILE_ALL_ACCESS, static_cast<DWORD>(FILE_ALL_ACCESS));
        EXPECT_EQ(ace->Header.AceFlags & requiredFlags, requiredFlags);
        sawAdmins |= EqualSid(aceSid(ace), admins.sid()) != FALSE;
        sawSystem |= EqualSid(aceSid(ace), system.sid()) != FALSE;
    }
    EXPECT_TRUE(sawAdmins);
    EXPECT_TRUE(sawSystem);
}

bool grantsAnything(const DaclView& dacl, WELL_KNOWN_SID_TYPE type) {
    WellKnownSid wanted(type);
    for (DWORD i = 0; dacl.acl != nullptr && i < dacl.acl->AceCount; ++i) {
        const auto* ace = aceAt(dacl.acl, i);
        if (ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && EqualSid(aceSid(ace), wanted.sid())) return true;
    }
    return false;
}


TEST(ProtectedFolder, DescriptorIsOwnedByAdministratorsProtectedAndGrantsOnlyAdministratorsAndSystem) {
    const ProtectedFolderSecurity security;
    ASSERT_NE(security.descriptor(), nullptr);
    const DaclView dacl(security.descriptor());
    EXPECT_TRUE(dacl.isProtected());
    expectOnlyAdministratorsAndSystem(dacl, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(security.descriptor(), &owner, &defaulted));
    WellKnownSid admins(WinBuiltinAdministratorsSid);
    EXPECT_TRUE(owner != nullptr && EqualSid(owner, admins.sid()));
}

std::u16string newName() { return NewGuidText().value(); }

// What reached the system's call that sets a held level's owner and access
// list: the level as the system resolves the handle, the parts to set, and
// the descriptor in SDDL, of just those parts. The call itself then goes on.
struct SecurityCall {
    std::u16string level;
    SECURITY_INFORMATION information;
    std::u16string sddl;
};
std::vector<SecurityCall> securityCalls;

BOOL WINAPI recordingSetSecurity(HANDLE object, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor) {
    wchar_t path[MAX_PATH * 4] = {};
    const DWORD length = GetFinalPathNameByHandleW(object, path, MAX_PATH * 4, FILE_NAME_NORMALIZED);
    LPWSTR sddl = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, information, &sddl, nullptr);
    const UniqueLocal<LPWSTR> owned(sddl);
    securityCalls.push_back({std::u16string(reinterpret_cast<const char16_t*>(path), length), information,
                             sddl ? reinterpret_cast<const char16_t*>(sddl) : u""});
    return SetKernelObjectSecurity(object, information, descriptor);
}

bool renames(const std::u16string& from, const std::u16string& to) {
    return MoveFileW(ScratchFolder::wide(from), ScratchFolder::wide(to)) != FALSE;
}

std::u16string longForm(const std::u16string& path) {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetLongPathNameW(ScratchFolder::wide(path), buffer, MAX_PATH * 4);
    return n == 0 ? path : std::u16string(reinterpret_cast<const char16_t*>(buffer), n);
}

// Wine keeps no owner or access list that a test could read back, so what
// is handed to the system is checked: for the folder of all runs, whether
// it is new or was there (made by anybody, with the temporary folder's
// rights), its owner and protected list, exactly as the descriptor holds
// them. The run's own level gets both as it is made. A plain run sets
// nothing; a refused one makes nothing.
TEST(ProtectedFolder, TheHeldParentGetsTheOwnerAndTheProtectedList) {
    const ProtectedFolderSecurity security;
    EXPECT_EQ(security.information(), static_cast<SECURITY_INFORMATION>(OWNER_SECURITY_INFORMATION |
                                                                          DACL_SECURITY_INFORMATION));
    ScratchFolder scratch;
    ASSERT_TRUE(ForceDirectories(scratch / u"da\\__Horalith.App-Setup"));
    const struct {
        const char* what;
        std::u16string parent;
        FolderGuard guard;
        std::size_t calls;
        bool made;
    } cases[] = {
        {"an existing parent", scratch / u"da\\__Horalith.App-Setup", FolderGuard::kAdministrators, 1, true},
        {"a new parent", scratch / u"neu\\__Horalith.App-Setup", FolderGuard::kAdministrators, 1, true},
        {"a plain run", scratch / u"eben\\__Horalith.App-Setup", FolderGuard::kPlain, 0, true},
        {"a refused run", scratch / u"nicht\\__Horalith.App-Setup", FolderGuard::kRefused, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        securityCalls.clear();
        HeldWorkingFolder held(SystemDriveType, &recordingSetSecurity);
        EXPECT_EQ(held.create(c.parent, newName(), c.guard).has_value(), c.made);
        EXPECT_EQ(held.holds(), c.made);
        EXPECT_EQ(Win32FileSystem().folderExists(c.parent), c.made);
        ASSERT_EQ(securityCalls.size(), c.calls);
        if (c.calls == 0) continue;
        EXPECT_EQ(utf16ToUtf8(securityCalls[0].level), utf16ToUtf8(u"\\\\?\\" + longForm(c.parent)));
        EXPECT_EQ(securityCalls[0].information, security.information());
        EXPECT_EQ(utf16ToUtf8(securityCalls[0].sddl), utf16ToUtf8(reinterpret_cast<const char16_t*>(kProtectedFolderSddl)));
    }
}

TEST(ProtectedFolder, CreatesParentsPlainlyAndTheRunFolderShut) {
    ScratchFolder scratch;
    Win32FileSystem fs;
    const std::u16string parent = scratch / u"tief\\__Horalith.App-Setup";
    const std::u16string name = newName();

    HeldWorkingFolder held;
    const auto folder = held.create(parent, name, FolderGuard::kAdministrators);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(held.holds());
    EXPECT_EQ(utf16ToUtf8(*folder), utf16ToUtf8(longForm(parent) + u"\\" + name + u"\\"));
    EXPECT_TRUE(fs.folderExists(*folder));
    EXPECT_FALSE(StoredSecurity(scratch / u"tief").dacl().isProtected());

    // Neither everyone nor the plain users get in. (Under Wine a folder made
    // without the descriptor would let everyone read.)
    const StoredSecurity stored(*folder);
    EXPECT_FALSE(grantsAnything(stored.dacl(), WinWorldSid));
    EXPECT_FALSE(grantsAnything(stored.dacl(), WinBuiltinUsersSid));
    // The stub still writes into its folder.
    fs.createFile(*folder + u"zezuvovevov_setup.bat");

    // A run folder that was there first, whoever made it, is not taken as ours.
    HeldWorkingFolder second;
    EXPECT_FALSE(second.create(parent, name, FolderGuard::kAdministrators));
    EXPECT_FALSE(second.holds());
    const std::u16string planted = newName();
    ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(parent + u"\\" + planted), nullptr));
    EXPECT_FALSE(second.create(parent, planted, FolderGuard::kAdministrators));
    EXPECT_FALSE(second.create(parent, u"a\\b", FolderGuard::kAdministrators));
}

// Held without delete sharing: neither level can be renamed away (or
// removed) while the stub works in them; afterwards both can.
TEST(ProtectedFolder, NeitherLevelCanBeRenamedWhileHeld) {
    ScratchFolder scratch;
    const std::u16string parent = scratch / u"__Horalith.App-Setup";
    // A parent that was already there, made by somebody else, is taken over through the handle.
    ASSERT_TRUE(ForceDirectories(parent));
    HeldWorkingFolder held;
    const auto folder = held.create(parent, newName(), FolderGuard::kAdministrators);
    ASSERT_TRUE(folder);

    const std::u16string folderName = folder->substr(0, folder->size() - 1);
    EXPECT_FALSE(renames(folderName, parent + u"\\weg"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(renames(parent, scratch / u"weg"));
    EXPECT_FALSE(RemoveDirectoryW(ScratchFolder::wide(folderName)));

    held.release();
    EXPECT_TRUE(renames(folderName, parent + u"\\weg"));
    EXPECT_TRUE(renames(parent, scratch / u"weg"));
}

// A link on the way to the parent may be pointed elsewhere at any moment;
// what the run works in is the folder the hold resolved, so a link pointed
// at another tree afterwards changes nothing for it.
TEST(ProtectedFolder, GivesTheFolderAsResolvedThroughTheHold) {
    ScratchFolder scratch;
    ASSERT_TRUE(ForceDirectories(scratch / u"real1"));
    ASSERT_TRUE(ForceDirectories(scratch / u"real2"));
    const std::wstring link(ScratchFolder::wide(scratch / u"j"));
    const test::UnixLinkRemover remover(link);
    if (!test::PointUnixLink(link, L"real1")) GTEST_SKIP() << "no Unix link here (not Wine)";

    HeldWorkingFolder held;
    const std::u16string name = newName();
    const auto folder = held.create(scratch / u"j\\__Horalith.App-Setup", name, FolderGuard::kAdministrators);
    ASSERT_TRUE(folder);
    EXPECT_EQ(utf16ToUtf8(*folder), utf16ToUtf8(longForm(scratch / u"real1") + u"\\__Horalith.App-Setup\\" + name + u"\\"));

    ASSERT_TRUE(test::PointUnixLink(link, L"real2"));
    Win32FileSystem fs;
    EXPECT_TRUE(fs.folderExists(*folder));
    EXPECT_FALSE(fs.folderExists(scratch / u"j\\__Horalith.App-Setup"));
}

// A junction in the parent's place is never followed. Under Wine a Unix
// link to a folder stands in for it (a reparse point there, 0x410); on
// Windows a directory link.
TEST(ProtectedFolder, ParentThatIsAReparsePointIsNotUsed) {
    ScratchFolder scratch;
    const std::u16string elsewhere = scratch / u"anderswo";
    ASSERT_TRUE(ForceDirectories(elsewhere));
    const std::u16string parent = scratch / u"__Horalith.App-Setup";
    const test::UnixLinkRemover remover(ScratchFolder::wide(parent));
    if (!test::PointUnixLink(ScratchFolder::wide(parent), L"anderswo") &&
        !CreateSymbolicLinkW(ScratchFolder::wide(parent), ScratchFolder::wide(elsewhere),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "no directory link here, error " << GetLastError();
    const DWORD attributes = GetFileAttributesW(ScratchFolder::wide(parent));
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "the link is no reparse point here";
    for (const FolderGuard guard : {FolderGuard::kAdministrators, FolderGuard::kPlain}) {
        HeldWorkingFolder held;
        EXPECT_FALSE(held.create(parent, newName(), guard)) << static_cast<int>(guard);
        EXPECT_FALSE(held.holds());
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(ScratchFolder::wide(elsewhere + u"\\*"), &found);
    int entries = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) ++entries;
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    EXPECT_EQ(entries, 0) << "nothing was made through the link";
}

// A folder on a drive of this machine passes, as written and as resolved;
// a network-style one does not, nor one that a link leads to a share.
// (Wine maps "\\host\share" into its own drive, so only the written form
// tells it apart there.)
TEST(ProtectedFolder, OnlyALocalFolderCountsAsLocal) {
    ScratchFolder scratch;
    EXPECT_TRUE(FolderIsLocal(scratch.path()));
    EXPECT_TRUE(FolderIsLocal(scratch / u"noch\\nicht\\da\\"));
    EXPECT_FALSE(FolderIsLocal(u"\\\\host\\share\\Temp\\"));
    EXPECT_FALSE(FolderIsLocal(u"\\\\?\\UNC\\host\\share\\Temp\\"));
    EXPECT_FALSE(FolderIsLocal(u""));
}

TEST(ProtectedFolder, StoredDaclIsExactlyTheProtectedOne) {
    // Wine keeps no access lists of its own; it derives one from the Unix
    // permission bits, so only Windows can show the stored list.
    if (test::UnderWine()) GTEST_SKIP() << "Wine does not store access lists";
    ScratchFolder scratch;
    const std::u16string parent = scratch / u"__Horalith.App-Setup";
    ASSERT_TRUE(ForceDirectories(parent));  // made plainly by somebody else
    HeldWorkingFolder held;
    const auto created = held.create(parent, newName(), FolderGuard::kAdministrators);
    ASSERT_TRUE(created);
    const std::u16string folder = *created;
    for (const std::u16string& level : {parent, folder}) {
        const StoredSecurity own(level);
        EXPECT_TRUE(own.dacl().isProtected());
        expectOnlyAdministratorsAndSystem(own.dacl(), OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
        // The owner that no unelevated program can give a folder of its own.
        UniqueLocal<PSECURITY_DESCRIPTOR> descriptor;
        PSID owner = nullptr;
        std::wstring name(ScratchFolder::wide(level));
        ASSERT_EQ(GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                        nullptr, nullptr, descriptor.out()),
                  static_cast<DWORD>(ERROR_SUCCESS));
        WellKnownSid admins(WinBuiltinAdministratorsSid);
        EXPECT_TRUE(owner != nullptr && EqualSid(owner, admins.sid()));
    }
    // What the extraction writes inside inherits the same two entries.
    Win32FileSystem().createFile(folder + u"zezuvovevov_setup.bat");
    ForceDirectories(folder + u"sub");
    for (const auto* name : {u"zezuvovevov_setup.bat", u"sub"})
        expectOnlyAdministratorsAndSystem(StoredSecurity(folder + name).dacl(), INHERITED_ACE);
}

TEST(ModulePath, NamesTheRunningExecutableAndItsFolder) {
    const std::u16string path = ModulePath();
    const std::u16string folder = ModuleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'\\');
    EXPECT_EQ(path.compare(0, folder.size(), folder), 0);
    EXPECT_TRUE(equalsIgnoreAsciiCase(path.substr(folder.size()), u"win32_tests.exe")) << utf16ToUtf8(path);
    EXPECT_TRUE(Win32FileSystem().fileExists(path));
}

TEST(CopyFileReplacing, OverwritesTheDestination) {
    ScratchFolder scratch;
    Win32FileSystem fs;
    fs.createFile(scratch / u"side.zip")->writeExact("new", 3);
    fs.createFile(scratch / u"copy.zip")->writeExact("older and longer", 16);

    EXPECT_TRUE(CopyFileReplacing(scratch / u"side.zip", scratch / u"copy.zip"));
    auto copy = fs.openRead(scratch / u"copy.zip");
    char text[4] = {};
    EXPECT_EQ(copy->size(), 3);
    copy->readExact(text, 3);
    EXPECT_STREQ(text, "new");
    EXPECT_FALSE(CopyFileReplacing(scratch / u"absent.zip", scratch / u"copy.zip"));
}

}  // namespace
}  // namespace sfx
