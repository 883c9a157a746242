/*
 * Shows a yes/no popup and delivers its answer. Init builds everything from a data record: it
 * picks one of three looks by style index, stacks frame, title, message and two buttons, and takes
 * over the record's action and sprites. A click is held until the button's flash ends, then
 * Process passes it to HandleButton; the back button goes there directly as a "no". HandleButton
 * starts the closing, tells the delegate, then fires the result action once. A disconnect event
 * closes the popup without any answer.
 */
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"

#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Platform/Shared/DebugStream.h"

#include <array>

namespace
{
// One visual style: which sheets to load, which box and button layouts to use, and how far title
// and buttons shift from the frame's edges.
struct SConfirmationLook
{
    // Init skips null entries, so a look that needs one sheet leaves the second null.
    const char *sheets[2];
    const char *boxFolder;
    // Null: the note paper.
    const char *boxFile;
    const char *buttonFolder;
    const char *yesFile;
    const char *noFile;
    // Distance from the frame's top edge down to the title, which hangs from its own top.
    float titleDrop;
    float titleScale;
    // Added to the half height to get the button's y, so a negative value lifts the buttons: a 230
    // high note at scale 1 gives 115 - 12 = 103.
    float buttonRise;
};

// Indexed directly by the record's style, so the order of the rows matters. Row 0 also serves
// every style outside the table.
const std::array<SConfirmationLook, 3> kConfirmationLooks = {{
    // The lobby look's buttons are drawn from the lobby sheet.
    {{"lobby_screen", nullptr}, "Assets/JSON/UILayout/", "confirmation_popup_compound.json",
     "Assets/JSON/UILayout/Lobby Screen/", "ready_button_active.json", "quit_button_active.json", 17.0f, 1.0f, 0.0f},
    {{"in_game_pop_ups", nullptr}, "Assets/JSON/UILayout/In Game Pop Ups/", "confirmation_box.json",
     "Assets/JSON/UILayout/In Game Pop Ups/", "ingame_ok_button.json", "ingame_no_button.json", 17.0f, 1.0f, 0.0f},
    {{"shared_screen", "lobby_screen"}, nullptr, nullptr, "Assets/JSON/UILayout/Main Menu/", "get_now_button.json",
     "home_button.json", 3.0f, 1.33f, -12.0f},
}};

constexpr float kNoteWidth = 330.0f;
constexpr float kNoteHeight = 230.0f;
constexpr const char *kNoteSheet = "shared_sheet";
constexpr const char *kNotePrefix = "notes_";
constexpr const char *kPanelSheet = "lobby_screen";
constexpr const char *kPanelPrefix = "recess_blue";
constexpr float kPanelInset = 24.0f;
constexpr float kPanelGap = 12.0f;
// Multiplied by the look's title scale, so a larger title pushes the inner panel further down.
constexpr float kPanelTitleRoom = 24.0f;
constexpr float kHeaderDrop = 20.0f;
constexpr float kHeaderTitleDrop = 10.0f;
// How far a button's outer edge sticks out past the side of the frame.
constexpr float kButtonJut = 20.0f;
constexpr float kMessageY = 10.0f;
const CVec2 kYesLabelOffset(-30.0f, 6.0f);
const CVec2 kNoLabelOffset(25.0f, 6.0f);
const CRGBA kConfirmationTitleColour(255, 222, 0, 255);
const CRGBA kConfirmationTextColour(255, 255, 255, 255);


// Falls back to row 0 for a negative or too large style: -1 and 3 both give the lobby look, 2
// gives the note paper.
const SConfirmationLook &LookOf(int style)
{
    return kConfirmationLooks[style >= 0 && style < static_cast<int>(kConfirmationLooks.size()) ? style : 0];
}
}

SConfirmationScreenData::SConfirmationScreenData() = default;

// The screen ends up owning the result action and destroys it after use. The delegate is only
// called, so it has to stay alive as long as the popup can still be answered.
SConfirmationScreenData::SConfirmationScreenData(IButtonDelegate *buttonDelegate,
                                                 IConfirmationResultAction *resultAction, std::string title,
                                                 std::string text)
    : pButtonDelegate(buttonDelegate), pResultAction(resultAction), sTitle(std::move(title)), sText(std::move(text))
{
}

SConfirmationScreenData::~SConfirmationScreenData() = default;
SConfirmationScreenData::SConfirmationScreenData(SConfirmationScreenData &&other) noexcept = default;
// Init relies on this to empty the caller's record: the owning pointers in the source are null
// afterwards.
SConfirmationScreenData &SConfirmationScreenData::operator=(SConfirmationScreenData &&other) noexcept = default;

CConfirmationScreen::CConfirmationScreen(CGameSystemPointers *bundle) : CConfirmationScreen(kName, bundle) {}

CConfirmationScreen::CConfirmationScreen(const std::string &name, CGameSystemPointers *bundle)
    : CPopupScreenBase(name, bundle)
{
    // The alpha set here is the default; Init lowers it to 0 when the record asks for no backdrop.
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kBackdropAlpha;
}

