/*
 * Builds a small modal panel about one power and closes it on the "Close" button or the back
 * button. Init reads the power from the screen data once, fills the content root with frame,
 * title, description and icon, and keeps only the close button as a member. Process advances the
 * widgets in every popup state, while HandleInput and HandleBackButton act only when the popup is
 * fully open. Uninit takes the button out of the input list before the base class tears down the
 * rest.
 */
#include "Game/UI/Screens/Menu/Lobby/PowerInfoPopup.h"

#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Utilities/Strings/StringHelper.h"

namespace
{
constexpr const char *kPowerInfoSheet = "shared_sheet";
constexpr const char *kPowerInfoLobbySheet = "lobby_screen";
const CVec2 kFrameCentre(0.0f, -12.0f);
const CVec2 kFrameSize(280.0f, 126.0f);
constexpr float kCloseX = -142.0f;
constexpr float kCloseY = -67.0f;
constexpr float kTitleY = -62.0f;
const CVec2 kDescriptionCentre(29.0f, -5.0f);
const CVec2 kDescriptionSize(186.0f, 80.0f);
const CVec2 kIconCentre(-97.0f, -5.0f);
constexpr float kRecessScale = 1.1f;
// Measured from the recess sprite, since the icon is its child and not a child of the content
// root.
const CVec2 kIconOffset(2.0f, 1.0f);
constexpr float kIconScale = 1.07f;
} // namespace

CPowerInfoPopup::CPowerInfoPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CPowerInfoPopup::~CPowerInfoPopup()
{
    // Needed when the popup is destroyed without Uninit. After Uninit the pointer is null, so the
    // button is not removed twice.
    if (m_closeButton != nullptr)
        RemoveButton(m_closeButton);
}

std::string CPowerInfoPopup::TitleOf(const CPowerFactory *powers, const SPowerInfo *power)
{
    // A null factory, a null power and a type without a display name all end in the empty string,
    // which the next step turns into "INVALID".
    const std::string name = powers != nullptr && power != nullptr
                                 ? powers->FlagToString(FlagNames::kPowerTable_PowerDisplayName, power->typeName)
                                 : std::string();
    return StringHelper::ToUpper(name.empty() ? std::string("INVALID") : name);
}

void CPowerInfoPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // Null data or data of another type gives a null record and so a null power. The popup is
    // still built, with "INVALID" as title, an empty description and an empty recess.
    const auto *record = dynamic_cast<const SPowerInfoPopupData *>(data);
    const SPowerInfo *power = record != nullptr ? record->power : nullptr;
    StartUsingAsset(CAssetBag::eAssetType_Texture, kPowerInfoSheet);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kPowerInfoLobbySheet);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    auto frameOf = [&](const char *sheet, const std::string &sprite) -> SSpriteInfo * {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, sprite) : nullptr;
    };

    m_contentRoot->AddChild(CreateCornerFrame(m_pTextureManager, kPowerInfoSheet, "notes_", kFrameCentre.x,
                                              kFrameCentre.y, kFrameSize.x, kFrameSize.y));

    m_closeButton = new CSpriteButton(m_pInput, "Close", frameOf(kPowerInfoLobbySheet, "small_round_button"), true,
                                      0.0f, 0.0f);
    m_closeButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    // The position depends on the button's own scaled width, so it can be set only once the button
    // exists. A button 30 units wide would stand at x = 30 - 142 = -112.
    m_closeButton->SetPosition(m_closeButton->GetScaledWidth() + kCloseX, kCloseY);
    m_closeButton->AddChild(new CSprite(frameOf(kPowerInfoLobbySheet, "white_close_icon")));
    m_contentRoot->AddChild(m_closeButton);
    // The button is held in two places: the content tree and the screen's button list that
    // ProcessButtons runs. Uninit and the destructor undo the second one.
    AddButton(m_closeButton);

    const CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    CTextObject *title = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, TitleOf(powers, power),
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->SetPosition(0.0f, kTitleY);
    m_contentRoot->AddChild(title);
    RegisterText("title", title);

    CNineSlice *recess = CreateNineSliceFrame(m_pTextureManager, kPowerInfoLobbySheet, "recess_blue",
                                              kDescriptionCentre.x, kDescriptionCentre.y, kDescriptionSize.x,
                                              kDescriptionSize.y);
    m_contentRoot->AddChild(recess);
    CTextObject *description =
        PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, power != nullptr ? power->description : "",
                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    // The wrap width of 176 is 10 less than the 186 of the recess, which keeps the lines off its
    // edges.
    description->SetWrapWidth(true, kDescriptionWrap);
    recess->AddChild(description);
    RegisterText("description", description);

    auto *iconRecess = new CSprite(frameOf(kPowerInfoSheet, "powers_recess"));
    iconRecess->SetPosition(kIconCentre);
    iconRecess->SetScale(kRecessScale, kRecessScale);
    m_contentRoot->AddChild(iconRecess);
    // A power without an icon name leaves the recess empty instead of looking up a sprite with an
    // empty name.
    if (power != nullptr && !power->icon.empty())
    {
        auto *icon = new CSprite(frameOf(kPowerInfoSheet, power->icon));
        icon->SetPosition(kIconOffset);
        icon->SetScale(kIconScale, kIconScale);
        iconRecess->AddChild(icon);
    }
}

void CPowerInfoPopup::Uninit()
{
    UnregisterText("title");
    UnregisterText("description");
    // The button leaves the list while it still exists, before the base Uninit, and the pointer is
    // cleared so that the destructor has nothing left to remove.
    if (m_closeButton != nullptr)
        RemoveButton(m_closeButton);
    m_closeButton = nullptr;
    CPopupScreenBase::Uninit();
}

void CPowerInfoPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
}

void CPowerInfoPopup::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    // Presses while the popup is still opening or already closing are not processed.
    if (GetPopupState() == ePopup_Open)
        ProcessButtons(this);
}

bool CPowerInfoPopup::HandleBackButton()
{
    // False tells the caller that the press did nothing here. Once closing has begun, a second
    // press cannot start it again.
    if (GetPopupState() != ePopup_Open)
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

void CPowerInfoPopup::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button != nullptr && button->GetName() == "Close")
        SetPopupState(ePopup_Closing);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}
