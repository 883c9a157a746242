#pragma once

#include "Networking/Services/attribution/ResultOrError.h"

#include <string>

class CBaseFileIO;

// The desktop's identifiers of the device that other platforms give: the identifier for the vendor (a
// per-vendor device UUID) and the advertising identifier. Each is a random UUID made once per storage root and
// kept in a file of its own in the "Document" storage, written atomically. A stored file that is not a UUID is
// kept aside and a new id made, since a new id is the only safe reading. Any thread, one at a time per file.
class QXVendorIdentifier
{
public:
    // The files of one identifier; a damaged file is kept aside under damagedName (a number appended when taken).
    struct SFiles
    {
        const char *fileName;
        const char *temporaryName;
        const char *damagedName;
        const char *what; // in log lines and errors
    };
    static constexpr SFiles kVendorFiles = {"device_id.txt", "Tempdevice_id.txt", "Damageddevice_id.txt", "device id"};
    static constexpr SFiles kAdvertisingFiles = {"advertising_id.txt", "Tempadvertising_id.txt",
                                                 "Damagedadvertising_id.txt", "advertising id"};
    static constexpr const char *kFileName = kVendorFiles.fileName;
    static constexpr const char *kTemporaryName = kVendorFiles.temporaryName;
    static constexpr const char *kDamagedName = kVendorFiles.damagedName;

    // The stored identifier, or a new one stored first; an error when none could be stored.
    static ResultOrError<std::string> ReadOrCreate(CBaseFileIO &fileIO, const SFiles &files = kVendorFiles);
    // The identifier in a stored file's text (trailing white space allowed); false (out empty) otherwise.
    static bool ReadStored(const std::string &text, std::string &out);
    // 8-4-4-4-12 hexadecimal digits.
    static bool IsWellFormed(const std::string &identifier);
    // A random version-4 UUID in lower case.
    static std::string MakeIdentifier();
};
