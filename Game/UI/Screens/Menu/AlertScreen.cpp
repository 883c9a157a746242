/*
 * Shows a message box with one button and tells a delegate when it is answered. Init copies the
 * record and hangs box, texts and button under m_contentRoot, placed from the box's scaled half
 * sizes. A flashing button waits in m_pending until its flash is over; Process then takes it out
 * and calls Answer. The auto-close time joins the same path, while the back key answers at once.
 * Answer is the one place that closes the popup and calls the delegate.
 */
#include "Game/UI/Screens/Menu/AlertScreen.h"

#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/MathematicTypes/RGBA.h"

namespace
{
constexpr const char *kAlertFolder = "Assets/JSON/UILayout/";
constexpr const char *kAlertInGameFolder = "Assets/JSON/UILayout/In Game Pop Ups/";
constexpr const char *kAlertButtonFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kAlertBox = "confirmation_popup_compound.json";
constexpr const char *kAlertInGameBox = "confirmation_box.json";
constexpr const char *kAlertButton = "ready_button_active.json";
constexpr const char *kAlertInGameButton = "ingame_ok_button.json";
constexpr const char *kAlertInGameSheet = "in_game_pop_ups";
constexpr const char *kAlertLobbySheet = "lobby_screen";
constexpr float kAlertHeaderGap = 6.0f;
constexpr float kAlertTitleDrop = 17.0f;
constexpr float kAlertTextDrop = 5.0f;
const CVec2 kAlertLabelOffset(-25.0f, 5.0f);
const CRGBA kAlertTitleColour(255, 222, 0, 255);
const CRGBA kAlertTextColour(255, 255, 255, 255);

}

CAlertScreen::CAlertScreen(CGameSystemPointers *bundle) : CAlertScreen(kName, bundle) {}

CAlertScreen::CAlertScreen(const std::string &name, CGameSystemPointers *bundle) : CPopupScreenBase(name, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kBackdropAlpha;
}

CAlertScreen::~CAlertScreen()
{
    // Cleared before the button goes, so no held pointer outlives it. After Uninit m_okButton is
    // null and the removal is skipped.
    m_pending.Clear();
    if (m_okButton != nullptr)
        RemoveButton(m_okButton);
}

void CAlertScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    CSprite *extraObject = nullptr;
    if (auto *record = dynamic_cast<SAlertScreenData *>(data))
    {
        m_data = *record;
        extraObject = record->pExtraObject;
        // The content tree takes this object over below, so the copied record must not keep a
        // second pointer to it.
        m_data.pExtraObject = nullptr;
    }
    m_delegate = m_data.pButtonDelegate;

    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    // The lobby look's button is drawn from the lobby sheet.
    StartUsingAsset(CAssetBag::eAssetType_Texture, m_data.bInGame ? kAlertInGameSheet : kAlertLobbySheet);
    // Zero or less means the alert waits for the player.
    m_autoCloseTime = m_data.fAutoCloseTime;

    const std::string folder = m_data.bInGame ? kAlertInGameFolder : kAlertFolder;
    // A box named by the record replaces only the file; the folder still follows the look, so the
    // file must exist there.
    const std::string boxFile =
        !m_data.sBoxCompound.empty() ? m_data.sBoxCompound : (m_data.bInGame ? kAlertInGameBox : kAlertBox);
    SCompoundSprite *boxDefinition =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, boxFile) : nullptr;
    m_box = new CCompoundSprite(CVec2(), boxDefinition, nullptr);
    // Scaled before it is measured, so the half sizes below already contain fScale.
    m_box->SetScale(m_data.fScale, m_data.fScale);
    m_contentRoot->AddChild(m_box);
    const CVec2 boxPosition = m_box->GetPosition();
    const float halfWidth = m_box->GetScaledWidth() * 0.5f;
    const float halfHeight = m_box->GetScaledHeight() * 0.5f;

    if (!m_data.sHeaderCompound.empty())
    {
        SCompoundSprite *header =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, m_data.sHeaderCompound) : nullptr;
        // With a half height of 100 the header lies at -106, 6 above the box's top edge.
        m_contentRoot->AddChild(new CCompoundSprite(CVec2(0.0f, -(kAlertHeaderGap + halfHeight)), header, nullptr));
    }

    if (extraObject != nullptr)
    {
        const std::string sheet = PopupParts::SheetOf(extraObject);
        if (!sheet.empty())
            StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
        m_contentRoot->AddChild(extraObject);
        // The object's own position is read as an offset from the box and grows with it: (10, 20)
        // at scale 1.5 becomes (15, 30).
        extraObject->SetPosition(boxPosition + extraObject->GetPosition() * m_data.fScale);
    }

    m_okButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager,
                                                m_data.bInGame ? kAlertInGameFolder : kAlertButtonFolder,
                                                m_data.bInGame ? kAlertInGameButton : kAlertButton, GetButtonName(),
                                                this);
    m_contentRoot->AddChild(m_okButton);
    AddButton(m_okButton);
    // Lines the button's right edge up with the box's: a half width of 150 and a button 80 wide
    // give x = 110 before the record's offset and the snapping.
    m_okButton->SetPosition(
        boxPosition.x + PopupParts::Snap(m_data.vButtonOffset.x + halfWidth - m_okButton->GetScaledWidth() * 0.5f),
        boxPosition.y + PopupParts::Snap(m_data.vButtonOffset.y + halfHeight));

    CTextObject *label = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, m_data.sButtonText,
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    label->SetColour(kAlertTitleColour);
    label->SetPosition(kAlertLabelOffset);
    // A child of the button, so its offset counts from the button and it moves along.
    m_okButton->AddChild(label);
    RegisterText("button", label);

    CTextObject *title = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, m_data.sTitle,
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    title->SetColour(kAlertTitleColour);
    // 17 below the top edge: -83 for a half height of 100.
    title->SetPosition(0.0f, PopupParts::Snap(kAlertTitleDrop - halfHeight));
    m_contentRoot->AddChild(title);
    RegisterText("title", title);

    CTextObject *message = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, m_data.sText,
                                                PopupParts::TextAlignment(m_data.eTextAlignment), SPRITE_ALIGNMENT_CENTRE);
    // A share of the scaled box: 0.9 of a box 300 wide wraps at 270.
    message->SetWrapWidth(true, m_data.fTextWidth * m_box->GetScaledWidth());
    message->SetColour(kAlertTextColour);
    // The record's offset grows with the box, the fixed drop of 5 does not.
    message->SetPosition(boxPosition + m_data.vTextOffset * m_data.fScale + CVec2(0.0f, kAlertTextDrop));
    // A left-aligned block starts where a centred block of the same wrap width would.
    if (m_data.eTextAlignment == 1)
        message->SetX(boxPosition.x + m_data.vTextOffset.x * m_data.fScale - m_data.fTextWidth * halfWidth);
    m_contentRoot->AddChild(message);
    RegisterText("message", message);

    if (!m_data.sFootnote.empty())
    {
        CTextObject *footnote = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, m_data.sFootnote,
                                                     SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        // Near the lower left corner: (-135, 75) from the middle of a box with half sizes 150 and
        // 100.
        footnote->SetPosition(CVec2(boxPosition.x - 0.9f * halfWidth, boxPosition.y + 0.75f * halfHeight) +
                              m_data.vFootnoteOffset * m_data.fScale);
        m_contentRoot->AddChild(footnote);
        RegisterText("footnote", footnote);
    }
}

