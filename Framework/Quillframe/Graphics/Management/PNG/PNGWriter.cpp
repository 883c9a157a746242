/*
 * Writes an RGBA buffer as an 8-bit, non-interlaced PNG file through libpng. Input is checked
 * first, then the file, the libpng state and the row table are set up before the jump target, so
 * that an error during writing can release them all.
 */
#include "Graphics/Management/PNG/PNGWriter.h"

#include "Platform/Shared/DebugStream.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace
{
struct SPNGFileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
} // namespace

bool WritePNGFile(const std::string &path, const std::vector<uint8_t> &rgba, int width, int height)
{
    // Checked before fopen, which would empty an existing file. The product is taken in size_t to
    // avoid int overflow; a 2 x 2 picture needs 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    std::unique_ptr<std::FILE, SPNGFileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
    {
        QX_PRINT("Unable to open '%s' for the picture", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // The rows point into rgba without copying; the const_cast only suits libpng's parameter type.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4);
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        QX_PRINT("Unable to write the picture '%s'", path.c_str());
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing reveals write errors, such as a full disk, that were still hidden in the stdio
    // buffer.
    return std::fflush(file.get()) == 0;
}
