/*
 * Lays out one framed panel from the caller's popup data and turns its button presses into either
 * closing or a forwarded press. Init moves the frame and the content out of the data into a tree
 * under the panel root, and what it does not take is cleaned up by the data's destructor. Content
 * buttons are found by walking that tree and report to the same handler as the close button. Data
 * of the wrong type leaves the panel unbuilt, so later steps have to cope with a null root.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentRuleInfoPopup.h"

#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/Assert.h"

#include <cmath>

TournamentRuleInfoPopupData::~TournamentRuleInfoPopupData()
{
    // Content not taken by a popup still owns its children.
    if (content)
        content->DeleteChildren();
    // Still set when no Init took it, for example when the data was built but its popup was never
    // opened.
    if (background)
        background->DeleteChildren();
}

TournamentRuleInfoPopup::TournamentRuleInfoPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = kBackdropAlpha;
    AddFlags(kScreenFlag);
}

TournamentRuleInfoPopup::~TournamentRuleInfoPopup() = default;

void TournamentRuleInfoPopup::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
    StartUsingAsset(CAssetBag::eAssetType_Font, kTitleFont);
}

void TournamentRuleInfoPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    auto *info = dynamic_cast<TournamentRuleInfoPopupData *>(data);
    if (info == nullptr)
    {
        QXAssert(false, "Bad screen data for TournamentRuleInfoPopup");
        // Nothing to show: the popup closes as soon as it opens.
        SetPopupState(ePopup_Closing);
        return;
    }
    m_pPanelRoot = new CBasePositionableObject();
    m_pPanelRoot->SetSize(info->width, info->height);
    m_contentRoot->AddChild(m_pPanelRoot);

    // release() hands the frame to the panel's tree, so the data's destructor finds null and
    // leaves the frame's children alone.
    CBasePositionableObject *frame = info->background.release();
    if (frame == nullptr && m_pTextureManager != nullptr)
    {
        const auto sprite = [this](const char *name) { return m_pTextureManager->GetSpriteInfoPtr("shared_sheet", name); };
        auto *slice = new CNineSlice(sprite("popup_top_left"), sprite("popup_top"), sprite("popup_mid_left"),
                                     sprite("popup_mid"), true);
        slice->SetFillInsets(CVec2(5.0f, 5.0f), CVec2(5.0f, 5.0f));
        const SPRITE_ALIGNMENT keep = SPRITE_ALIGNMENT_CENTRE;
        slice->SetPiece(CNineSlice::ePiece_TopRight, sprite("popup_top_right"), CVec2(1.0f, 1.0f),
                        SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
        slice->SetPiece(CNineSlice::ePiece_RightEdge, sprite("popup_mid_right"), CVec2(1.0f, 1.0f),
                        SPRITE_ALIGNMENT_RIGHT, keep);
        slice->SetPiece(CNineSlice::ePiece_BottomEdge, sprite("popup_bottom"), CVec2(0.0f, 1.0f),
                        SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        slice->SetPiece(CNineSlice::ePiece_BottomLeft, sprite("popup_bottom_left"), CVec2(1.0f, 1.0f),
                        SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        slice->SetPiece(CNineSlice::ePiece_BottomRight, sprite("popup_bottom_right"), CVec2(1.0f, 1.0f),
                        SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
        frame = slice;
    }
    if (frame != nullptr)
    {
        frame->SetPosition(0.0f, 0.0f);
        frame->SetSize(info->width, info->height);
        frame->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_pPanelRoot->AddChild(frame);
    }

    // Positions count from the panel's centre with y growing downward, so the default height of
    // 150 puts the top edge at -75 and the title at -65.
    const float top = -info->height / 2.0f;
    if (!info->title.empty())
    {
        m_pTitle = PopupParts::MakeText(m_pFontManager, kTitleFont, info->title, SPRITE_ALIGNMENT_CENTRE,
                                        SPRITE_ALIGNMENT_TOP);
        m_pTitle->SetWrapWidth(true, info->width - 20.0f);
        m_pTitle->SetPosition(0.0f, top + 10.0f);
        // Vertices are rebuilt after the wrap width is set, before the height is read for the
        // title block below.
        m_pTitle->RefreshVertices();
        m_pPanelRoot->AddChild(m_pTitle);
        RegisterText("title", m_pTitle);
        // The 10 is the gap above the title. Without a title this stays 0 and the content starts
        // at the panel's top edge.
        m_titleBlockHeight = m_pTitle->GetScaledHeight() + 10.0f;
    }

    if (info->content)
    {
        // The holder fills what the title leaves: with the default 300 by 150 panel and a title 30
        // high, the block is 40 and the holder 280 by 110, starting at y -35.
        m_pContentHolder = new CBasePositionableObject();
        m_pContentHolder->SetPosition(0.0f, top + m_titleBlockHeight);
        m_pContentHolder->SetSize(info->width - 20.0f, info->height - m_titleBlockHeight);
        m_pPanelRoot->AddChild(m_pContentHolder);
        CBasePositionableObject *content = info->content.release();
        m_pContentHolder->AddChild(content);
        RegisterContentButtons(content);
    }

    SSpriteInfo *close = info->closeSprite;
    if (close == nullptr && m_pTextureManager != nullptr)
        close = m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "small_round_button");
    const CVec2 size(info->width, info->height);
    // floor(v + 0.5) rounds to a whole position. The default panel gives x 150 - 9 = 141 and y -75
    // + 9 = -66; a width of 301 gives 141.5, which becomes 142.
    m_pCloseButton = new CSpriteButton(m_pInput, "Close", close, true, std::floor(size.x / 2.0f - 9.0f + 0.5f),
                                       std::floor(top + 9.0f + 0.5f));
    m_pCloseButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_pPanelRoot->AddChild(m_pCloseButton);
    if (m_pTextureManager != nullptr)
        m_pCloseButton->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "white_close_icon")));
}

// Walks the tree depth first, so a button nested at any depth inside the content reports its
// clicks here. Buttons added to the content after Init are not picked up.
void TournamentRuleInfoPopup::RegisterContentButtons(CBasePositionableObject *object)
{
    if (object == nullptr)
        return;
    if (auto *button = dynamic_cast<CBaseButton *>(object))
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    for (auto &child : object->GetChildren())
        RegisterContentButtons(&child);
}

void TournamentRuleInfoPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    // The root is null when Init got data of the wrong type, and Process can still run while the
    // popup closes.
    if (m_pPanelRoot != nullptr)
        m_pPanelRoot->ProcessAll(static_cast<float>(time.elapsed));
}

void TournamentRuleInfoPopup::HandleInput(const GameTime &time)
{
    // Returning before the base call drops the base's input handling too, not just the buttons,
    // during opening and closing.
    if (m_popupState != ePopup_Open)
        return;
    CPopupScreenBase::HandleInput(time);
    ProcessButtons(this);
}

bool TournamentRuleInfoPopup::HandleBackButton()
{
    SetPopupState(ePopup_Closing);
    return true;
}

void TournamentRuleInfoPopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr)
        return;
    // The name is compared as well as the pointer, so a content button called "Close" also closes
    // the popup and its press is not forwarded.
    if (button == m_pCloseButton || button->GetName() == "Close")
    {
        SetPopupState(ePopup_Closing);
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        return;
    }
    if (m_forward)
        m_forward->ButtonPressed(button, info);
}
