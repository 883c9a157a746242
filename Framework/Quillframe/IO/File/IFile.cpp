#include "IO/File/IFile.h"

SFileIOResult IFile::WriteStringWithResult(const std::string &text, eWriteSyncBehaviour behaviour)
{
    // The write never modifies the source; the interface takes a non-const pointer.
    return WriteBytesWithResult(reinterpret_cast<uint8_t *>(const_cast<char *>(text.data())), text.size(), behaviour);
}
