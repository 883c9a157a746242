/*
 * Decodes a PNG file to RGBA in successive bands, keeping the libpng state and the open file
 * between calls. Open checks the signature, reads the header and fixes the row format; ReadRows
 * then continues from the last row delivered. Open and ReadRows each set their own jump target,
 * because libpng's errors must land in a function that is still running.
 */
#include "Graphics/Management/PNG/PNGBandReader.h"

#include "Graphics/Management/PNG/PNGReading.h"
#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/DebugStream.h"

#include <csetjmp>
#include <cstdlib>

namespace
{
constexpr uint32_t kRGBABytes = 4;
}

std::unique_ptr<CPNGBandReader> CPNGBandReader::Open(CBaseFileIO *fileIO, const std::string &name,
                                                     const CFilePolicy &policy)
{
    std::unique_ptr<IFile, SFileCloser> file(fileIO ? fileIO->OpenFile(name, policy, Read) : nullptr);
    if (!file)
    {
        QX_PRINT("Couldn't load PNG file (%s)", name.c_str());
        return nullptr;
    }
    return Open(std::move(file));
}

std::unique_ptr<CPNGBandReader> CPNGBandReader::Open(std::unique_ptr<IFile, SFileCloser> file)
{
    if (!file)
        return nullptr;
    std::unique_ptr<CPNGBandReader> reader(new CPNGBandReader());
    reader->m_file = std::move(file);
    const std::string &name = reader->m_file->GetFileName();
    if (!ReadPNGSignature(reader->m_file.get()))
        return nullptr;
    // libpng keeps the address of m_failure, so the reader must stay where it is; it lives on the
    // heap and cannot be copied.
    png_structp png = CreatePNGReader(&reader->m_failure);
    if (!png)
        return nullptr;
    // Stored at once, so that each early return below releases the libpng state through the
    // destructor.
    reader->m_png = png;
    png_infop info = png_create_info_struct(png);
    if (!info)
        return nullptr;
    reader->m_info = info;
    if (setjmp(png_jmpbuf(png)))
    {
        QX_PRINT("Couldn't decode PNG file (%s): %s", name.c_str(), reader->m_failure.c_str());
        return nullptr;
    }
    StartPNGRead(png, info, reader->m_file.get(), true, true);
    // An interlaced image arrives in several passes over the whole picture, so a band could not be
    // completed on its own.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return nullptr;
    reader->m_width = png_get_image_width(png, info);
    reader->m_height = png_get_image_height(png, info);
    // ReadRows sizes its bands as width x 4, so any other row length would make libpng write a
    // different amount than was allocated.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(reader->m_width) * kRGBABytes)
    {
        QX_PRINT("PNG file (%s) did not decode to RGBA", name.c_str());
        return nullptr;
    }
    return reader;
}

// Runs before the members are destroyed, so the file and failure string libpng points to still
// exist here.
CPNGBandReader::~CPNGBandReader()
{
    png_structp png = static_cast<png_structp>(m_png);
    png_infop info = static_cast<png_infop>(m_info);
    if (png)
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
}

// The last band may be shorter: 10 rows read 4 at a time come as 4, 4 and 2, then null. The caller
// frees each band.
uint8_t *CPNGBandReader::ReadRows(uint32_t count, uint32_t *rows)
{
    *rows = 0;
    if (m_failed || m_rowsRead >= m_height || count == 0)
        return nullptr;
    if (count > m_height - m_rowsRead)
        count = m_height - m_rowsRead;
    const size_t stride = static_cast<size_t>(m_width) * kRGBABytes;
    // Only plain data lives across setjmp.
    uint8_t *volatile band = static_cast<uint8_t *>(malloc(stride * count));
    png_structp png = static_cast<png_structp>(m_png);
    if (!band)
    {
        QX_PRINT("Out of memory for %u rows of PNG file (%s)", static_cast<unsigned>(count),
                 m_file->GetFileName().c_str());
        m_failed = true;
        return nullptr;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        QX_PRINT("Couldn't decode PNG file (%s): %s", m_file->GetFileName().c_str(), m_failure.c_str());
        free(band);
        // A failure is final: libpng cannot resume in the middle of the stream, so later calls
        // return null at once.
        m_failed = true;
        return nullptr;
    }
    for (uint32_t row = 0; row < count; ++row)
        png_read_row(png, band + row * stride, nullptr);
    // Counted only after the whole band has decoded, so a failed band does not move the position.
    m_rowsRead += count;
    *rows = count;
    return band;
}
