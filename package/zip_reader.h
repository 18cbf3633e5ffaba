// Reads a ZIP archive from a file and extracts its entries one by one into
// a folder. The archive is untrusted: every size and offset is checked
// against the file, memory stays bounded, and no entry lands outside the
// folder it is extracted into.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "package/file_system.h"
#include "package/missing_folders.h"
#include "package/name_decoder.h"
#include "package/stream.h"
#include "package/zip_central_directory.h"
#include "package/zip_entry.h"
#include "package/zip_entry_data.h"
#include "package/zip_name_index.h"

namespace sfx {

inline constexpr char kEntryNotFoundText[] = "Die angegebene Datei wurde nicht gefunden";
inline constexpr char kBadLocalSignatureText[] = "Ungültige Signatur des lokalen Zip-Headers";
inline constexpr char kUnsupportedMethodText[] =
    "Unterstützung für Dekomprimierungsmethode nicht registriert: ";
inline constexpr char kEncryptedEntryText[] = "Falsches Passwort oder beschädigte Datei";

class ZipReader {
public:
    // Names without the UTF-8 flag are decoded with `decodeName` (code page
    // 437 when it is empty).
    ZipReader(FileSystem& fileSystem, NameDecoder decodeName);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens for reading (others may read, not write) and reads the central
    // directory. Raises FileOpenError or ZipError.
    void open(const std::u16string& path);
    // Releases the file; the entries are forgotten. Safe to call twice.
    void close();
    bool isOpen() const { return file_ != nullptr; }

    std::size_t entryCount() const { return directory_.entries.size(); }
    const ZipEntry& entry(std::size_t index) const { return directory_.entries.at(index); }
    const ZipDirectory& directory() const { return directory_; }

    // Extracts the first entry whose name equals `name` ignoring ASCII case
    // into `folder`, creating the folders on its way. A file that fails
    // while its data is written stays as far as it got.
    void extract(std::u16string_view name, const std::u16string& folder);
    void extractEntry(std::size_t index, const std::u16string& folder);
    // Hears stillWorking() after each chunk of an entry's data has been
    // written, so that one large entry does not hold up whoever waits on
    // the caller; none when null.
    void setWorking(ProgressDisplay* working) { decoder_.setWorking(working); }

    // What extract(name, folder) reads and checks, without a file system:
    // the entry it finds, its local header, method, output name and
    // encryption, and a file's data against its CRC-32, decoded into
    // `data`. Raises the error the extraction would raise.
    struct Verified {
        std::size_t index;
        std::u16string outputName;  // "/" separators, from the Unicode Path field when it counts
        std::uint64_t dataOffset;
        bool localZip64;  // sizes in the local header deferred to a ZIP64 block
    };
    Verified verify(std::u16string_view name, Stream& data);

private:
    struct LocalHeader {
        std::u16string outputName;
        std::uint64_t dataOffset = 0;
        bool zip64 = false;
    };
    LocalHeader readLocalHeader(const ZipEntry& entry);
    bool isFolderEntry(const ZipEntry& entry, const std::u16string& path) const;
    void ensureEntryFolders(const std::u16string& path, std::size_t nameStart, std::size_t end);
    void applyAttributes(const ZipEntry& entry, const std::u16string& path);

    FileSystem& fileSystem_;
    NameDecoder decodeName_;
    std::unique_ptr<Stream> file_;
    std::uint64_t fileSize_ = 0;
    ZipDirectory directory_;
    ZipNameIndex byName_;
    // Folders seen to exist during this session: deep working folders would
    // otherwise cost a look-up per level for every entry.
    KnownFolders knownFolders_;
    EntryDataDecoder decoder_;
};

}  // namespace sfx