// Repeats the detaching done in Uninit for a screen destroyed without it. After Uninit both button
// pointers are null and the loop does nothing.
CConfirmationScreen::~CConfirmationScreen()
{
    m_pending.Clear();
    for (CFlashingButton *button : {m_yesButton, m_noButton})
        if (button != nullptr)
            RemoveButton(button);
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
}

void CConfirmationScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // Stays at its defaults when the data is null or of another type, so the popup still gets
    // built.
    SConfirmationScreenData record;
    // The action and the sprites move to the screen; the given record keeps none of them.
    if (auto *given = dynamic_cast<SConfirmationScreenData *>(data))
        record = std::move(*given);
    const SConfirmationLook &look = LookOf(record.eStyle);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    for (const char *sheet : look.sheets)
        if (sheet != nullptr)
            StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);

    m_delegate = record.pButtonDelegate;
    m_action = std::move(record.pResultAction);
    if (record.bNoBackdrop)
        m_fullDimAlpha = 0.0f;

    m_frame = new CBasePositionableObject();
    m_contentRoot->AddChild(m_frame);
    if (look.boxFile == nullptr)
    {
        m_frame->SetSize(kNoteWidth, kNoteHeight);
        if (m_pTextureManager != nullptr)
        {
            CNineSlice *note = CreateCornerFrame(m_pTextureManager, kNoteSheet, kNotePrefix, 0.0f, 0.0f, kNoteWidth,
                                                 kNoteHeight);
            note->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
            m_frame->AddChild(note);
        }
    }
    else
    {
        SCompoundSprite *definition =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(look.boxFolder, look.boxFile) : nullptr;
        auto *box = new CCompoundSprite(CVec2(), definition, nullptr);
        // The size is read before the box is scaled, because the half extents below multiply by
        // the record's scale themselves; reading it afterwards could count the scale twice.
        m_frame->SetSize(box->GetWidth(), box->GetHeight());
        box->SetScale(record.fScale, record.fScale);
        m_frame->AddChild(box);
    }
    const float frameWidth = m_frame->GetScaledWidth();
    const float frameHeight = m_frame->GetScaledHeight();
    // Half extents in content units, measured from the frame's centre: the top edge is at
    // -halfHeight, the bottom at +halfHeight.
    const float halfHeight = frameHeight * 0.5f * record.fScale;
    const float halfWidth = frameWidth * 0.5f * record.fScale;

    CTextObject *title = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, record.sTitle,
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    title->SetColour(kConfirmationTitleColour);
    title->SetPosition(0.0f, PopupParts::Snap(look.titleDrop - halfHeight));
    title->SetScale(look.titleScale, look.titleScale);
    m_frame->AddChild(title);
    RegisterText("title", title);

    // Releasing the pointer before handing the sprite to the content root keeps the record, which
    // dies at the end of Init, from deleting a sprite that is still displayed.
    if (CSprite *header = record.pHeaderObject.release())
    {
        m_header = header;
        header->SetVerticalAlignment(SPRITE_ALIGNMENT_BOTTOM);
        m_contentRoot->AddChild(header);
        // The header's own position is kept as an offset, and its bottom edge overlaps the frame's
        // top by the drop. The title then moves down to make room.
        header->SetPosition(header->GetPosition() + CVec2(0.0f, kHeaderDrop - halfHeight));
        const std::string sheet = PopupParts::SheetOf(header);
        if (!sheet.empty())
            StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
        title->SetY(title->GetPosition().y + kHeaderTitleDrop);
    }

    // The message sits in the inner panel on note paper and directly in the frame otherwise, so
    // its y offset is relative to a different parent in each case.
    CBasePositionableObject *messageParent = m_frame;
    if (look.boxFile == nullptr && m_pTextureManager != nullptr)
    {
        const float titleRoom = PopupParts::Snap(kPanelTitleRoom * look.titleScale);
        CNineSlice *panel = CreateNineSliceFrame(m_pTextureManager, kPanelSheet, kPanelPrefix, 0.0f,
                                                 titleRoom - halfHeight, frameWidth - kPanelInset,
                                                 frameHeight - (titleRoom + kPanelGap));
        panel->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        m_frame->AddChild(panel);
        messageParent = panel;
    }

    for (std::unique_ptr<CSprite> &owned : record.vExtraObjects)
    {
        if (owned == nullptr)
            continue;
        CSprite *extra = owned.release();
        const std::string sheet = PopupParts::SheetOf(extra);
        if (!sheet.empty())
            StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
        m_contentRoot->AddChild(extra);
    }

    // Builds one button with its label; side is 1 for the right edge and -1 for the left. For a
    // centred button 100 wide on a 330 wide frame, x is 165 - 50 + 20 = 135, so its outer edge
    // lies at 185, 20 past the frame.
    const auto addButton = [&](const std::string &file, const std::string &name, const std::string &text,
                               const CVec2 &labelOffset, float side) {
        CFlashingButton *button =
            PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, look.buttonFolder, file, name, this);
        m_frame->AddChild(button);
        AddButton(button);
        const float x = side * (halfWidth - button->GetScaledWidth() * 0.5f + kButtonJut);
        button->SetPosition(PopupParts::Snap(x), PopupParts::Snap(halfHeight + look.buttonRise));
        CTextObject *label = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, text,
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        label->SetColour(kConfirmationTitleColour);
        label->SetPosition(labelOffset);
        label->SetUseFallback(record.bUseFallbackGlyph);
        button->AddChild(label);
        return std::make_pair(button, label);
    };
    // A layout named in the record replaces the look's own. The suffix follows the prefix, so
    // HandleButton can still recognise the answer by searching the name for the prefix.
    const auto yes = addButton(!record.sYesCompound.empty() ? record.sYesCompound : look.yesFile,
                               kYesPrefix + record.sButtonNameSuffix, record.sYesText, kYesLabelOffset, 1.0f);
    const auto no = addButton(!record.sNoCompound.empty() ? record.sNoCompound : look.noFile,
                              kNoPrefix + record.sButtonNameSuffix, record.sNoText, kNoLabelOffset, -1.0f);
    m_yesButton = yes.first;
    m_noButton = no.first;
    RegisterText("yes", yes.second);
    RegisterText("no", no.second);

    CTextObject *message = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, record.sText,
                                                PopupParts::TextAlignment(record.eTextAlignment), SPRITE_ALIGNMENT_CENTRE);
    message->SetWrapWidth(true, record.fTextWidth * record.fScale * frameWidth);
    message->SetColour(kConfirmationTextColour);
    message->SetUseFallback(record.bUseFallbackGlyph);
    // Alignment 1 starts the text half a wrap width left of centre, which keeps the column
    // centred: a text width of 0.8 on a 330 wide frame at scale 1 wraps at 264 and starts at -132.
    message->SetPosition(record.eTextAlignment == 1 ? -record.fTextWidth * halfWidth : 0.0f, kMessageY);
    messageParent->AddChild(message);
    RegisterText("message", message);
    // Kept only for the log lines written when an answer arrives.
    m_text = record.sText;

    CObserver<CDisconnectGameEvent>::Subscribe(m_pEventManager);
}

