/*
 * Opens zip archives through minizip, keeps them in a registry by path and expands entries into
 * memory. Open finds or creates an archive; InitLocked opens its file and walks the directory once
 * to fill the name and folder tables. Locate remembers an entry's position, and OpenEntry jumps to
 * the entry, reads it and wraps the bytes in a CUnzippedFile. Plain entries are expanded by
 * minizip, enciphered ones are read raw, then deciphered and inflated here. Functions that already
 * hold the registry lock call the Locked variants, since one thread cannot take the mutex twice.
 */
#include "Utilities/Compression/ZipCpp.h"

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Compression/SplitZip.h"
#include "Utilities/Compression/UnzippedFile.h"
#include "Utilities/Strings/StringHelper.h"

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// Entry names are read into a buffer of this size, so at most one less is kept.
constexpr size_t kEntryNameBufferSize = 256;
// Trailing zeros after an entry's bytes.
constexpr size_t kTerminatorSize = 4;
// Declared sizes are not trusted for the first allocation.
constexpr uint64_t kInitialReserveLimit = 16u << 20;
constexpr size_t kReadChunkSize = 64u << 10;

// Owns every archive for the life of the process; never destroyed so that
// archives outlive anything that may still hold one at exit.
struct SArchiveRegistry
{
    std::map<std::string, std::unique_ptr<C_ZipArchive>> archives;
    std::mutex mutex;
};

SArchiveRegistry &Registry()
{
    static SArchiveRegistry *registry = new SArchiveRegistry;
    return *registry;
}

// The traditional zip encryption (PKWARE). The system's minizip is built
// without decryption, so enciphered entries are read raw and deciphered here.
class CZipDecipher
{
public:
    // The password is fed through the keys first. Each deciphered byte then changes them too, so
    // bytes must be passed in order from the start of the encryption header.
    explicit CZipDecipher(const char *password) : m_table(get_crc_table())
    {
        for (const char *c = password; *c; ++c)
            Update(static_cast<uint8_t>(*c));
    }

    uint8_t Decipher(uint8_t byte)
    {
        // temp has at most 16 bits, so the product below stays within 32: 65535 * 65534 is
        // 4294770690.
        const uint32_t temp = (m_keys[2] & 0xffff) | 2;
        const uint8_t plain = byte ^ static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
        Update(plain);
        return plain;
    }

private:
    // One table step of CRC-32 without the inversions that zlib's crc32 makes before and after, so
    // that function cannot stand in here.
    uint32_t Crc(uint32_t crc, uint8_t byte) const
    {
        return static_cast<uint32_t>(m_table[(crc ^ byte) & 0xff]) ^ (crc >> 8);
    }
    void Update(uint8_t byte)
    {
        m_keys[0] = Crc(m_keys[0], byte);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813u + 1;
        m_keys[2] = Crc(m_keys[2], static_cast<uint8_t>(m_keys[1] >> 24));
    }