void CAlertScreen::Uninit()
{
    m_pending.Clear();
    // These names must match the ones registered in Init; a text added there needs its name here
    // too.
    for (const char *name : {"button", "title", "message", "footnote"})
        UnregisterText(name);
    if (m_okButton != nullptr)
        RemoveButton(m_okButton);
    // Process and HandleInput test this pointer, so null keeps them off the removed button.
    m_okButton = nullptr;
    m_box = nullptr;
    CPopupScreenBase::Uninit();
}

void CAlertScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    const float step = static_cast<float>(time.elapsed);
    if (m_autoCloseTime > 0.0f)
    {
        m_autoCloseTime -= step;
        // Holding the button makes the time-out answer like a press. The time is then no longer
        // above zero, so this happens once.
        if (m_autoCloseTime <= 0.0f && m_okButton != nullptr)
            m_pending.Hold(m_okButton);
    }
    // Advanced before the check below, so a flash that ends in this frame is answered in this
    // frame.
    if (m_contentRoot)
        m_contentRoot->ProcessAll(step);
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        Answer(finished);
}

void CAlertScreen::HandleInput(const GameTime &)
{
    // While a press is held further input is ignored, so one flash gives one answer.
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding() || m_okButton == nullptr)
        return;
    // The buttons are processed only when the confirm key was not used.
    if (!m_okButton->CheckHotkey(PopupParts::kConfirmKey))
        ProcessButtons(this);
}

bool CAlertScreen::HandleBackButton()
{
    // Answers without a flash, passing the OK button as if it had been pressed.
    Answer(m_okButton);
    return true;
}

void CAlertScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    // A button that was put on hold is answered later from Process; any other is answered now.
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        Answer(button);
}

void CAlertScreen::Answer(CBaseButton *button)
{
    OnAnswer();
    // The closing state is set before the delegate runs, so the delegate already finds the alert
    // closing. Without bCloseOnPress the alert stays open and can be answered again.
    if (m_data.bCloseOnPress)
        SetPopupState(ePopup_Closing);
    if (m_delegate)
    {
        // A fresh click record, because the answer may come frames after the press, or from the
        // timer or the back key with no press at all.
        SButtonCB record = PopupParts::ClickRecord();
        m_delegate->ButtonPressed(button, record);
    }
}
