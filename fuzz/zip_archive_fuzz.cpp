// Arbitrary bytes as a zip archive: whole, and cut into three "%s.%04d" parts.
// Every entry the central directory names is opened and read.
#include "Utilities/Compression/SplitZip.h"
#include "Utilities/Compression/UnzippedFile.h"
#include "Utilities/Compression/ZipCpp.h"

#include <unistd.h>
#include <unzip.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char *const kPassword = "Qf:zr9&Tdv";

void WriteBytes(const std::string &path, const uint8_t *data, size_t size)
{
    if (std::FILE *file = std::fopen(path.c_str(), "wb"))
    {
        // Opening with "wb" has already emptied the file, so an input of no bytes leaves no
        // content from the run before.
        if (size)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

// The names in the central directory, read with minizip directly.
std::vector<std::string> EntryNames(const std::string &path)
{
    std::vector<std::string> names;
    unzFile reader = unzOpen64(path.c_str());
    if (!reader)
        return names;
    // At most 64 names are kept, which bounds the work per input. An entry whose details cannot be
    // read adds no name and does not end the walk.
    for (int result = unzGoToFirstFile(reader); result == UNZ_OK && names.size() < 64;
         result = unzGoToNextFile(reader))
    {
        // minizip leaves out the closing zero when a name fills the buffer. Offering it 255 of the
        // 256 bytes keeps the last one zero, so a name of 300 bytes is cut to 255.
        char name[256] = {};
        if (unzGetCurrentFileInfo64(reader, nullptr, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) == UNZ_OK)
            names.emplace_back(name);
    }
    unzClose(reader);
    return names;
}

void Exercise(C_ZipArchive &archive, const std::vector<std::string> &names)
{
    for (const std::string &name : names)
    {
        archive.HasEntry(name);
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos)
        {
            archive.FilesInFolder(name.substr(0, slash));
            archive.FoldersInFolder(name.substr(0, slash));
        }
        std::string error;
        std::unique_ptr<CUnzippedFile> file(archive.OpenEntry(name, error, kPassword));
        if (!file)
            continue;
        std::string text;
        file->ReadString(text);
        uint8_t buffer[64];
        // Reads again from the middle and past the end: with 100 bytes, 64 are asked for at
        // position 50, where 50 remain.
        file->SetPosition(file->GetFileLength() / 2);
        file->ReadBytes(buffer, sizeof(buffer));
    }
}

// The scratch archive and its parts, removed when the fuzzer exits.
struct SScratch
{
    // The process id keeps fuzzers running side by side off each other's files.
    std::string path = "/tmp/qf_zip_fuzz_" + std::to_string(getpid()) + ".zip";
    ~SScratch()
    {
        std::remove(path.c_str());
        for (int part = 1; part <= 3; ++part)
            std::remove(SplitZip::PartPath(path, part).c_str());
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so all inputs of the process reuse one set of paths.
    static const SScratch scratch;
    const std::string &path = scratch.path;
    WriteBytes(path, data, size);
    const std::vector<std::string> names = EntryNames(path);

    C_ZipArchive whole;
    if (whole.Init(path, 0, Read))
        Exercise(whole, names);

    // The last part takes the remainder: 10 bytes give parts of 3, 3 and 4, and 2 bytes give 0, 0
    // and 2. Joined, they equal the whole file, so the names read from it serve the split archive
    // too.
    const size_t third = size / 3;
    WriteBytes(SplitZip::PartPath(path, 1), data, third);
    WriteBytes(SplitZip::PartPath(path, 2), data + third, third);
    WriteBytes(SplitZip::PartPath(path, 3), data + 2 * third, size - 2 * third);
    C_ZipArchive split;
    if (split.Init(path, 3, Read))
        Exercise(split, names);
    return 0;
}