void CConfirmationScreen::Uninit()
{
    m_pending.Clear();
    for (const char *name : {"title", "message", "yes", "no"})
        UnregisterText(name);
    for (CFlashingButton *button : {m_yesButton, m_noButton})
        if (button != nullptr)
            RemoveButton(button);
    // Input and back handling test these pointers, so clearing them makes both ignore calls that
    // come after Uninit.
    m_yesButton = m_noButton = nullptr;
    m_frame = nullptr;
    m_header = nullptr;
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
    CPopupScreenBase::Uninit();
}

void CConfirmationScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // The held click is answered here, once its flash has run out.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        HandleButton(finished);
}

void CConfirmationScreen::HandleInput(const GameTime &)
{
    // Ignores input while the popup is not fully open and while a click is still flashing, so a
    // second button can't be pressed in between.
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding() || m_yesButton == nullptr)
        return;
    // The confirm key takes precedence; the ordinary button pass runs only when the key did not
    // trigger "yes".
    if (!m_yesButton->CheckHotkey(PopupParts::kConfirmKey))
        ProcessButtons(this);
}

// Returns false while opening or closing, leaving the request unhandled.
bool CConfirmationScreen::HandleBackButton()
{
    if (GetPopupState() != ePopup_Open || m_noButton == nullptr)
        return false;
    // Drops a click that is still flashing, otherwise a held "yes" could be answered after this
    // "no".
    m_pending.Clear();
    HandleButton(m_noButton);
    return true;
}

void CConfirmationScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    // Buttons that can't be held for a flash are answered at once.
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button);
}

void CConfirmationScreen::HandleEvent(CDisconnectGameEvent *, bool &)
{
    SetPopupState(ePopup_Closing);
}

// Delivers the answer. A button refused by HoldsAnswer changes nothing and the popup stays open.
void CConfirmationScreen::HandleButton(CBaseButton *button)
{
    if (HoldsAnswer(button))
        return;
    // Set before the callbacks, so input arriving while they run no longer finds an open popup.
    SetPopupState(ePopup_Closing);
    if (m_delegate)
    {
        QX_PRINT("Confirmation Screen text: %s", m_text.c_str());
        SButtonCB record = PopupParts::ClickRecord();
        m_delegate->ButtonPressed(button, record);
    }
    // The delegate hears of every accepted press, the action only of a named button.
    if (!m_action || button == nullptr)
        return;
    QX_PRINT("Confirmation Screen (GO: Action Callback) text: %s", m_text.c_str());
    const std::string name = button->GetName();
    // Taken first: the action may close what opened it.
    std::unique_ptr<IConfirmationResultAction> action;
    // Moving the action out leaves the member null, so a later press can't fire it again, and the
    // local owner keeps it alive through its own call. A name with neither prefix leaves the
    // action in place.
    if (name.find(kYesPrefix) != std::string::npos)
    {
        action = std::move(m_action);
        action->OnYes();
    }
    else if (name.find(kNoPrefix) != std::string::npos)
    {
        action = std::move(m_action);
        action->OnNo();
    }
}
