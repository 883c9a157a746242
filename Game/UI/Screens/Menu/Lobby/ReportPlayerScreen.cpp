/*
 * Asks the player to confirm reporting an opponent and, on confirmation, sends one analytics
 * event. A click is first held in m_pending while its button flashes; Process then hands the
 * finished button to SubmitReportChoice, where the back button arrives too. That method closes the
 * popup, logs the report if the confirm button was chosen and tells the delegate either way. A
 * disconnect closes the popup without taking that path. Init has to run first, as it fills the
 * ids, the delegate and both buttons.
 */
#include "Game/UI/Screens/Menu/Lobby/ReportPlayerScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/Lobby/RematchRules.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

namespace
{
// The asset names that differ between the lobby and the in-game form of the popup. Init picks one
// set by bInGame; the layout code is shared, so both sets need every entry filled.
struct SReportLook
{
    const char *boxFolder;
    const char *boxFile;
    const char *buttonFolder;
    const char *confirmFile;
    const char *cancelFile;
    const char *sheet;
};

constexpr SReportLook kReportLobbyLook = {"Assets/JSON/UILayout/", "confirmation_popup_compound.json",
                                          "Assets/JSON/UILayout/Lobby Screen/", "ready_button_active.json",
                                          "quit_button_active.json", "lobby_screen"};
constexpr SReportLook kReportInGameLook = {"Assets/JSON/UILayout/In Game Pop Ups/", "confirmation_box.json",
                                           "Assets/JSON/UILayout/In Game Pop Ups/", "ingame_ok_button.json",
                                           "ingame_no_button.json", "in_game_pop_ups"};
constexpr float kReportBoxScale = 1.4f;
constexpr float kReportTitleDrop = 17.0f;
// How far a button's outer edge sticks out past the side of the box.
constexpr float kReportButtonJut = 20.0f;
// Share of the box's half width that the message covers on either side of the centre.
constexpr float kReportTextWidth = 0.85f;
constexpr float kReportTextDrop = 10.0f;
const CVec2 kReportConfirmLabel(-25.0f, 5.0f);
const CVec2 kReportCancelLabel(25.0f, 5.0f);
const CRGBA kReportTitleColour(255, 222, 0, 255);
const CRGBA kReportTextColour(255, 255, 255, 255);
constexpr const char *kReportText =
    "Are you sure you want to report this Player? We will investigate all issues and take necessary action to "
    "improve the service for all our players. \n\nReport Player?";
// Analytics "alwaysSend" group and back-end flags: a report is never throttled.
constexpr int kReportAnalyticsGroup = 1;
constexpr unsigned kReportAnalyticsFlags = 2;
} // namespace

CReportPlayerScreen::CReportPlayerScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kBackdropAlpha;
}

// Repeats the clean-up of Uninit for a screen destroyed without it. After Uninit the button
// pointers are null, so no button is removed twice.
CReportPlayerScreen::~CReportPlayerScreen()
{
    m_pending.Clear();
    for (CFlashingButton *button : {m_confirmButton, m_cancelButton})
        if (button != nullptr)
            RemoveButton(button);
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
}

void CReportPlayerScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    SReportPlayerScreenData record;
    // Null or data of another type leaves the default record in place, and the popup is still
    // built from it.
    if (auto *given = dynamic_cast<SReportPlayerScreenData *>(data))
        record = *given;
    const SReportLook &look = record.bInGame ? kReportInGameLook : kReportLobbyLook;
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, look.sheet);
    m_reportedPlayer = record.reportedPlayer;
    m_matchId = record.matchId;
    m_wonGame = record.bWonGame;
    m_delegate = record.pButtonDelegate;

    auto *holder = new CBasePositionableObject();
    m_contentRoot->AddChild(holder);
    // The definition stays null without a texture manager; the box object is created all the same
    // because the layout below measures it.
    SCompoundSprite *definition =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(look.boxFolder, look.boxFile) : nullptr;
    auto *box = new CCompoundSprite(CVec2(), definition, nullptr);
    box->SetScale(kReportBoxScale, kReportBoxScale);
    holder->AddChild(box);
    // Children are placed around the centre of the box, so these halves are its edges: -halfHeight
    // is the top and +halfHeight the bottom.
    const float halfWidth = box->GetWidth() * kReportBoxScale * 0.5f;
    const float halfHeight = box->GetHeight() * kReportBoxScale * 0.5f;

    CTextObject *title = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "REPORT PLAYER",
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    title->SetColour(kReportTitleColour);
    title->SetPosition(0.0f, PopupParts::Snap(kReportTitleDrop - halfHeight));
    holder->AddChild(title);
    RegisterText("title", title);

    // Builds one button with its label on the bottom edge of the box; side is 1 for right and -1
    // for left. The label is registered under the button's name, and Uninit uses the same names to
    // unregister it.
    const auto addButton = [&](const char *file, const char *name, const char *text, const CVec2 &labelOffset,
                               float side) {
        CFlashingButton *button =
            PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, look.buttonFolder, file, name, this);
        holder->AddChild(button);
        AddButton(button);
        // With a half width of 200 and a button 100 wide, the offset is 200 - 50 + 20 = 170, which
        // puts the outer edge at 220, 20 past the box.
        button->SetPosition(PopupParts::Snap(side * (halfWidth - button->GetScaledWidth() * 0.5f + kReportButtonJut)),
                            PopupParts::Snap(halfHeight));
        CTextObject *label = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, text,
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        label->SetColour(kReportTitleColour);
        label->SetPosition(labelOffset);
        button->AddChild(label);
        RegisterText(name, label);
        return button;
    };
    m_confirmButton = addButton(look.confirmFile, kConfirmName, "REPORT", kReportConfirmLabel, 1.0f);
    m_cancelButton = addButton(look.cancelFile, kCancelName, "CANCEL", kReportCancelLabel, -1.0f);

    CTextObject *body = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, kReportText, SPRITE_ALIGNMENT_LEFT,
                                             SPRITE_ALIGNMENT_CENTRE);
    // The wrap width spans both sides of the centre: for a half width of 200 the text starts at
    // -170 and wraps after 340, ending at 170.
    body->SetWrapWidth(true, kReportTextWidth * 2.0f * halfWidth);
    body->SetColour(kReportTextColour);
    body->SetPosition(PopupParts::Snap(-kReportTextWidth * halfWidth), kReportTextDrop);
    holder->AddChild(body);
    RegisterText("message", body);

    // Subscribed last, once the widgets and the stored record are complete.
    CObserver<CDisconnectGameEvent>::Subscribe(m_pEventManager);
}

