#pragma once

// Records and lists of records as QFDATA container texts and back, through an
// archive (JSONArchive by default). The document is {"version": 1.0, "": obj}.
// Reads go into a copy of the object, which replaces it only when the whole
// document was read: a failed read leaves the object as it was.

#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/JSONArchive.h"
#include "Utilities/JSON/QFDataContainer.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

constexpr float kArchiveFileVersion = 1.0f;

// Reads version (when versioned) and object from a plain document text.
template <class Archive, class Obj>
bool deserialize_from_string(Archive &archive, Obj &obj, const std::string &text, bool versioned)
{
    try
    {
        archive.Load(text);
        if (versioned)
        {
            float version = 0.0f;
            archive >> version;
            archive.SetVersion(version);
        }
        if constexpr (JSONArchiveList<Obj>::value)
            archive.ReadList(obj);
        else
            archive.ReadRecord(obj);
    }
    catch (const std::exception &)
    {
        return false;
    }
    return true;
}

template <class Obj, class Archive = JSONArchive>
bool serialize_and_encrypt(const Obj &obj, std::string &out)
{
    Archive archive;
    std::string text;
    if (!archive.serialize_to_string(obj, kArchiveFileVersion, text))
        return false;
    out = QFDataContainer::Wrap(text);
    return true;
}

// text may be a container or the plain document.
template <class Obj, class Archive = JSONArchive>
bool decrypt_and_deserialize(Obj &obj, std::string text, bool versioned)
{
    std::uint8_t *data = reinterpret_cast<std::uint8_t *>(text.data());
    switch (QFDataContainer::Unwrap(data, text.size(), true))
    {
    case QFDataContainer::eUnwrapResult::Invalid:
        QX_PRINT("Invalid File");
        return false;
    case QFDataContainer::eUnwrapResult::Valid:
        text.erase(0, QFDataContainer::kHeaderLength);
        break;
    case QFDataContainer::eUnwrapResult::Plain:
        break;
    }

    Archive archive;
    Obj read = obj;
    if (!deserialize_from_string(archive, read, text, versioned))
        return false;
    obj = std::move(read);
    return true;
}

template <class Obj, class Archive = JSONArchive>
bool decrypt_and_deserialize(Obj &obj, CBaseFileIO *const fileIO, const std::string &name, CFilePolicy &policy,
                             bool versioned)
{
    if (fileIO == nullptr)
    {
        QX_PRINT("Couldn't load file %s: No file manager has been set in CJSONWrapper instance.", name.c_str());
        return false;
    }
    const std::unique_ptr<IFile> file(fileIO->OpenFile(name, policy, eFileOpenMode::Read));
    if (!file)
        return false;
    std::string text;
    const bool read = file->ReadString(text);
    file->Close(IFile::NoSync);
    if (!read)
        return false;
    return decrypt_and_deserialize<Obj, Archive>(obj, std::move(text), versioned);
}
