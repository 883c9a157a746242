/*
 * Holds the player at a modal prompt until an age has been stored in the profile. Init lays out a
 * dialog under m_holder, with an unseen button over the entry frame and a flashing accept button.
 * Clicks enter through HandleInput and ButtonPressed, may wait in m_pending while the button
 * flashes, and end in HandleButton. The typed string comes back through TextChanged into m_text,
 * which ValidateAge parses. Good ages go to AcceptAge and bad ones to ShowError, whose counter in
 * the end accepts by itself. Buttons have to be removed before the tree that holds them is
 * deleted.
 */
#include "Game/UI/Screens/Menu/Account/AgeGatePromptPopup.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/NineSlice.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cctype>

namespace
{
constexpr float kAgeGateBackdropAlpha = 200.0f;
// Shared by the text entry and the error alert, the two screens opened over this popup.
constexpr float kAgeGateChildPriority = -20.0f;
constexpr float kEntryWidth = 175.0f;
constexpr float kEntryHeight = 25.0f;
}

CAgeGatePromptPopup::CAgeGatePromptPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kAgeGateBackdropAlpha;
}

// After Uninit the button pointers and the holder are null, so the steps on them do work only when
// the popup is destroyed without it. Buttons are removed before DeleteChildren, or the screen
// would keep pointers to deleted objects.
CAgeGatePromptPopup::~CAgeGatePromptPopup()
{
    m_pending.Clear();
    if (m_acceptButton != nullptr)
        RemoveButton(m_acceptButton);
    if (m_entryButton != nullptr)
        RemoveButton(m_entryButton);
    if (m_holder)
        m_holder->DeleteChildren();
}

void CAgeGatePromptPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "clans_sheet");
    m_holder = std::make_unique<CBasePositionableObject>();
    // The unique_ptr owns the holder; if the tree owned it as well, it could be deleted twice.
    m_holder->SetOwnedByTree(false);
    m_contentRoot->AddChild(m_holder.get());

    CCompoundSprite *dialog = AccountPopupParts::AddCompound(m_pTextureManager, *m_holder, AccountPopupParts::kDialogFolder,
                                                             AccountPopupParts::kDialogFile);
    const float w = dialog->GetScaledWidth();
    const float h = dialog->GetScaledHeight();
    auto *titleHolder = new CBasePositionableObject();
    // Offsets count from the dialog's centre, so -h / 2 is the top edge: with h = 200 the title
    // lies at -85 and the question at -55.
    titleHolder->SetY(-h * 0.5f + 15.0f);
    m_holder->AddChild(titleHolder);
    CTextObject *title = AccountPopupParts::AddText(m_pFontManager, *titleHolder, PopupParts::kTitleFont, "AGE VERIFICATION",
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, 0.0f);
    title->SetScale(1.3f, 1.2f);
    RegisterText("title", title);
    CTextObject *ask = AccountPopupParts::AddText(m_pFontManager, *m_holder, PopupParts::kBodyFont, "Please enter your age",
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, -h * 0.5f + 45.0f);
    ask->SetWrapWidth(true, 0.8f * w);
    ask->SetColour(CRGBA(255, 255, 255, 255));
    RegisterText("ask", ask);

    CNineSlice *frame = CreateNineSliceFrame(m_pTextureManager, "lobby_screen", "recess_blue", 0.0f, 10.0f, kEntryWidth, kEntryHeight);
    m_holder->AddChild(frame);
    m_entryButton = new CColouredButton(m_pInput, kEntryName, false, 0.0f, 0.0f, frame->GetScaledWidth(), frame->GetScaledHeight());
    // Alpha 0 keeps the button unseen: it is the click area over the frame, whose scaled size it
    // takes.
    m_entryButton->SetColourRGBA(200, 200, 200, 0, CColouredQuad::kAllCorners);
    m_entryButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    frame->AddChild(m_entryButton);
    AddButton(m_entryButton);
    m_entryText = AccountPopupParts::AddText(m_pFontManager, *frame, PopupParts::kBodyFont, "", SPRITE_ALIGNMENT_CENTRE,
                                             SPRITE_ALIGNMENT_CENTRE, 0.0f, 0.0f);
    m_entryText->SetScale(1.2f, 1.2f);
    RegisterText("entry", m_entryText);
    SetAgeText("");

    m_acceptButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, AccountPopupParts::kDialogFolder,
                                                    "ok_button_right.json", kAcceptName, this);
    m_acceptButton->SetPosition(PopupParts::Snap(w * 0.5f - 16.0f), PopupParts::Snap(h * 0.5f - 15.0f));
    m_holder->AddChild(m_acceptButton);
    AddButton(m_acceptButton);
    RegisterText(kAcceptName, AccountPopupParts::AddText(m_pFontManager, *m_acceptButton, PopupParts::kTitleFont, "ACCEPT",
                                                         SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, -25.0f, 5.0f));
}