    const z_crc_t *m_table;
    uint32_t m_keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

constexpr size_t kEncryptionHeaderSize = 12;
// Bit 0 of the general purpose flags: enciphered; bit 3: sizes and CRC follow the data.
constexpr uLong kFlagEncrypted = 1u << 0;
constexpr uLong kFlagDataDescriptor = 1u << 3;
constexpr int kMethodStored = 0;

// The entry's length is kept in 32 bits with room for the terminator.
constexpr uint64_t kMaxLength = INT32_MAX - kTerminatorSize;

// Reads what the reader gives for the current entry (plain or raw bytes) until its end.
int ReadCurrentEntry(unzFile reader, std::vector<uint8_t> &bytes, uint64_t expected)
{
    // An entry that declares 4 GB reserves 16777216 bytes here; past that the vector grows with
    // the bytes that really arrive.
    bytes.reserve(static_cast<size_t>(std::min({expected, kInitialReserveLimit, kMaxLength})));
    uint8_t chunk[kReadChunkSize];
    for (;;)
    {
        const int result = unzReadCurrentFile(reader, chunk, sizeof(chunk));
        // Zero is the end of the entry and reaches the caller as UNZ_OK; a negative value is an
        // error code and is passed on.
        if (result <= 0)
            return result;
        // Tested before the insert, so the size always fits the int32_t that OpenEntry casts it
        // to.
        if (bytes.size() + static_cast<size_t>(result) > kMaxLength)
            return UNZ_BADZIPFILE;
        bytes.insert(bytes.end(), chunk, chunk + result);
    }
}

// Deciphers and expands the raw bytes of an enciphered entry, checking the password
// byte of the header, the size and the CRC.
int DecipherEntry(const unz_file_info64 &info, int method, const char *password, const std::vector<uint8_t> &raw,
                  std::vector<uint8_t> &bytes)
{
    if (raw.size() < kEncryptionHeaderSize || (method != kMethodStored && method != Z_DEFLATED))
        return UNZ_BADZIPFILE;
    CZipDecipher decipher(password);
    uint8_t check = 0;
    // All twelve header bytes must go through the decipher to bring the keys to the right state
    // for the data, though only the last one is compared.
    for (size_t i = 0; i < kEncryptionHeaderSize; ++i)
        check = decipher.Decipher(raw[i]);
    // With bit 3 set the CRC follows the data, so the high byte of the DOS time is used instead:
    // dosDate 0x5A21A3F0 gives 0xA3. Otherwise a CRC of 0xCBF43926 gives 0xCB.
    const uint8_t expectedCheck = (info.flag & kFlagDataDescriptor) ? static_cast<uint8_t>(info.dosDate >> 8)
                                                                     : static_cast<uint8_t>(info.crc >> 24);
    if (check != expectedCheck)
        return UNZ_CRCERROR;

    std::vector<uint8_t> plain(raw.size() - kEncryptionHeaderSize);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = decipher.Decipher(raw[kEncryptionHeaderSize + i]);

    if (method == kMethodStored)
    {
        bytes = std::move(plain);
    }
    else
    {
        z_stream stream = {};
        // Negative window bits select raw deflate, as zip data has no zlib header or trailer.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return UNZ_INTERNALERROR;
        stream.next_in = plain.data();
        stream.avail_in = static_cast<uInt>(plain.size());
        uint8_t chunk[kReadChunkSize];
        int status = Z_OK;
        // The input is given whole, so a stream that is cut short ends the loop with Z_BUF_ERROR
        // once no progress is possible.
        while (status == Z_OK)
        {
            stream.next_out = chunk;
            stream.avail_out = sizeof(chunk);
            status = inflate(&stream, Z_NO_FLUSH);
            const size_t produced = sizeof(chunk) - stream.avail_out;
            // Output beyond the declared size stops the expansion before the chunk is kept.
            if (bytes.size() + produced > std::min<uint64_t>(info.uncompressed_size, kMaxLength))
            {
                status = Z_DATA_ERROR;
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + produced);
        }
        inflateEnd(&stream);
        // A positive status that is not the end of the stream becomes an error code, because
        // OpenEntry takes only negative results as failure.
        if (status != Z_STREAM_END)
            return status < 0 ? status : UNZ_BADZIPFILE;
    }
    // minizip does not check the CRC of an entry read raw, so it is done here on the expanded
    // bytes.
    if (bytes.size() != info.uncompressed_size ||
        crc32(0, bytes.data(), static_cast<uInt>(bytes.size())) != info.crc)
        return UNZ_CRCERROR;
    return UNZ_OK;
}
} // namespace

C_ZipArchive *C_ZipArchive::Open(const std::string &path, int32_t parts, eFileOpenMode mode)
{
    SArchiveRegistry &registry = Registry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.archives.find(path);
    if (found != registry.archives.end())
    {
        C_ZipArchive *archive = found->second.get();
        // An archive whose last opening failed has neither handle and does not fit, so it is tried
        // again. Append never fits and reopens the archive each time.
        const bool fits = (archive->m_writer && mode == Write) || (!archive->m_writer && mode == Read && archive->m_reader);
        if (fits)
            return archive;
        // Reinitialised in place, so pointers given out earlier stay valid but see the new
        // contents. On failure the archive remains registered with nothing open.
        return archive->InitLocked(path, parts, mode) ? archive : nullptr;
    }
    auto archive = std::make_unique<C_ZipArchive>();
    if (!archive->InitLocked(path, parts, mode))
        return nullptr;
    C_ZipArchive *opened = archive.get();
    registry.archives.emplace(path, std::move(archive));
    return opened;
}

