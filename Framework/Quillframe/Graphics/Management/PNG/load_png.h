#pragma once

#include <cstdint>
#include <string>

class CBaseFileIO;
class CFilePolicy;
class IFile;

// PNG decoding over libpng. Every function returns malloc'ed pixels (free()
// them) with rows top-down unless asked otherwise, or null after logging. A
// libpng error ends the read of that image; images beyond
// IsTextureSizeAllowed are refused.

// Opens the file through the file access and decodes it as 8-bit RGBA.
uint8_t *load_png(CBaseFileIO *fileIO, const std::string &name, const CFilePolicy &policy, int32_t *width,
                  int32_t *height);

// Decodes a PNG held in memory, keeping its own channels (grey stays one byte).
// rowBytes, when given, receives the bytes of one decoded row.
uint8_t *ReadPNGFromMemory(const uint8_t *data, uint64_t size, int32_t *width, int32_t *height,
                           uint32_t *rowBytes = nullptr);

// Reads from the file's current position. greyToRGB widens grey images,
// addFiller appends an opaque alpha byte to pixels without alpha, topDown
// stores the first row first.
uint8_t *ReadPNG(IFile *file, int32_t *width, int32_t *height, bool greyToRGB, bool addFiller, bool topDown,
                 uint32_t *rowBytes = nullptr);
