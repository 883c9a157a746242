/*
 * Moves JSON between files, raw bytes and parsed values, leaving file input and output to the file
 * access. A read opens the file under a policy, loads its bytes and closes it, then Unwrap finds
 * the text in a container or in plain data and a parser builds the value. Parse failures go
 * through Fail, which keeps the reason in lastFailure. Writes go directly into the named file or
 * through a temporary copy that replaces it. The flags encryptedOnly and quietFailures steer later
 * calls, so set them before reading.
 */
#include "Utilities/JSON/JSONWrapper.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileReplacer.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/QFDataContainer.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "Utilities/Strings/StringHelper.h"

#include <json/json.h>

#include <memory>
#include <vector>

namespace
{
// The copy a replace writes first, beside the file.
constexpr const char *kReplaceTemporarySuffix = ".saving";

// Ends the life of a file got from OpenFile: it is closed first and then deleted, so the pointer
// must not be used afterwards.
void CloseFile(IFile *file, IFile::eWriteSyncBehaviour sync)
{
    file->Close(sync);
    delete file;
}
}

// The pointer is kept but not owned, so the file access must outlive the wrapper. Null is
// accepted; reads and writes check for it.
CJSONWrapper::CJSONWrapper(CBaseFileIO *fileAccess) : m_fileAccess(fileAccess) {}

bool CJSONWrapper::Write(const json_spirit::Object &object, const std::string &name, eEncryptionType encryption,
                         IFile::eWriteSyncBehaviour sync)
{
    const SFileIOResult result = WriteWithResult(object, name, encryption, sync);
    if (result.code != 0)
        QXAssert(false, result.message.c_str());
    return result.code == 0;
}

// Missing file access and a file that does not open share one branch: both leave file null and
// return code 2 before any text is built.
SFileIOResult CJSONWrapper::WriteWithResult(const json_spirit::Object &object, const std::string &name,
                                            eEncryptionType encryption, IFile::eWriteSyncBehaviour sync)
{
    SFileIOResult result;
    IFile *file = nullptr;
    if (m_fileAccess != nullptr)
        file = m_fileAccess->OpenFile(name, m_fileAccess->m_documentPolicy, eFileOpenMode::Write);
    if (file == nullptr)
    {
        result.code = 2;
        result.message = StringHelper::Format("Failed to open file (%s) for writing", name.c_str());
        return result;
    }

    const std::string text = json_spirit::write(json_spirit::Value(object), json_spirit::remove_trailing_zeros);
    if (encryption == eEncryptionType_Dorvane)
    {
        // Not const, because the write call takes a pointer to mutable bytes.
        std::string container = QFDataContainer::Wrap(text);
        result = file->WriteBytesWithResult(reinterpret_cast<std::uint8_t *>(container.data()), container.size(), sync);
    }
    else
    {
        result = file->WriteStringWithResult(text, sync);
    }
    CloseFile(file, sync);
    return result;
}

SFileIOResult CJSONWrapper::ReplaceWithResult(const json_spirit::Object &object, const std::string &name)
{
    // Must come first, since the call below dereferences m_fileAccess.
    if (m_fileAccess == nullptr)
    {
        SFileIOResult result;
        result.code = 2;
        result.message = StringHelper::Format("No file access to write (%s)", name.c_str());
        return result;
    }
    const std::string text = json_spirit::write(json_spirit::Value(object), json_spirit::remove_trailing_zeros);
    // The temporary name is the full name plus the suffix: "profile.json" is written as
    // "profile.json.saving", in the same directory as its target.
    return ReplaceFileContent(*m_fileAccess, name, name + kReplaceTemporarySuffix, m_fileAccess->m_documentPolicy, text);
}

void CJSONWrapper::Fail(bool quietCall, const std::string &reason)
{
    // Stored before the quiet checks, so a caller that silences the log can still report the
    // reason.
    lastFailure = reason;
    if (!quietCall && !quietFailures)
        QX_PRINT("%s", reason.c_str());
}

// Needs a non-null m_fileAccess; both callers test it first. The result points into the file
// access, so callers must not delete it.
CFilePolicy *CJSONWrapper::PolicyFor(bool inDocuments) const
{
    return inDocuments ? &m_fileAccess->m_documentPolicy : &m_fileAccess->m_assetPolicy;
}

json_spirit::mValue CJSONWrapper::ReadValue(const std::string &name, const CFilePolicy &policy)
{
    if (m_fileAccess == nullptr)
    {
        QX_PRINT("Couldn't load file %s: No file manager has been set in CJSONWrapper instance.", name.c_str());
        return json_spirit::mValue(json_spirit::mObject());
    }
    // Drops the reason left by an earlier read, so that a success here leaves the string empty.
    lastFailure.clear();
    IFile *file = m_fileAccess->OpenFile(name, policy, eFileOpenMode::Read);
    if (file == nullptr)
    {
        lastFailure = "the file does not open";
        return json_spirit::mValue(json_spirit::mObject());
    }

    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(file->GetFileLength()));
    std::size_t length = 0;
    // Parsing uses the count really transferred, not the buffer size: if 60 bytes of a 100-byte
    // file arrive, 60 are parsed and the zero filler behind them is ignored.
    if (!buffer.empty())
        length = static_cast<std::size_t>(file->ReadBytesWithResult(buffer.data(), buffer.size()).bytesTransferred);
    CloseFile(file, IFile::NoSync);

    json_spirit::mValue value;
    // Passing false for quiet leaves the choice of logging to quietFailures. On failure a fresh
    // null is returned, so nothing half parsed in value gets out.
    if (!ParseJSONData(buffer.data(), length, value, false))
        return json_spirit::mValue();
    return value;
}

