/*
 * Decodes whole PNG images from a file or from memory, and supplies the set-up that the band
 * reader shares. The order is fixed: ReadPNGSignature consumes the signature, CreatePNGReader
 * makes the libpng state, the caller sets its jump target, and StartPNGRead reads the header and
 * chooses the output format. Any libpng error stores its reason in the caller's string and jumps
 * back to that caller, which logs it and cleans up. ReadPNG does all this for both loaders here;
 * load_png asks for RGBA, ReadPNGFromMemory keeps grey as grey.
 */
#include "Graphics/Management/PNG/load_png.h"

#include "Graphics/Management/PNG/PNG_In_Memory.h"
#include "Graphics/Management/PNG/PNGReading.h"
#include "Graphics/Management/TextureTypes.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Platform/Shared/DebugStream.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
constexpr size_t kSignatureBytes = 8;

// Chunks libpng would read whole into memory at their stated length, which a
// few bytes of file can set to gigabytes (libpng's own length limit only
// warns). Decoding needs none of them, so they are skipped unread.
constexpr png_byte kSkippedChunks[] = "iTXt\0tEXt\0zTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL";
// Must equal the number of names in kSkippedChunks. libpng reads five bytes for each, four letters
// and a zero, so 40 in all; the literal's own terminator ends the last name.
constexpr int kSkippedChunkCount = 8;

// libpng's error handler: keep the reason for the caller's log line, then
// leave the decoder through its jump buffer.
[[noreturn]] void png_error_func(png_structp png, png_const_charp message)
{
    *static_cast<std::string *>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void png_warning_func(png_structp, png_const_charp message)
{
    CDebugStream::Instance()->Print("load_png", "void png_error_func(png_struct *, cstring)", __LINE__, "%s",
                                    message);
}

// libpng has no way to learn of a short read from a return value, so truncated data must be raised
// as an error here.
void ReadFromFile(png_structp png, png_bytep data, png_size_t length)
{
    IFile *file = static_cast<IFile *>(png_get_io_ptr(png));
    if (file->ReadBytes(data, length) != length)
        png_error(png, "Read past the end of the PNG data");
}
}

// Leaves the file 8 bytes further on, which StartPNGRead relies on. png_sig_cmp gives 0 for a
// match.
bool ReadPNGSignature(IFile *file)
{
    png_byte signature[kSignatureBytes];
    if (file->ReadBytes(signature, kSignatureBytes) != kSignatureBytes || png_sig_cmp(signature, 0, kSignatureBytes))
    {
        QX_PRINT("Not a PNG image");
        return false;
    }
    return true;
}

// The string must outlive the read struct, since png_error_func writes to it through the stored
// pointer.
png_structp CreatePNGReader(std::string *failure)
{
    return png_create_read_struct(PNG_LIBPNG_VER_STRING, failure, png_error_func, png_warning_func);
}

void StartPNGRead(png_structp png, png_infop info, IFile *file, bool greyToRGB, bool addFiller)
{
    png_set_read_fn(png, file, ReadFromFile);
    // Tells libpng that the signature has already been consumed; otherwise it would look for it
    // again in the bytes that follow.
    png_set_sig_bytes(png, static_cast<int>(kSignatureBytes));
    // The limits and the skipped chunks must be set before png_read_info, which already handles
    // the chunks ahead of the image data.
    png_set_user_limits(png, kMaxTextureDimension, kMaxTextureDimension);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
    png_read_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (!IsTextureSizeAllowed(w, h))
    {
        char message[64];
        std::snprintf(message, sizeof(message), "image of %u x %u pixels is too large", static_cast<unsigned>(w),
                      static_cast<unsigned>(h));
        // The local text may be passed on because png_error_func copies it into the failure string
        // before jumping.
        png_error(png, message);
    }
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);

    const bool grey = colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
    // Grey below 8 bits is left to the next block, which must first expand it. A 2-bit grey image
    // becomes one byte per pixel, then three with greyToRGB, then four with the filler; with
    // neither option it stays at one.
    if (colourType != PNG_COLOR_TYPE_GRAY || bitDepth >= 8)
    {
        if (bitDepth == 16)
            png_set_strip_16(png);
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        else if (greyToRGB && grey)
            png_set_gray_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
    {
        png_set_expand_gray_1_2_4_to_8(png);
        if (greyToRGB)
            png_set_gray_to_rgb(png);
    }
    // Transparency stored in a tRNS chunk becomes a real alpha channel. Otherwise the filler adds
    // opaque alpha after grey or RGB; libpng leaves pixels that already have alpha as they are.
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    else if (addFiller)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // png_read_image would turn this on itself, with a warning, after the
    // update; asked for here, the passes are planned with the transforms above.
    png_set_interlace_handling(png);
    // Applies the chosen transforms to info, so the row size that callers ask for afterwards is
    // that of the output, not of the file.
    png_read_update_info(png, info);
}

