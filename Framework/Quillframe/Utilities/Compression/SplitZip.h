#pragma once

#include <cstdint>
#include <string>

struct zlib_filefunc64_def_s;

// minizip file functions that read an archive stored as numbered part files
// "<path>.0001", "<path>.0002", ... as one stream. Writing is not supported.
namespace SplitZip
{
// The name of part number (counted from 1) of the archive at path.
std::string PartPath(const std::string &path, int32_t part);

// Installs the split-file functions; each opened stream reads parts part files.
void FillFileFunctions(zlib_filefunc64_def_s &functions, int32_t parts);
} // namespace SplitZip