json_spirit::mValue CJSONWrapper::ReadValue(const std::string &name, bool inDocuments)
{
    // PolicyFor would dereference the null pointer. The default policy opens nothing, because the
    // other overload returns at its own null check.
    if (m_fileAccess == nullptr)
        return ReadValue(name, CFilePolicy());
    return ReadValue(name, *PolicyFor(inDocuments));
}

json_spirit::mObject CJSONWrapper::ReadObject(const std::string &name, const CFilePolicy &policy)
{
    const json_spirit::mValue value = ReadValue(name, policy);
    try
    {
        // Throws for anything but an object, including the null of a failed parse or a file whose
        // root is an array; the handler turns that into an empty object.
        return value.get_obj();
    }
    catch (const std::runtime_error &error)
    {
        QX_PRINT("Exception: '%s'.", error.what());
        return json_spirit::mObject();
    }
}

json_spirit::mObject CJSONWrapper::ReadObject(const std::string &name, bool inDocuments)
{
    if (m_fileAccess == nullptr)
        return ReadObject(name, CFilePolicy());
    return ReadObject(name, *PolicyFor(inDocuments));
}

// On success text points into data itself, past the header for a container, and nothing is copied.
// The caller must keep data alive and unchanged while using text.
bool CJSONWrapper::Unwrap(std::uint8_t *data, std::size_t length, const char *&text, std::size_t &textLength,
                          bool quiet)
{
    switch (QFDataContainer::Unwrap(data, length))
    {
    case QFDataContainer::eUnwrapResult::Valid:
        text = reinterpret_cast<const char *>(data) + QFDataContainer::kHeaderLength;
        textLength = length - QFDataContainer::kHeaderLength;
        return true;
    // A damaged container is refused outright and does not fall back to being parsed as plain
    // text.
    case QFDataContainer::eUnwrapResult::Invalid:
        Fail(quiet, StringHelper::Format("Error reading JSON object: the QFDATA container is damaged (%zu bytes)", length));
        return false;
    case QFDataContainer::eUnwrapResult::Plain:
        break;
    }
    if (encryptedOnly)
    {
        Fail(quiet, StringHelper::Format(
                        "Error reading JSON object: plain data refused, a QFDATA container is required (%zu bytes)",
                        length));
        return false;
    }
    text = reinterpret_cast<const char *>(data);
    textLength = length;
    return true;
}

bool CJSONWrapper::ParseJSONData(std::uint8_t *data, std::size_t length, json_spirit::mValue &value, bool quiet)
{
    const char *text = "";
    std::size_t textLength = 0;
    if (!Unwrap(data, length, text, textLength, quiet))
        return false;
    return ParseUnencryptedJSONData(std::string(text, textLength), value, quiet);
}

bool CJSONWrapper::ParseJSONData(std::uint8_t *data, std::size_t length, Json::Value &value, bool quiet)
{
    const char *text = "";
    std::size_t textLength = 0;
    if (!Unwrap(data, length, text, textLength, quiet))
        return false;

    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    bool parsed = false;
    try
    {
        // The parser takes a begin and end pointer, so the text needs no terminating zero and is
        // read in place. A parser exception leaves parsed false and is reported below like an
        // ordinary syntax error.
        parsed = reader->parse(text, text + textLength, &value, &errors);
    }
    catch (const std::exception &error)
    {
        errors = error.what();
    }
    // jsoncpp's messages give line and column, never the document.
    if (!parsed)
        Fail(quiet, StringHelper::Format("Error reading JSON object: %s(%zu bytes)", errors.c_str(), textLength));
    return parsed;
}

bool CJSONWrapper::ParseUnencryptedJSONData(const std::string &text, json_spirit::mValue &value, bool quiet)
{
    try
    {
        json_spirit::read_or_throw(text, value);
        return true;
    }
    catch (const json_spirit::Error_position &error)
    {
        // This handler knows the position of the error; the general one below can give only the
        // message and the length.
        Fail(quiet, StringHelper::Format("Error reading JSON object: %s at line %u, column %u (offset %zu of %zu bytes)",
                                         error.reason_.c_str(), error.line_, error.column_, error.offset_,
                                         text.size()));
    }
    catch (const std::exception &error)
    {
        Fail(quiet, StringHelper::Format("Error reading JSON object: %s (%zu bytes)", error.what(), text.size()));
    }
    return false;
}
