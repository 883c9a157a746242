#pragma once

#include <string>

class CBaseFileIO;

namespace AudioAssets
{
constexpr const char *kFolder = "Assets/Audio/";

// Reads "Assets/Audio/<file>" through the asset policy. The game names some files by the formats of other
// platforms ("musicMain.mp3"): when the file itself is missing, the same name ending in ".ogg" and then
// ".wav" is tried. False when none can be read.
bool Read(CBaseFileIO &fileIO, const std::string &file, std::string &bytes);
}