// Returns a malloc'ed buffer that the caller must free. The stream is read from its current
// position, and the size results are written only on success.
uint8_t *ReadPNG(IFile *file, int32_t *width, int32_t *height, bool greyToRGB, bool addFiller, bool topDown,
                 uint32_t *rowBytes)
{
    if (!file || !ReadPNGSignature(file))
        return nullptr;

    std::string failure;
    png_structp png = CreatePNGReader(&failure);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }

    // Only plain data lives across setjmp; what was allocated is freed on the error path.
    uint8_t *volatile pixels = nullptr;
    png_bytep *volatile rows = nullptr;
    // Both pointers are assigned after this call, so they are volatile to keep their values
    // through a jump. They start as null, which free accepts when the error comes before
    // allocation.
    if (setjmp(png_jmpbuf(png)))
    {
        const std::string &name = file->GetFileName();
        if (name.empty())
            QX_PRINT("Couldn't decode PNG data: %s", failure.c_str());
        else
            QX_PRINT("Couldn't decode PNG file (%s): %s", name.c_str(), failure.c_str());
        free(pixels);
        free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }

    StartPNGRead(png, info, file, greyToRGB, addFiller);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);

    const size_t stride = png_get_rowbytes(png, info);
    // The size is capped, so this stays far below size_t and uint32 limits.
    const size_t total = stride * h;
    // Raised as a libpng error so that the block above does the logging and freeing; the
    // allocation check below works the same way.
    if (total > UINT32_MAX)
        png_error(png, "PNG image too large");
    pixels = static_cast<uint8_t *>(malloc(total == 0 ? 1 : total));
    rows = static_cast<png_bytep *>(malloc(sizeof(png_bytep) * (h == 0 ? 1 : h)));
    if (!pixels || !rows)
        png_error(png, "Out of memory for the PNG image");
    // Without topDown the picture is stored bottom-up: with h = 3, decoded row 0 goes to offset 2
    // * stride and row 2 to offset 0.
    for (png_uint_32 i = 0; i < h; ++i)
        rows[i] = pixels + (topDown ? i : h - 1 - i) * stride;
    // Handles all passes of an interlaced image, which is why it needs the pointers to every row.
    png_read_image(png, rows);

    free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    if (rowBytes)
        *rowBytes = static_cast<uint32_t>(stride);
    return pixels;
}

// With no RGB widening and no filler, an 8-bit grey image keeps one byte per pixel. The caller can
// tell the format from rowBytes.
uint8_t *ReadPNGFromMemory(const uint8_t *data, uint64_t size, int32_t *width, int32_t *height, uint32_t *rowBytes)
{
    PNG_In_Memory file(data, size);
    return ReadPNG(&file, width, height, false, false, true, rowBytes);
}

uint8_t *load_png(CBaseFileIO *fileIO, const std::string &name, const CFilePolicy &policy, int32_t *width,
                  int32_t *height)
{
    std::unique_ptr<IFile, SFileCloser> file(fileIO ? fileIO->OpenFile(name, policy, Read) : nullptr);
    if (!file)
    {
        QX_PRINT("Couldn't load PNG file (%s)", name.c_str());
        return nullptr;
    }
    int32_t w = 0;
    int32_t h = 0;
    uint32_t stride = 0;
    uint8_t *pixels = ReadPNG(file.get(), &w, &h, true, true, true, &stride);
    // Every PNG comes out as RGBA here; anything else would be read as such by the uploader.
    if (pixels && stride != static_cast<uint32_t>(w) * 4u)
    {
        QX_PRINT("PNG file (%s) did not decode to RGBA", name.c_str());
        free(pixels);
        return nullptr;
    }
    // The caller's width and height change only once the RGBA check has passed.
    if (pixels)
    {
        *width = w;
        *height = h;
    }
    return pixels;
}
