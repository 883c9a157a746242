#pragma once

#include "IO/File/FileCloser.h"

#include <cstdint>
#include <memory>
#include <string>

class CBaseFileIO;
class CFilePolicy;

// Decodes a PNG file as 8-bit RGBA rows, top-down, a band of rows at a time, as load_png decodes it whole: a
// large image need never be whole in memory beside its uploaded copy. Interlaced images cannot be read so.
class CPNGBandReader
{
public:
    // Null when the file cannot be opened or its header read (logged), or the image is interlaced (silent: it
    // is decoded whole).
    static std::unique_ptr<CPNGBandReader> Open(CBaseFileIO *fileIO, const std::string &name,
                                                const CFilePolicy &policy);
    // Reads from the file's current position.
    static std::unique_ptr<CPNGBandReader> Open(std::unique_ptr<IFile, SFileCloser> file);
    ~CPNGBandReader();
    CPNGBandReader(const CPNGBandReader &) = delete;
    CPNGBandReader &operator=(const CPNGBandReader &) = delete;

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    // Rows handed out so far: the next band starts there.
    uint32_t GetRowsRead() const { return m_rowsRead; }

    // Malloc'ed rows (width x 4 bytes each) of the next band, at most count and never past the last row;
    // *rows gets their number. Null (logged) on a decoding error or once every row is read.
    uint8_t *ReadRows(uint32_t count, uint32_t *rows);

private:
    CPNGBandReader() = default;

    std::unique_ptr<IFile, SFileCloser> m_file;
    std::string m_failure;
    // libpng's png_structp and png_infop, kept opaque so that users need not see libpng.
    void *m_png = nullptr;
    void *m_info = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_rowsRead = 0;
    bool m_failed = false;
};
