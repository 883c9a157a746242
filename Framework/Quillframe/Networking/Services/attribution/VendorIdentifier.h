#pragma once

#include "Networking/Services/attribution/ResultOrError.h"

#include <string>

class CBaseFileIO;

// The desktop's identifier for the vendor (the platform's per-vendor device UUID elsewhere): a random UUID
// made once per storage root and kept in its "Document" storage, written atomically. A stored file that is
// not a UUID is kept aside and a new id made, since a new id is the only safe reading. Any thread, one at a
// time per storage root.
class QXVendorIdentifier
{
public:
    static constexpr const char *kFileName = "device_id.txt";
    static constexpr const char *kTemporaryName = "Tempdevice_id.txt";
    // A damaged file is kept aside under this name (a number appended when taken).
    static constexpr const char *kDamagedName = "Damageddevice_id.txt";

    // The stored identifier, or a new one stored first; an error when none could be stored.
    static ResultOrError<std::string> ReadOrCreate(CBaseFileIO &fileIO);
    // The identifier in a stored file's text (trailing white space allowed); false (out empty) otherwise.
    static bool ReadStored(const std::string &text, std::string &out);
    // 8-4-4-4-12 hexadecimal digits.
    static bool IsWellFormed(const std::string &identifier);
    // A random version-4 UUID in lower case.
    static std::string MakeIdentifier();
};