C_ZipArchive *C_ZipArchive::Find(const std::string &path)
{
    SArchiveRegistry &registry = Registry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.archives.find(path);
    return found == registry.archives.end() ? nullptr : found->second.get();
}

C_ZipArchive::C_ZipArchive() : m_fileFunctions(std::make_unique<zlib_filefunc64_def>()) {}

// Takes no lock: Open destroys an archive that failed to open while it still holds the mutex, and
// locking again would deadlock.
C_ZipArchive::~C_ZipArchive()
{
    CloseLocked();
}

bool C_ZipArchive::Init(const std::string &path, const int32_t parts, const eFileOpenMode mode)
{
    std::lock_guard lock(Registry().mutex);
    return InitLocked(path, parts, mode);
}

void C_ZipArchive::CloseLocked()
{
    if (m_writer)
    {
        // The open entry is finished before the archive, since zipClose writes the central
        // directory.
        zipCloseFileInZip(m_writer);
        zipClose(m_writer, nullptr);
        m_writer = nullptr;
    }
    if (m_reader)
    {
        unzCloseCurrentFile(m_reader);
        unzClose(m_reader);
        m_reader = nullptr;
    }
    // OpenEntry uses the remembered position without checking the tables or the reader, so it must
    // not outlive the reader it came from.
    m_lastEntryName.clear();
}

bool C_ZipArchive::InitLocked(const std::string &path, const int32_t parts, const eFileOpenMode mode)
{
    eFileOpenMode openMode = mode;
    if (mode == Append)
    {
        QXAssert(false, "Append isn't (yet) supported for zip archives");
        openMode = Read;
    }

    // Whatever was open is given up before the new file is tried. After a failure the tables are
    // empty and lookups find nothing.
    CloseLocked();
    m_path = path;
    m_parts = parts;
    m_entries.clear();
    m_filesByFolder.clear();
    m_foldersByFolder.clear();

    if (openMode == Write)
    {
        m_writer = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        return m_writer != nullptr;
    }

    if (parts > 0)
        SplitZip::FillFileFunctions(*m_fileFunctions, parts);
    else
        fill_fopen64_filefunc(m_fileFunctions.get());
    m_reader = unzOpen2_64(path.c_str(), m_fileFunctions.get());
    if (!m_reader)
    {
        QX_PRINT("ZipCpp: Couldn't load zip file at %s (unzOpen returned NULL)", path.c_str());
        return false;
    }
    BuildTables();
    return true;
}

void C_ZipArchive::BuildTables()
{
    unz_global_info64 globalInfo;
    if (unzGetGlobalInfo64(m_reader, &globalInfo) != UNZ_OK || unzGoToFirstFile(m_reader) != UNZ_OK)
        return;
    // A continue goes to the loop condition, so a skipped entry still moves the reader on.
    do
    {
        // The buffer is zeroed and one byte less than its size is offered, so a longer name is cut
        // to 255 bytes and still terminated.
        char buffer[kEntryNameBufferSize] = {};
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_reader, &info, buffer, kEntryNameBufferSize - 1, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            continue;
        unz64_file_pos position;
        if (unzGetFilePos64(m_reader, &position) != UNZ_OK)
            continue;
        const std::string name = buffer;
        if (name.empty())
            continue;
        // emplace keeps the first of two entries with the same name, while the folder lists below
        // take both.
        m_entries.emplace(name, SEntryPosition{position.pos_in_zip_directory, position.num_of_file});

        if (name.back() == '/')
        {
            if (name.size() < 2)
                continue;
            // The search starts before the trailing slash. For "a/b/" it begins at index 2 and
            // finds index 1, so folder "a" gets "b"; "a/" has no earlier slash and is not listed.
            const size_t slash = name.rfind('/', name.size() - 2);
            if (slash != std::string::npos)
                m_foldersByFolder[name.substr(0, slash)].push_back(name.substr(slash + 1, name.size() - slash - 2));
        }
        else
        {
            // "a/b/c.txt" puts "c.txt" under "a/b" but does not list "b" under "a"; that takes a
            // folder entry of its own.
            const size_t slash = name.rfind('/');
            if (slash != std::string::npos)
                m_filesByFolder[name.substr(0, slash)].push_back(name.substr(slash + 1));
        }
    } while (unzGoToNextFile(m_reader) == UNZ_OK);
}