void CAgeGatePromptPopup::Uninit()
{
    m_pending.Clear();
    // Walks a copy of the map, so that unregistering names cannot disturb the loop.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    if (m_acceptButton != nullptr)
        RemoveButton(m_acceptButton);
    if (m_entryButton != nullptr)
        RemoveButton(m_entryButton);
    // The destructor, HandleInput and SetAgeText test these pointers, so they must not outlive the
    // objects deleted just below.
    m_acceptButton = nullptr;
    m_entryButton = nullptr;
    m_entryText = nullptr;
    if (m_holder)
        m_holder->DeleteChildren();
    CPopupScreenBase::Uninit();
    m_holder.reset();
}

void CAgeGatePromptPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_holder)
        m_holder->ProcessAll(static_cast<float>(time.elapsed));
}

void CAgeGatePromptPopup::Draw()
{
    CPopupScreenBase::Draw();
}

// Acts on one click at a time: a finished flash comes first, and a click still being held blocks
// new ones. With a child screen open the confirm key is not asked for, so confirming there does
// not press accept here too. After acceptance all input is dropped while the popup closes.
void CAgeGatePromptPopup::HandleInput(const GameTime &)
{
    if (m_accepted)
        return;
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
    {
        HandleButton(finished);
        return;
    }
    if (m_pending.IsHolding())
        return;
    // The confirm key presses "ACCEPT" while nothing is open over the popup.
    if (m_acceptButton == nullptr || !GetChildren().empty() || !m_acceptButton->CheckHotkey(PopupParts::kConfirmKey))
        ProcessButtons(this);
}

void CAgeGatePromptPopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    // A click taken into m_pending is not acted on yet; HandleInput passes it to HandleButton once
    // TakeFinished returns it.
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button);
}

void CAgeGatePromptPopup::HandleButton(CBaseButton *button)
{
    if (button == nullptr || m_accepted)
        return;
    if (button->GetName() == kEntryName)
        OpenAgeEntry();
    else if (button->GetName().find(kAcceptName) != std::string::npos)
    {
        // Blanks do not count as empty: they go on to ValidateAge, parse as 0 and get the other
        // message. Both errors use up one alert.
        if (m_text.empty())
            ShowError("No age entered", "Please enter your age");
        else
            ValidateAge();
    }
}

void CAgeGatePromptPopup::OpenAgeEntry()
{
    // Opens with the current m_text, so an earlier entry can be edited; the result returns through
    // TextChanged.
    STextInputScreenData input(this, m_text, "Enter Age...", "Done", 3, 4, 1, 1.0f, 115.0f, 9, false);
    AddScreen(new CTextInputScreen(m_pSystemPointers), &input, 0, kAgeGateChildPriority);
}

void CAgeGatePromptPopup::TextChanged(const std::string &text)
{
    SetAgeText(CTextInputScreen::FilterText(text, m_entryText != nullptr ? m_entryText->GetFont().get() : nullptr, {}));
}

void CAgeGatePromptPopup::SetAgeText(const std::string &text)
{
    // m_text keeps the string as given even where the box shows blank text as empty; later checks
    // work on the kept string.
    m_text = text;
    if (m_entryText != nullptr)
        m_entryText->SetText(StringHelper::IsBlank(text) ? std::string() : text);
}

// For example "  12abc" and "12.5" give 12, "-5" gives -5 and "abc" gives 0. The casts to unsigned
// char are needed because isspace and isdigit are undefined for negative char values.
std::int64_t CAgeGatePromptPopup::ParseAge(const std::string &text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0)
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    // With the cap a step can reach 10000009 at most, so a long run of digits cannot overflow.
    std::int64_t value = 0;
    // Capped well above any age: the number only has to be told from 1..120.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at)
        value = std::min<std::int64_t>(value * 10 + (text[at] - '0'), 1000000);
    return negative ? -value : value;
}

void CAgeGatePromptPopup::ValidateAge()
{
    const std::int64_t age = ParseAge(m_text);
    if (age >= 1 && age <= kMaxAge)
        AcceptAge(static_cast<std::int32_t>(age));
    else
        ShowError("Invalid Age", "Please enter your age");
}

void CAgeGatePromptPopup::ShowError(const std::string &title, const std::string &detail)
{
    // Tested before the decrement: counts of 3, 2 and 1 raise alerts, and at 0 the fourth wrong
    // entry is stored as age 1.
    const bool exhausted = m_errorsLeft < 1;
    --m_errorsLeft;
    if (exhausted)
    {
        AcceptAge(1);
        return;
    }
    std::string text = title;
    if (!title.empty() && !detail.empty())
        text += "\n\n";
    text += detail;
    SAlertScreenData alert(nullptr, "ERROR OCCURRED", text);
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &alert, 0, kAgeGateChildPriority);
}

void CAgeGatePromptPopup::AcceptAge(std::int32_t age)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Without a profile nothing is stored and m_accepted stays false, so the popup remains open
    // and keeps taking input.
    if (profile == nullptr)
        return;
    m_accepted = true;
    profile->m_items.SeenAgeGate = true;
    // Both callers pass 1 to 120; the clamp keeps the unsigned cast valid for any other value.
    profile->SetAgeYears(static_cast<std::uint32_t>(std::clamp(age, 0, kMaxAge)));
    profile->MarkDirty();
    profile->Save(m_pFileIO, nullptr);
    SetPopupState(ePopup_Closing);
}
