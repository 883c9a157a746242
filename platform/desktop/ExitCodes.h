#pragma once

// The program's exit codes, each one cause (listed in README).
namespace ExitCodes
{
constexpr int kFinished = 0;
// The assets or the content could not be loaded, or no language could.
constexpr int kNotLoaded = 1;
constexpr int kBadOptions = 2;
// A UI script did not load or a line of it failed.
constexpr int kScriptLineFailed = 3;
// Another instance of the game holds the data folder.
constexpr int kDataFolderInUse = 4;
// The data folder cannot be made, locked or written in.
constexpr int kDataFolderCannotBeWritten = 5;
} // namespace ExitCodes