bool C_ZipArchive::LocateLocked(const std::string &name)
{
    const auto found = m_entries.find(name);
    if (found == m_entries.end())
        return false;
    m_lastEntryName = name;
    m_lastEntryPosition = found->second;
    return true;
}

bool C_ZipArchive::Locate(const std::string &name)
{
    std::lock_guard lock(Registry().mutex);
    return LocateLocked(name);
}

bool C_ZipArchive::HasEntry(const std::string &name)
{
    return Locate(name);
}

CUnzippedFile *C_ZipArchive::OpenEntry(const std::string &name, std::string &error, const char *password)
{
    std::lock_guard lock(Registry().mutex);

    SEntryPosition entry;
    // A remembered name implies an open reader, because the tables are filled only from one and
    // closing clears the name.
    if (!m_lastEntryName.empty() && name == m_lastEntryName)
    {
        entry = m_lastEntryPosition;
    }
    else
    {
        const auto found = m_entries.find(name);
        if (found == m_entries.end() || !m_reader)
        {
            error = "ZipCpp: cannot find file: " + name;
            if (m_reader)
                unzCloseCurrentFile(m_reader);
            return nullptr;
        }
        entry = found->second;
    }

    unz64_file_pos position{entry.offset, entry.index};
    int result = unzGoToFilePos64(m_reader, &position);
    if (result != UNZ_OK)
    {
        error = StringHelper::Format("ZipCpp: cannot find file: %s (%d)", name.c_str(), result);
        unzCloseCurrentFile(m_reader);
        return nullptr;
    }
    unz_file_info64 info;
    result = unzGetCurrentFileInfo64(m_reader, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
    {
        error = StringHelper::Format("ZipCpp: Error while getting file info: %s (%d)", name.c_str(), result);
        unzCloseCurrentFile(m_reader);
        return nullptr;
    }
    const bool enciphered = (info.flag & kFlagEncrypted) != 0;
    int method = 0;
    int level = 0;
    // An enciphered entry without a password is refused here, while a password given for a plain
    // entry is ignored.
    if (enciphered && !password)
        result = UNZ_PARAMERROR;
    else
        result = enciphered ? unzOpenCurrentFile3(m_reader, &method, &level, 1, nullptr) : unzOpenCurrentFile(m_reader);
    if (result != UNZ_OK)
    {
        error = StringHelper::Format("ZipCpp: Error while opening file: %s (%d)", name.c_str(), result);
        unzCloseCurrentFile(m_reader);
        return nullptr;
    }

    std::vector<uint8_t> bytes;
    if (enciphered)
    {
        std::vector<uint8_t> raw;
        result = ReadCurrentEntry(m_reader, raw, info.compressed_size);
        if (result == UNZ_OK)
            result = DecipherEntry(info, method, password, raw, bytes);
    }
    else
    {
        result = ReadCurrentEntry(m_reader, bytes, info.uncompressed_size);
    }
    // Closing checks the CRC of a plain entry once it was read whole.
    const int closeResult = unzCloseCurrentFile(m_reader);
    if (result < 0 || closeResult != UNZ_OK)
    {
        error = StringHelper::Format("ZipCpp: Failed to decompress file: %s (code:%d)", name.c_str(),
                                     result < 0 ? result : closeResult);
        return nullptr;
    }

    // Five bytes give a block of nine, the last four zero. The caller owns the object returned
    // below.
    auto data = std::make_unique<uint8_t[]>(bytes.size() + kTerminatorSize);
    if (!bytes.empty())
        std::memcpy(data.get(), bytes.data(), bytes.size());
    std::memset(data.get() + bytes.size(), 0, kTerminatorSize);
    return new CUnzippedFile(std::move(data), static_cast<int32_t>(bytes.size()), name);
}

std::vector<std::string> C_ZipArchive::FilesInFolder(const std::string &folder) const
{
    // The list is copied under the lock, because Init may clear the tables as soon as it is
    // released.
    std::lock_guard lock(Registry().mutex);
    const auto found = m_filesByFolder.find(folder);
    return found == m_filesByFolder.end() ? std::vector<std::string>() : found->second;
}

std::vector<std::string> C_ZipArchive::FoldersInFolder(const std::string &folder) const
{
    std::lock_guard lock(Registry().mutex);
    const auto found = m_foldersByFolder.find(folder);
    return found == m_foldersByFolder.end() ? std::vector<std::string>() : found->second;
}
