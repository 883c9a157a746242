/*
 * Decodes JPEG data from one memory buffer to padded RGB through libjpeg. The file loader reads
 * the whole file and then, like the memory loader and the size reader, hands the bytes to Decode.
 * Decode installs its own error manager and data source, so libjpeg takes its input from the
 * buffer and reports a fatal error by jumping back into Decode. That one error path logs the
 * message, destroys the decoder and frees a buffer that Decode allocated itself. Width, height and
 * byte size are written only on success.
 */
#include "Graphics/Management/JPEG/JPEGTextures.h"

#include "Graphics/Management/TextureTypes.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Platform/Shared/DebugStream.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kRGBComponents = 3;

// Both keep a side that is already a multiple of 4, but they differ for odd sides: 5 becomes 8 or
// 6, and 7 becomes 8 or 10.
enum ePadding
{
    ePadding_RoundUp,    // up to the next multiple of 4
    ePadding_AddModulo,  // side + side mod 4
};

// libjpeg's standard error manager with an exit that returns to the reader.
struct SJPEGError
{
    // Must stay the first member: libjpeg knows just this part, and the handlers cast its address
    // back to the whole SJPEGError.
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg expects error_exit not to return, and its default ends the process. The text is
// formatted before the jump, so Decode can log it after the jump.
[[noreturn]] void ErrorExit(j_common_ptr info)
{
    SJPEGError *error = reinterpret_cast<SJPEGError *>(info->err);
    (*info->err->format_message)(info, error->message);
    longjmp(error->jump, 1);
}

// Warnings land in the message buffer instead of on stderr. Decoding goes on, and a later error
// overwrites the text.
void OutputMessage(j_common_ptr info)
{
    SJPEGError *error = reinterpret_cast<SJPEGError *>(info->err);
    (*info->err->format_message)(info, error->message);
}

// The whole stream is one buffer, so there is never more data to fetch.
void InitSource(j_decompress_ptr)
{
}

// libjpeg calls this once the buffer is used up, so a truncated stream ends as an error here.
// ERREXIT jumps away; the return only satisfies the signature.
boolean FillInputBuffer(j_decompress_ptr info)
{
    ERREXIT(info, JERR_INPUT_EMPTY);
    return FALSE;
}

// A skip past the end is an error, since no later data could follow. With 10 bytes left, a skip of
// 10 leaves 0, while a skip of 11 jumps out before the pointer moves.
void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr *source = info->src;
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer)
        ERREXIT(info, JERR_INPUT_EMPTY);
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr)
{
}

int32_t Pad(int32_t side, ePadding padding)
{
    return padding == ePadding_RoundUp ? (side + 3) / 4 * 4 : side + side % 4;
}

