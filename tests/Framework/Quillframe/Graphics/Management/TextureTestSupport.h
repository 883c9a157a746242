/*
 * Builds texture fixtures in memory for the tests: small JPEG and PNG images are encoded from a
 * per-pixel callback, and the two byte strings can be joined into one JPNG container. The callback
 * gets x, y and the component index, so a test can compute its expected texels with the function
 * that made the image. The encoders copy their result into a vector, so no library buffer outlives
 * the call.
 */
#pragma once

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace texture_test
{
// The folder holding the fixtures' "Assets".
inline std::string FixtureRoot()
{
    return std::string(QF_TEST_FIXTURES) + "/textures";
}

inline std::unique_ptr<CDesktopFileIO> MakeFileIO(const std::string &root = FixtureRoot())
{
    return std::make_unique<CDesktopFileIO>("qf_textures_tests", root);
}

// A baseline JPEG of the image: sample(x, y, component) for 1 (grey) or 3 (RGB) components.
inline std::vector<uint8_t> EncodeJPEG(int width, int height, int components,
                                       const std::function<uint8_t(int, int, int)> &sample)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be attached before jpeg_create_compress, which can already report
    // errors through it. The standard manager exits the process on a fatal error, so no failure
    // comes back to the test.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // A null buffer with size zero makes jpeg_mem_dest allocate with malloc and grow as needed,
    // hence the free() after the copy.
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Reads in_color_space, so the colour space must be set first, and it would overwrite a
    // quality set earlier.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width * components));
    while (info.next_scanline < info.image_height)
    {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                row[static_cast<size_t>(x * components + c)] = sample(x, y, c);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer pointer and size are final only after jpeg_finish_compress has flushed the last
    // bytes.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

// An 8-bit PNG (1 = grey, 3 = RGB, 4 = RGBA components) of the image.
inline std::vector<uint8_t> EncodePNG(int width, int height, int components,
                                      const std::function<uint8_t(int, int, int)> &sample)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = components == 1 ? PNG_FORMAT_GRAY : components == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * components));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                pixels[static_cast<size_t>((y * width + x) * components + c)] = sample(x, y, c);
    png_alloc_size_t size = 0;
    // With null memory this call only works out the size; the next one writes. Row stride 0 means
    // tightly packed rows, as filled above.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<uint8_t> bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

inline void AppendLittleEndian(std::vector<uint8_t> &bytes, uint32_t value)
{
    // Lowest byte first: 0x0102 is appended as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A JPNG file: JPEG colour, PNG alpha, trailer with both lengths and 8 unread bytes.
inline std::vector<uint8_t> MakeJPNG(const std::vector<uint8_t> &jpeg, const std::vector<uint8_t> &png)
{
    std::vector<uint8_t> bytes(jpeg);
    bytes.insert(bytes.end(), png.begin(), png.end());
    // The trailer takes the last 16 bytes: a 300-byte JPEG and a 100-byte PNG give 416 bytes, with
    // the lengths at offsets 400 and 404.
    AppendLittleEndian(bytes, static_cast<uint32_t>(jpeg.size()));
    AppendLittleEndian(bytes, static_cast<uint32_t>(png.size()));
    bytes.insert(bytes.end(), 8, 0);
    return bytes;
}
}
