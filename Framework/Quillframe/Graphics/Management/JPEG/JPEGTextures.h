#pragma once

#include <cstdint>
#include <string>

class CBaseFileIO;
class CFilePolicy;

// JPEG decoding over libjpeg, always to 3-byte RGB (greyscale images too, so
// the uploader's RGB formats fit every JPEG). Sizes are padded: the file form
// rounds each side up to a multiple of 4, the memory form adds the side's
// remainder mod 4 (the JPNG reader pads its alpha image the same way). Padding
// bytes are zero. Images beyond IsTextureSizeAllowed are refused.
// Decoder errors are logged as "JPEG code has signaled an error: '...'." and
// give null.

// Reads the file through the file access; returns malloc'ed pixels.
uint8_t *LoadJPEGTexture(CBaseFileIO *fileIO, const std::string &path, const CFilePolicy &policy, int32_t *width,
                         int32_t *height, uint32_t *byteSize);

// Decodes a JPEG held in memory into destination (or a new malloc'ed buffer
// when destination is null). A destination smaller than the padded image is
// refused before anything is written.
uint8_t *LoadJPEGTexture(const uint8_t *data, uint32_t length, int32_t *width, int32_t *height, uint32_t *byteSize,
                         uint8_t *destination, uint32_t destinationSize);

// The image's own (unpadded) size from its header; false when it cannot be read.
bool ReadJPEGSize(const uint8_t *data, uint32_t length, int32_t *width, int32_t *height);
