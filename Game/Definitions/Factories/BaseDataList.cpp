/*
 * Non-template steps behind CBaseDataList: the digest lets a rebuild skip an unchanged array, and
 * the other helpers feed the build from a folder.
 */
#include "Game/Definitions/Factories/BaseDataList.h"

#include "Game/Definitions/Factories/BaseFactory.h"
#include "Platform/Shared/BasePointers.h"
#include "Utilities/Checksum/md5wrapper.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

namespace DataListDetail
{
CBaseFileIO *FileAccess(IBasePointers *bundle)
{
    return bundle == nullptr ? nullptr : bundle->m_pFileIO;
}

std::string Digest(const json_spirit::mArray &array)
{
    // mObject sorts its keys, so their order in the source text does not alter the digest; element
    // order does.
    md5wrapper md5;
    return md5.HashString(json_spirit::write(json_spirit::mValue(array)));
}

std::vector<std::string> ReadFolderList(const std::string &folder, CBaseFileIO *fileAccess)
{
    // Joined without a separator, so folder must end with one.
    const json_spirit::mObject list = ReadDefinition(folder + kDefinitionCacheListName, fileAccess);
    JSON_PropertyReader reader;
    reader.properties = &list;
    std::vector<std::string> fileNames;
    reader.Read("Files", fileNames);
    return fileNames;
}

json_spirit::mObject ReadDefinition(const std::string &path, CBaseFileIO *fileAccess)
{
    CJSONWrapper fileReader(fileAccess);
    return fileReader.ReadObject(path, false);
}

std::string BaseName(const std::string &fileName)
{
    std::vector<std::string> pieces;
    // "Dart.v2.json" gives "Dart", so files differing only after the first dot share a base name.
    StringHelper::Split(fileName, ".", pieces);
    return pieces.empty() ? std::string() : pieces.front();
}
}
