#pragma once

#include <cstdint>
#include <string>

class CBaseFileIO;
class CFilePolicy;

// PVRTC pixel formats of the legacy 52-byte PVR header.
constexpr uint32_t kPVRFormat_PVRTC2 = 0x18;
constexpr uint32_t kPVRFormat_PVRTC4 = 0x19;

// Reads the full-size level of a PVRTC PVR file (further mipmap levels are not
// used) through the file access. Returns the malloc'ed compressed data with
// its size, the image size and the pixel-format code, or null for a file that
// cannot be opened, an unsupported format, a size beyond IsTextureSizeAllowed
// or a file shorter than its header says.
uint8_t *LoadPVRTexture(CBaseFileIO *fileIO, const std::string &path, const CFilePolicy &policy, int32_t *width,
                        int32_t *height, uint32_t *pixelFormat, uint32_t *byteSize);

// The same over a file held in memory.
uint8_t *DecodePVR(const uint8_t *data, uint64_t length, int32_t *width, int32_t *height, uint32_t *pixelFormat,
                   uint32_t *byteSize);

// Bytes of the full-size level of a PVRTC image (blocks of 8 bytes, at least 2 x 2 blocks).
uint32_t GetPVRLevelSize(uint32_t width, uint32_t height, uint32_t pixelFormat);
