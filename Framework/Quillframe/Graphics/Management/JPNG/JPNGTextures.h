#pragma once

#include <cstdint>
#include <string>

class CBaseFileIO;
class CFilePolicy;

// A JPNG file is a JPEG colour image, then a PNG 8-bit grey alpha image, then
// a 16-byte trailer: the JPEG's byte length and the PNG's (u32 little-endian
// each) and 8 unread bytes. Both images must have the same size.
//
// Returns malloc'ed RGBA pixels whose sides are padded like the memory form of
// the JPEG reader (side + side mod 4), with the padded size and byte size, or
// null (logged) for a file that cannot be opened, an inconsistent trailer,
// images that do not decode or do not agree in size.
uint8_t *LoadJPNGTexture(CBaseFileIO *fileIO, const std::string &name, const CFilePolicy &policy, int32_t *width,
                         int32_t *height, uint32_t *byteSize);

// The same over a file held in memory.
uint8_t *DecodeJPNG(const uint8_t *data, uint64_t length, int32_t *width, int32_t *height, uint32_t *byteSize);
