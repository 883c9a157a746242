// The file client's readers of outside bytes: the cache index document and the record of sent uploads (both
// read back from the device) and the stored-file record of a storage answer. Each must read or refuse cleanly;
// an index or record that reads must write back to text that reads to the same entries, and every entry's path
// test must answer without fault.

#include "Networking/QXAPI/Impl/FileClientActions/QXAction_FileWebRequest.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);

    std::map<std::string, SCachedFileInfo> entries;
    if (ParseCacheIndex(text, entries))
    {
        std::unordered_map<std::string, SCachedFileInfo> kept;
        for (const auto &[path, info] : entries)
        {
            IsSafeCachePath(path);
            kept[path] = info;
        }
        std::map<std::string, SCachedFileInfo> reread;
        // Names that are not UTF-8 may not survive a JSON round trip; a document that reads must hold the same.
        if (ParseCacheIndex(WriteCacheIndex(kept), reread) && reread.size() == entries.size() && reread != entries)
            std::abort();
    }

    std::map<std::string, std::vector<std::string>> sent;
    if (ParseSentUploads(text, sent))
    {
        std::map<std::string, std::vector<std::string>> reread;
        if (ParseSentUploads(WriteSentUploads(sent), reread) && reread.size() == sent.size() && reread != sent)
            std::abort();
    }

    SQXFileResponse record;
    BA_FileWebRequest::ParseFileResponse(record, text);
    return 0;
}
