/*
 * Assembles an account popup from shared parts and relays what the player does to m_handler. The
 * building helpers hang the panel, buttons and texts under the content root, which has to exist
 * before they are called, and BuildPanel also measures the panel into m_width and m_height. While
 * the popup runs, the popup state decides whether buttons are processed, and the back key closes
 * the popup as well as informing the handler. Teardown detaches the two buttons and the registered
 * texts before the base class finishes.
 */
#include "Game/UI/Screens/Menu/Account/AccountPanelPopup.h"

#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/DebugStream.h"

CAccountPanelPopup::CAccountPanelPopup(const std::string &name, CGameSystemPointers *bundle, float backdropAlpha)
    : CPopupScreenBase(name, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = backdropAlpha;
}

CAccountPanelPopup::~CAccountPanelPopup()
{
    // Covers destruction without a prior Uninit. After Uninit both pointers are null, so nothing
    // is removed twice.
    for (CSpriteChangeButton *button : {m_cloudButton, m_backButton})
        if (button != nullptr)
            RemoveButton(button);
}

void CAccountPanelPopup::Uninit()
{
    for (CSpriteChangeButton *button : {m_cloudButton, m_backButton})
        if (button != nullptr)
            RemoveButton(button);
    // Walks a copy of the map, because unregistering a name while iterating over the live map
    // could invalidate the iterator.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    m_cloudButton = nullptr;
    m_backButton = nullptr;
    m_panel = nullptr;
    CPopupScreenBase::Uninit();
}

void CAccountPanelPopup::BuildPanel()
{
    // AddLabelledButton takes its sprites from this sheet, so BuildPanel belongs before the first
    // AddPanelButton.
    StartUsingAsset(CAssetBag::eAssetType_Texture, AccountPopupParts::kButtonSheet);
    m_panel = AccountPopupParts::AddCompound(m_pTextureManager, *m_contentRoot, AccountPopupParts::kPanelFolder,
                                             AccountPopupParts::kPanelFile);
    m_width = m_panel->GetScaledWidth();
    m_height = m_panel->GetScaledHeight();
}

CSpriteChangeButton *CAccountPanelPopup::AddPanelButton(const std::string &name, const std::string &normal,
                                                        const std::string &pressed, const std::string &label, float x,
                                                        float y)
{
    // AddLabelledButton fills this in because the address it gets is not null, so the label itself
    // is what gets registered.
    CTextObject *text = nullptr;
    CSpriteChangeButton *button = AccountPopupParts::AddLabelledButton(
        m_pInput, m_pTextureManager, m_pFontManager, *this, *m_contentRoot, name, normal, pressed, label, x, y, &text);
    RegisterText(name, text);
    return button;
}

CTextObject *CAccountPanelPopup::AddPanelText(const std::string &name, const std::string &font,
                                              const std::string &text, SPRITE_ALIGNMENT vertical, float x, float y)
{
    CTextObject *object = AccountPopupParts::AddText(m_pFontManager, *m_contentRoot, font, text,
                                                     SPRITE_ALIGNMENT_CENTRE, vertical, x, y);
    RegisterText(name, object);
    return object;
}

void CAccountPanelPopup::SetPopupState(int state)
{
    CPopupScreenBase::SetPopupState(state);
    // The state can be set before BuildPanel has run, and a compound may have no animation, hence
    // both checks.
    if (state == ePopup_Opening && m_panel != nullptr)
        if (CAnimationSystem *animation = m_panel->GetAnimation())
            animation->PlayToEnd(true);
}

void CAccountPanelPopup::HandleInput(const GameTime &)
{
    if (GetPopupState() == ePopup_Open)
        ProcessButtons(this);
}

void CAccountPanelPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    // Runs in every popup state, so the panel's children keep being stepped while HandleInput
    // still ignores the buttons.
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
}

bool CAccountPanelPopup::HandleBackButton()
{
    // Closing is set before the handler is told, so a state the handler sets in response is not
    // overwritten here. The key counts as handled even without a handler.
    SetPopupState(ePopup_Closing);
    AccountPopupParts::ForwardBack(m_handler, m_backButton);
    return true;
}

void CAccountPanelPopup::Forward(CBaseButton *button, SButtonCB &info)
{
    if (m_handler != nullptr)
        m_handler->ButtonPressed(button, info);
}

void CAccountPanelPopup::ForwardCloud(CBaseButton *button, SButtonCB &info)
{
    if (m_handler != nullptr)
        m_handler->ButtonPressed(button, info);
    else
        QX_PRINT("No action on the cloud button as no handler specified");
}
