#pragma once

#include <string>

class CBaseFileIO;
class CMapMask;
class CSparseGraph;

// The level files of one map side as the editor reads and writes them: "<map>_<left|right>.path" and ".mask".
// A copy saved in the "Document" storage wins over the shipped file in "Assets/JSON/LevelDefinitions/<map>/",
// the graph and the mask each on its own. Saved copies are outside input: one that does not read (or a mask
// larger than the editor's overlays) is logged and the shipped file is read instead. Main thread only.
namespace EditorLevelFiles
{
// "right" for a side above 0, else "left".
const char *SideWord(int side);
// "<map>_<side word>".
std::string BaseName(const std::string &map, int side);
// "Assets/JSON/LevelDefinitions/<map>/".
std::string LevelFolder(const std::string &map);

struct SLoadResult
{
    bool graphFromDocument = false;
    bool maskFromDocument = false;
    // Whether the file finally read was whole.
    bool graphRead = false;
    bool maskRead = false;
};
SLoadResult Load(CBaseFileIO *fileIO, const std::string &map, int side, CSparseGraph &graph, CMapMask &mask);

struct SSaveResult
{
    bool ok = false;
    // "Saved <map> <side word>", or what failed: shown to the user.
    std::string text;
};
// Both files to the "Document" storage, each in one atomic replace.
SSaveResult Save(CBaseFileIO *fileIO, const std::string &map, int side, const CSparseGraph &graph,
                 const CMapMask &mask);
}
