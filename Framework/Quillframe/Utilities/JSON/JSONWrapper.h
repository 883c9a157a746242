#pragma once

#include "IO/File/IFile.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CBaseFileIO;
class CFilePolicy;
namespace Json
{
class Value;
}

// How Write stores the text: 1 in a QFDATA container, anything else plain.
enum eEncryptionType : int
{
    eEncryptionType_None = 0,
    eEncryptionType_Dorvane = 1,
};

// Reads JSON files (plain or QFDATA containers) into values and writes objects
// to files, through the file access. Short-lived; never throws. Failures are
// logged once, with where and why a text failed to parse and its length but
// never its content (it can be a profile or a session token).
class CJSONWrapper
{
public:
    explicit CJSONWrapper(CBaseFileIO *fileAccess);

    // Writes the object on one line (reals as "1.0") through the "Document" policy.
    bool Write(const json_spirit::Object &object, const std::string &name, eEncryptionType encryption,
               IFile::eWriteSyncBehaviour sync);
    SFileIOResult WriteWithResult(const json_spirit::Object &object, const std::string &name,
                                  eEncryptionType encryption, IFile::eWriteSyncBehaviour sync);
    // Writes the object as plain text over the "Document" file name in one atomic replace (a copy beside it,
    // synced and read back, then renamed over it): a crash at any step leaves the old file or the new one.
    SFileIOResult ReplaceWithResult(const json_spirit::Object &object, const std::string &name);

    // An empty object when there is no file access or the file does not open;
    // null when the data does not parse.
    json_spirit::mValue ReadValue(const std::string &name, const CFilePolicy &policy);
    json_spirit::mValue ReadValue(const std::string &name, bool inDocuments);
    // Always an object: empty for a missing, unreadable or non-object file.
    json_spirit::mObject ReadObject(const std::string &name, const CFilePolicy &policy);
    json_spirit::mObject ReadObject(const std::string &name, bool inDocuments);

    // The data may be a QFDATA container, which is unscrambled in place.
    bool ParseJSONData(std::uint8_t *data, std::size_t length, json_spirit::mValue &value, bool quiet);
    bool ParseJSONData(std::uint8_t *data, std::size_t length, Json::Value &value, bool quiet);
    bool ParseUnencryptedJSONData(const std::string &text, json_spirit::mValue &value, bool quiet);

    // Set right after construction to refuse anything but a valid container.
    bool encryptedOnly = false;
    // Set to keep read and parse failures out of the log; the caller reports lastFailure itself.
    bool quietFailures = false;
    // Why the last read or parse failed (never the text itself); empty after a success.
    std::string lastFailure;

private:
    // The text of the data, or false when the container is refused.
    bool Unwrap(std::uint8_t *data, std::size_t length, const char *&text, std::size_t &textLength, bool quiet);
    CFilePolicy *PolicyFor(bool inDocuments) const;
    // Records the failure and logs it unless either quiet is set.
    void Fail(bool quietCall, const std::string &reason);

    CBaseFileIO *m_fileAccess;
};
