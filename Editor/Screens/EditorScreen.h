#pragma once

#include "Editor/Objects/Tools/GraphEditor.h"
#include "Editor/Objects/Tools/MapMaskEditor.h"
#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Math/MathematicTypes/Vec2.h"

#include <memory>
#include <string>

class CColouredQuad;
class CCompoundSprite;
class CEditorHudScreen;

// The map editor's root screen ("Editor"): one side of one map (its art, path graph and placement mask) over a
// grey backdrop, and the two editing views the tools work on; its HUD child holds every control. Opened only by
// its factory name. Main thread only.
class CEditorScreen : public CZorbsBaseScreen
{
public:
    static constexpr const char *kName = "Editor";
    // Layout units from the base area's centre the art may be panned, times the interface scale.
    static constexpr float kPanLimit = 150.0f;
    // The editing views' origin from the art's position.
    static constexpr float kViewOffsetX = -120.0f;
    static constexpr float kViewOffsetY = -160.0f;

    explicit CEditorScreen(CGameSystemPointers *bundle);
    ~CEditorScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void Draw() override;

    // The side's art from "<folder><map>_<left|right>.props" (right for any side but 0); a missing compound
    // keeps the art there was.
    void SetBackgroundSprite(const std::string &folder, const std::string &mapName, const int side);
    // Moves the art within the pan limits; the editing views follow it.
    void PanBackground(const CVec2 &delta);

    CCompoundSprite *GetBackground() const { return m_background.get(); }
    CColouredQuad *GetBackdrop() const { return m_backdrop.get(); }
    CEditorHudScreen *GetHud() const { return m_hud; }
    // The HUD going first.
    void ForgetHud(CEditorHudScreen *hud)
    {
        if (m_hud == hud)
            m_hud = nullptr;
    }
    // The base area's centre, where the art rests unpanned: the real screen's centre.
    static CVec2 BaseCentre();
    // The real screen's left edge in layout units.
    static float LeftEdge();
    // An integer size halved, truncated toward zero, as a float.
    static float Half(int value);

    CSparseGraph m_graph;
    CGraphEditor m_graphEditor;
    CMapMask m_mask;
    CMapMaskEditor m_maskEditor;

private:
    std::unique_ptr<CColouredQuad> m_backdrop;
    std::unique_ptr<CCompoundSprite> m_background;
    CEditorHudScreen *m_hud = nullptr;
};
