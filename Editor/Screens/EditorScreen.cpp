/*
 * Shows the map being edited as a stack of layers and keeps them aligned while it is panned. Init
 * builds the backdrop and a hidden background, then adds the HUD and hands it a pointer to this
 * screen. SetBackgroundSprite swaps in a map's art and recentres it. PanBackground is where the
 * background and both editors are moved together, so the path and mask overlays stay over the same
 * spot of the art.
 */
#include "Editor/Screens/EditorScreen.h"

#include "Editor/Screens/EditorHudScreen.h"
#include "Graphics/Animation/AnimationKeyframe.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Misc/AssetBag.h"

#include <algorithm>

// The division is done on integers, so an odd size rounds down: 1025 gives 512, not 512.5.
float CEditorScreen::Half(int value) { return static_cast<float>(value / 2); }

// The engine's logical origin is the real screen's top-left corner (layouts centre on half the real size), so
// the screen's left edge is at 0 and the base area's centre is the real screen's.
float CEditorScreen::LeftEdge() { return 0.0f; }

CVec2 CEditorScreen::BaseCentre()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    return CVec2(Half(metrics->logicalWidth), Half(metrics->logicalHeight));
}

CEditorScreen::CEditorScreen(CGameSystemPointers *bundle)
    : CZorbsBaseScreen(kName, bundle), m_graphEditor(m_graph), m_maskEditor(m_mask)
{
}

CEditorScreen::~CEditorScreen()
{
    // The HUD is deleted with the screen tree after these members: its tools must not outlive the editors.
    if (m_hud != nullptr)
        m_hud->ForgetEditor();
}

void CEditorScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "InGame");
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    m_backdrop = std::make_unique<CColouredQuad>(LeftEdge(), 0.0f, width, height);
    m_backdrop->SetHorizontalAlignment(SPRITE_ALIGNMENT_LEFT);
    m_backdrop->SetVerticalAlignment(SPRITE_ALIGNMENT_TOP);
    m_backdrop->SetColourRGBA(128, 128, 128, 255, CColouredQuad::kAllCorners);
    m_background = std::make_unique<CCompoundSprite>(CVec2(Half(metrics->logicalWidth), Half(metrics->logicalHeight)),
                                                     nullptr, nullptr);
    // Until a map's art is set, the background has no compound; it is hidden so that Draw skips
    // it.
    m_background->SetPosition(LeftEdge(), 0.0f);
    m_background->SetShown(false);

    // The packet is a local that ends with Init, so the editor pointer in it may be kept by the
    // HUD but the packet's own address may not.
    SEditorHudScreenPacket packet;
    packet.editor = this;
    m_hud = new CEditorHudScreen(m_pSystemPointers);
    AddScreen(m_hud, &packet, 0, -1.0f);
}

void CEditorScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    // With these two gone, Process, Draw and PanBackground rely on their null checks to do nothing
    // with them.
    m_backdrop.reset();
    m_background.reset();
}

void CEditorScreen::Process(const GameTime &time)
{
    if (m_background)
        m_background->Process(time.elapsed);
}

void CEditorScreen::Draw()
{
    // Drawn from back to front: backdrop, map art, mask, then the graph, so that paths stay
    // visible over the mask.
    if (m_backdrop)
        m_backdrop->Render(true);
    if (m_background && m_background->IsShown())
        m_background->Render(true);
    m_maskEditor.Draw();
    m_graphEditor.Draw();
}

void CEditorScreen::SetBackgroundSprite(const std::string &folder, const std::string &mapName, const int side)
{
    const std::string name = mapName + "_" + (side != 0 ? "right" : "left") + ".props";
    SCompoundSprite *compound = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, name, true)
                                                             : nullptr;
    // Without a compound the previous background, its scale and its position all stay as they
    // were.
    if (compound == nullptr)
        return;
    if (m_background)
        m_background->SetCompound(compound, true, false);
    else
        m_background = std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), compound, nullptr);
    StartUsingAsset(CAssetBag::eAssetType_Texture, mapName);
    const SAnimationVariable *scale = nullptr;
    // The loop does not stop at a match, so the last variable named "Scale" counts. One of the
    // wrong type or length is logged and the scale is left alone.
    for (const auto &variable : compound->variables)
    {
        if (variable && variable->name == "Scale")
            scale = variable.get();
    }
    if (scale != nullptr)
    {
        if (scale->type != eAnimationVariableType_FloatArray)
            QX_PRINT("Prop's Scale variable is not f32 array");
        else if (scale->floatArray.size() != 2)
            QX_PRINT("Prop's Scale variable is not an f32 array of length 2");
        else
            m_background->SetScale(scale->floatArray[0], scale->floatArray[1]);
    }
    m_background->SetShown(true);
    // Recentring drops the pan of the previous map. The zero pan that follows moves nothing
    // further, but it brings the graph and mask editors to the new position and marks them dirty.
    m_background->SetPosition(BaseCentre());
    PanBackground(CVec2(0.0f, 0.0f));
}

void CEditorScreen::PanBackground(const CVec2 &delta)
{
    if (!m_background)
        return;
    const CVec2 centre = BaseCentre();
    const float limit = kPanLimit * GetScreenMetrics()->interfaceScale;
    const CVec2 at = m_background->GetPosition();
    // The resulting position is clamped, not the delta. With a centre of 512 and a limit of 100, a
    // background at 600 dragged by 30 stops at 612 instead of 630.
    const float x = std::clamp(at.x + delta.x, centre.x - limit, centre.x + limit);
    const float y = std::clamp(at.y + delta.y, centre.y - limit, centre.y + limit);
    m_background->SetPosition(x, y);
    // The editors are placed from the clamped position plus a fixed offset, not moved by the
    // delta, so they cannot drift from the art when a drag runs into the limit.
    m_graphEditor.SetPosition(x + kViewOffsetX, y + kViewOffsetY);
    m_maskEditor.SetPosition(x + kViewOffsetX, y + kViewOffsetY);
    m_graphEditor.SetDirty();
    m_maskEditor.SetDirty();
}