void CReportPlayerScreen::Uninit()
{
    // The held press goes first because it refers to a button that is removed below.
    m_pending.Clear();
    for (const char *name : {"title", "message", kConfirmName, kCancelName})
        UnregisterText(name);
    for (CFlashingButton *button : {m_confirmButton, m_cancelButton})
        if (button != nullptr)
            RemoveButton(button);
    m_confirmButton = m_cancelButton = nullptr;
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
    CPopupScreenBase::Uninit();
}

void CReportPlayerScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // Looked at after the widgets have been processed for this frame. Until a held button has
    // finished, the popup stays open and takes no other click.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        SubmitReportChoice(finished);
}

void CReportPlayerScreen::HandleInput(const GameTime &)
{
    // While a press is held the buttons are not polled, so a second click cannot replace the first
    // choice during the flash.
    if (GetPopupState() == ePopup_Open && !m_pending.IsHolding())
        ProcessButtons(this);
}

// Counts as a press of CANCEL, but takes effect at once without a flash. Returns false while the
// popup is opening or closing, or has no cancel button, so the press is not reported as handled.
bool CReportPlayerScreen::HandleBackButton()
{
    if (GetPopupState() != ePopup_Open || m_cancelButton == nullptr)
        return false;
    // Drops even a REPORT press that is still flashing, so going back in that moment sends no
    // report.
    m_pending.Clear();
    SubmitReportChoice(m_cancelButton);
    return true;
}

void CReportPlayerScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding())
        return;
    // A button that cannot be held for a flash is submitted straight away, so the choice is not
    // lost.
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        SubmitReportChoice(button);
}

// Closes directly rather than through SubmitReportChoice: a held REPORT press is dropped, nothing
// is logged and the delegate is not called.
void CReportPlayerScreen::HandleEvent(CDisconnectGameEvent *, bool &)
{
    m_pending.Clear();
    SetPopupState(ePopup_Closing);
}

// Gives a text such as {"matchID":"abc","wonGame":true}. Going through the JSON writer keeps
// quotes and escapes in the id valid.
std::string CReportPlayerScreen::MetaData(const std::string &matchId, bool wonGame)
{
    json_spirit::Object metadata;
    metadata.emplace_back("matchID", matchId);
    metadata.emplace_back("wonGame", wonGame);
    return json_spirit::write(json_spirit::Value(metadata));
}

// An id that fails the check is replaced by kUnknownId, so the report still goes out without
// carrying the odd text.
std::string CReportPlayerScreen::ReportedId(const std::string &id)
{
    return RematchRules::IsServerId(id) ? id : std::string(kUnknownId);
}

void CReportPlayerScreen::SubmitReportChoice(CBaseButton *button)
{
    if (button == nullptr || GetPopupState() == ePopup_Closing)
        return;
    // Set before the logging and the delegate call, so that a call coming back in from either
    // meets the closing check above and one popup gives at most one report.
    SetPopupState(ePopup_Closing);
    if (button->GetName() == kConfirmName)
    {
        // The match id is the server's; one that is not is sent as empty rather than as foreign text.
        const std::string matchId = RematchRules::IsServerId(m_matchId) ? m_matchId : std::string();
        QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder(kEventName)
                                              .AddAnalyticsString("opponentID", ReportedId(m_reportedPlayer.playerId))
                                              .AddAnalyticsString("metaData", MetaData(matchId, m_wonGame)),
                                          true, kReportAnalyticsGroup, kReportAnalyticsFlags);
    }
    // Told about both choices, after the report is logged, and tells them apart by the button
    // passed. The back button passes the cancel button, so it looks like a click on CANCEL.
    if (m_delegate != nullptr)
    {
        SButtonCB record = PopupParts::ClickRecord();
        m_delegate->ButtonPressed(button, record);
    }
}
