/*
 * Reads and writes the graph and mask of one map side, picking the source of each separately. Load
 * tries the saved copy by its bare name, then the path under the level folder, and fills the
 * caller's graph and mask in place. Save writes to bare names alone. Both build those names
 * through BaseName, so what Save writes is what the next Load looks for first.
 */
#include "Editor/Screens/EditorLevelFiles.h"

#include "Editor/Objects/Tools/MapMaskEditor.h"
#include "Game/Match/Maps/LevelFiles.h"
#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Maps/Masks/MapMaskHelper.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraphHelper.h"
#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"

namespace
{
// Each dimension is tested on its own, and a mask of exactly kOverlaySize still fits.
bool MaskFits(const CMapMask &mask)
{
    return mask.GetWidth() <= static_cast<unsigned>(CMapMaskEditor::kOverlaySize) &&
           mask.GetHeight() <= static_cast<unsigned>(CMapMaskEditor::kOverlaySize);
}
}

const char *EditorLevelFiles::SideWord(int side) { return side > 0 ? "right" : "left"; }

std::string EditorLevelFiles::BaseName(const std::string &map, int side) { return map + "_" + SideWord(side); }

std::string EditorLevelFiles::LevelFolder(const std::string &map) { return "Assets/JSON/LevelDefinitions/" + map + "/"; }

EditorLevelFiles::SLoadResult EditorLevelFiles::Load(CBaseFileIO *fileIO, const std::string &map, int side,
                                                     CSparseGraph &graph, CMapMask &mask)
{
    SLoadResult result;
    if (fileIO == nullptr)
        return result;
    // The name becomes part of the file paths below, so it is checked before one is built. A
    // rejected name leaves the graph and mask untouched and the result flags false.
    if (!LevelFiles::IsValidMapName(map))
    {
        QX_PRINT("No level files are read for the map name '%.64s'", map.c_str());
        return result;
    }
    const std::string base = BaseName(map, side);
    const std::string shipped = LevelFolder(map) + base;
    CJSONWrapper json(fileIO);

    const std::string graphName = base + ".path";
    if (fileIO->FileExists(graphName, fileIO->m_documentPolicy))
    {
        result.graphRead = CSparseGraphHelper::Load(json, graphName, graph, CVec2(0.0f, 0.0f), true);
        result.graphFromDocument = result.graphRead;
        if (!result.graphRead)
            QX_PRINT("The saved path graph '%s' does not read: the shipped one is used", graphName.c_str());
    }
    if (!result.graphFromDocument)
        result.graphRead = CSparseGraphHelper::Load(json, shipped + ".path", graph, CVec2(0.0f, 0.0f), false);

    const std::string maskName = base + ".mask";
    if (fileIO->FileExists(maskName, fileIO->m_documentPolicy))
    {
        result.maskRead = CMapMaskHelper::Load(maskName, mask, fileIO, true);
        if (result.maskRead && !MaskFits(mask))
        {
            QX_PRINT("The saved mask '%s' is %ux%u, larger than %i: the shipped one is used", maskName.c_str(),
                     mask.GetWidth(), mask.GetHeight(), CMapMaskEditor::kOverlaySize);
            // Clearing maskRead makes maskFromDocument false below, which is what sends an
            // oversized mask on to the shipped file; that read goes into the same mask object.
            result.maskRead = false;
        }
        else if (!result.maskRead)
            QX_PRINT("The saved mask '%s' does not read: the shipped one is used", maskName.c_str());
        result.maskFromDocument = result.maskRead;
    }
    // Reached both when there is no saved copy and when one was turned down, so maskRead describes
    // the last file tried.
    if (!result.maskFromDocument)
        result.maskRead = CMapMaskHelper::Load(shipped + ".mask", mask, fileIO, false);
    return result;
}

EditorLevelFiles::SSaveResult EditorLevelFiles::Save(CBaseFileIO *fileIO, const std::string &map, int side,
                                                     const CSparseGraph &graph, const CMapMask &mask)
{
    SSaveResult result;
    const std::string base = BaseName(map, side);
    if (fileIO == nullptr)
    {
        result.text = "Save failed: no file access";
        return result;
    }
    // Before any load the name is empty, and the side saves as "_left".
    if (!map.empty() && !LevelFiles::IsValidMapName(map))
    {
        result.text = "Save failed: no level files for that map name";
        QX_PRINT("%s", result.text.c_str());
        return result;
    }
    CJSONWrapper json(fileIO);
    // Both saves run before either result is tested: a graph that fails does not keep the mask
    // from being written.
    const bool graphSaved = CSparseGraphHelper::Save(json, base + ".path", graph);
    const bool maskSaved = CMapMaskHelper::Save(base + ".mask", mask, fileIO);
    result.ok = graphSaved && maskSaved;
    // For map "abc" and side 1, a failure of the mask alone gives "Save failed: abc_right.mask".
    if (result.ok)
        result.text = "Saved " + map + " " + SideWord(side);
    else if (!graphSaved && !maskSaved)
        result.text = "Save failed: " + base + ".path and " + base + ".mask";
    else
        result.text = "Save failed: " + base + (graphSaved ? ".mask" : ".path");
    if (!result.ok)
        QX_PRINT("%s", result.text.c_str());
    return result;
}