// One decode. With headerOnly, only the image size is read. Otherwise the
// padded RGB image goes into destination (when given, it must hold the padded
// size) or a new buffer. Null on any error, after logging it.
uint8_t *Decode(const uint8_t *data, uint32_t length, ePadding padding, bool headerOnly, uint8_t *destination,
                uint32_t destinationSize, int32_t *width, int32_t *height, uint32_t *byteSize)
{
    jpeg_decompress_struct info;
    SJPEGError error;
    jpeg_source_mgr source;
    // Zeroed so that the error path can destroy the decoder even when jpeg_create_decompress
    // itself fails: there is then no memory manager to release. For the same reason info.err is
    // set before creation.
    std::memset(&info, 0, sizeof(info));
    std::strcpy(error.message, "No error");

    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = ErrorExit;
    error.manager.output_message = OutputMessage;

    // Only plain data lives across setjmp; the buffer we allocated is freed on the error path.
    uint8_t *volatile allocated = nullptr;
    // A later longjmp resumes here with 1. The pointer above is volatile because it changes after
    // this call; an ordinary local could have an indeterminate value on this path. A destination
    // passed in is not freed, though it may already hold some rows.
    if (setjmp(error.jump))
    {
        QX_PRINT("JPEG code has signaled an error: '%s'.", error.message);
        jpeg_destroy_decompress(&info);
        free(allocated);
        return nullptr;
    }

    jpeg_create_decompress(&info);
    source.next_input_byte = data;
    source.bytes_in_buffer = length;
    source.init_source = InitSource;
    source.fill_input_buffer = FillInputBuffer;
    source.skip_input_data = SkipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermSource;
    info.src = &source;

    jpeg_read_header(&info, TRUE);
    if (!IsTextureSizeAllowed(info.image_width, info.image_height))
    {
        // Jumping by hand sends this refusal through the same logging and clean-up as libjpeg's
        // own errors.
        std::snprintf(error.message, sizeof(error.message), "Image of %u x %u is too large", info.image_width,
                      info.image_height);
        longjmp(error.jump, 1);
    }
    if (headerOnly)
    {
        *width = static_cast<int32_t>(info.image_width);
        *height = static_cast<int32_t>(info.image_height);
        jpeg_destroy_decompress(&info);
        // Just a non-null sign of success: this is the input itself, not pixels, and must not be
        // freed.
        return const_cast<uint8_t *>(data);
    }

    // Greyscale decodes to RGB as well: the texture's formats say three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);

    const int32_t imageWidth = static_cast<int32_t>(info.output_width);
    const int32_t imageHeight = static_cast<int32_t>(info.output_height);
    const int32_t paddedWidth = Pad(imageWidth, padding);
    const int32_t paddedHeight = Pad(imageHeight, padding);
    const size_t rowBytes = static_cast<size_t>(paddedWidth) * kRGBComponents;
    const size_t total = rowBytes * static_cast<size_t>(paddedHeight);

    uint8_t *output = destination;
    if (output)
    {
        if (destinationSize < total)
        {
            std::snprintf(error.message, sizeof(error.message), "Destination of %u bytes is too small for %zu",
                          destinationSize, total);
            longjmp(error.jump, 1);
        }
        // Scanlines cover just the unpadded image, so the zeros set here remain as the padding.
        // Bytes of the destination beyond total are left alone.
        std::memset(output, 0, total);
    }
    else
    {
        allocated = static_cast<uint8_t *>(calloc(total == 0 ? 1 : total, 1));
        if (!allocated)
        {
            std::snprintf(error.message, sizeof(error.message), "Out of memory");
            longjmp(error.jump, 1);
        }
        output = allocated;
    }

    // libjpeg advances output_scanline by the rows it delivers. A 5 x 5 image padded to 6 x 6 has
    // rows of 18 bytes: 15 are written, 3 stay zero, and the sixth row is not touched.
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = output + static_cast<size_t>(info.output_scanline) * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);

    *width = paddedWidth;
    *height = paddedHeight;
    *byteSize = static_cast<uint32_t>(total);
    return output;
}
}

uint8_t *LoadJPEGTexture(CBaseFileIO *fileIO, const std::string &path, const CFilePolicy &policy, int32_t *width,
                         int32_t *height, uint32_t *byteSize)
{
    std::unique_ptr<IFile, SFileCloser> file(fileIO ? fileIO->OpenFile(path, policy, Read) : nullptr);
    if (!file)
    {
        QX_PRINT("Can't open JPEG '%s'.\n", path.c_str());
        return nullptr;
    }
    const uint64_t length = file->GetFileLength();
    // Keeps both the length and the buffer size, one byte more, within 32 bits.
    if (length > UINT32_MAX - 1)
    {
        QX_PRINT("Can't open JPEG '%s'.\n", path.c_str());
        return nullptr;
    }
    // One byte longer than the file, that byte 0.
    std::vector<uint8_t> buffer(static_cast<size_t>(length) + 1, 0);
    file->SetPosition(0);
    if (file->ReadBytes(buffer.data(), length) != length)
    {
        QX_PRINT("Can't open JPEG '%s'.\n", path.c_str());
        return nullptr;
    }
    uint8_t *pixels = Decode(buffer.data(), static_cast<uint32_t>(length), ePadding_RoundUp, false, nullptr, 0,
                             width, height, byteSize);
    if (!pixels)
        QX_PRINT("JPEG file '%s' could not be decoded (the reason is logged above).", path.c_str());
    return pixels;
}

uint8_t *LoadJPEGTexture(const uint8_t *data, uint32_t length, int32_t *width, int32_t *height, uint32_t *byteSize,
                         uint8_t *destination, uint32_t destinationSize)
{
    if (!data)
        return nullptr;
    return Decode(data, length, ePadding_AddModulo, false, destination, destinationSize, width, height, byteSize);
}

// Stops after the header, so no pixels are allocated. On failure width and height keep their old
// values.
bool ReadJPEGSize(const uint8_t *data, uint32_t length, int32_t *width, int32_t *height)
{
    uint32_t unused = 0;
    return data && Decode(data, length, ePadding_AddModulo, true, nullptr, 0, width, height, &unused) != nullptr;
}
