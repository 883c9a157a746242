#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBaseFileIO;
class CMapMask;

// The ".mask" file: width and height (uint32, little-endian), then runs of two bytes (a count of 1 to 255
// and a byte value) that expand to the packed grid, all (width * height + 1) / 2 bytes of it. Files whose
// runs cover one byte less for an odd cell count (the last cell not stored) still read, that cell as 0.
class CMapMaskHelper
{
public:
    // From the "Document" location, else from "Asset". The mask is cleared first; a file that cannot be
    // opened or does not hold a whole grid is false and leaves it cleared at its old size.
    static bool Load(const std::string &path, CMapMask &mask, CBaseFileIO *fileIO, bool fromDocuments);
    // To the "Document" location, in one atomic replace: a crash at any step leaves the old file or the new one.
    static bool Save(const std::string &path, const CMapMask &mask, CBaseFileIO *fileIO);

    // The file's bytes into the mask; on false (logged) the mask is not changed.
    static bool Decode(const std::uint8_t *data, std::size_t size, CMapMask &mask);
    // The file's bytes of the mask; empty for a mask without cells.
    static std::vector<std::uint8_t> Encode(const CMapMask &mask);
};
