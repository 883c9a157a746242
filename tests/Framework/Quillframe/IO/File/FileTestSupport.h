#pragma once

// Helpers shared by the file access tests: a private temporary folder, a log
// capture, zip archives made with minizip, and a desktop file access whose
// roots all lie inside the temporary folder.

#include "Platform/Desktop/DesktopFileIO.h"
#include "Utilities/Compression/SplitZip.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace FileTest
{
namespace fs = std::filesystem;

inline void WriteText(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The traditional zip cipher, enciphering side. The system's minizip enciphers
// with a mistyped CRC table, so the tests encipher entries themselves.
class CZipCipher
{
public:
    explicit CZipCipher(const char *password)
    {
        for (const char *c = password; *c; ++c)
            Update(static_cast<uint8_t>(*c));
    }
    uint8_t Encipher(uint8_t plain)
    {
        const uint32_t temp = (m_keys[2] & 0xffff) | 2;
        const uint8_t cipher = plain ^ static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
        Update(plain);
        return cipher;
    }

private:
    static uint32_t Crc(uint32_t crc, uint8_t byte) { return get_crc_table()[(crc ^ byte) & 0xff] ^ (crc >> 8); }
    void Update(uint8_t byte)
    {
        m_keys[0] = Crc(m_keys[0], byte);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813u + 1;
        m_keys[2] = Crc(m_keys[2], static_cast<uint8_t>(m_keys[1] >> 24));
    }
    uint32_t m_keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

inline std::string RawDeflate(const std::string &data)
{
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct SZipEntry
{
    std::string name; // ends in "/" for a folder
    std::string content;
};

// Writes a zip archive with minizip; file entries are deflated and, with a
// password, enciphered (the check byte is the CRC's high byte).
inline void MakeZip(const std::string &path, const std::vector<SZipEntry> &entries, const char *password = nullptr)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const SZipEntry &entry : entries)
    {
        zip_fileinfo info = {};
        const bool folder = !entry.name.empty() && entry.name.back() == '/';
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(entry.content.data()),
                                static_cast<uInt>(entry.content.size()));
        std::string stored = folder ? std::string() : RawDeflate(entry.content);
        const bool enciphered = password && !folder;
        if (enciphered)
        {
            CZipCipher cipher(password);
            std::string header = "0123456789";
            header += static_cast<char>(crc >> 16);
            header += static_cast<char>(crc >> 24);
            std::string out;
            for (char c : header + stored)
                out += static_cast<char>(cipher.Encipher(static_cast<uint8_t>(c)));
            stored = out;
        }
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          folder ? 0 : Z_DEFLATED, Z_BEST_COMPRESSION, 1, -MAX_WBITS,
                                          DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, enciphered ? 1 : 0, 0),
                  ZIP_OK);
        if (!stored.empty())
        {
            ASSERT_EQ(zipWriteInFileInZip(zip, stored.data(), static_cast<unsigned>(stored.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZipRaw64(zip, entry.content.size(), crc), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Cuts a file into parts named "<path>.0001" ... of nearly equal size and removes the whole.
inline void SplitFile(const std::string &path, int parts)
{
    const std::string whole = ReadText(path);
    const size_t size = (whole.size() + parts - 1) / parts;
    for (int part = 0; part < parts; ++part)
    {
        const size_t start = std::min(whole.size(), size * part);
        WriteText(SplitZip::PartPath(path, part + 1), whole.substr(start, std::min(size, whole.size() - start)));
    }
    fs::remove(path);
}

// A desktop file access rooted in a temporary folder:
//   <temp>/res (holding Assets/), <temp>/data/<app>, <temp>/cache/<app>.
class CFileIOFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", (m_temp / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_temp / "cache").c_str(), 1);
        fs::create_directories(m_temp.Path() / "res" / "Assets");
        m_fileIO = std::make_unique<CDesktopFileIO>("qftest", m_temp / "res");
    }

    std::string AssetRoot() const { return m_temp / "res/"; }
    std::string DocumentRoot() const { return m_temp / "data/qftest/"; }
    std::string CacheRoot() const { return m_temp / "cache/qftest/"; }

    CTempFolder m_temp;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
};
} // namespace FileTest
