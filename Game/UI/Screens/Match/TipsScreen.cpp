/*
 * Shows one unseen tip over the match and records it as seen on closing. Init takes over the
 * record, picks the tip and builds the box; Process then reveals the text by the clock and enables
 * the button when the reveal times run out. A press only starts the button's flash and sets
 * m_pressed, and Process closes the popup when the flash has ended. Uninit writes the seen flag
 * and sends the closing event, so both ways of closing, button and back, can share it.
 */
#include "Game/UI/Screens/Match/TipsScreen.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/App/HintsAndTips.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Input/Input.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/GameTime.h"

#include <bit>
#include <memory>

namespace
{
constexpr const char *kTipsInGameFolder = "Assets/JSON/UILayout/In Game Pop Ups/";
constexpr const char *kTipsInGameBox = "tutorial_box.json";
constexpr const char *kTipsFolder = "Assets/JSON/UILayout/";
constexpr const char *kTipsBox = "confirmation_popup_compound.json";
constexpr const char *kTipsButton = "ingame_ok_button.json";
constexpr const char *kTipsSheet = "in_game_pop_ups";
constexpr const char *kTipsBodyFont = "verodizu_20";
constexpr const char *kTipsTitleFont = "verodizu_30_grey_stroke";
constexpr const char *kTipsLabelFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kTipsLabel = "OK";
constexpr float kTipsWrap = 260.0f;
constexpr float kTipsTitleDrop = 17.0f;
constexpr float kTipsTextX = -130.0f;
constexpr float kTipsButtonRight = 180.0f;
constexpr float kTipsButtonRise = 20.0f;
const CRGBA kTipsTitleColour(255, 204, 0, 255);
} // namespace

CTipsScreen::CTipsScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

// Uninit clears m_continue after removing the button, so this acts only when a button is still
// registered.
CTipsScreen::~CTipsScreen()
{
    if (m_continue != nullptr)
        RemoveButton(m_continue);
}

// With mask 0b0110 and seen 0b0010 the bit 0b0100 is left, so the answer is true.
bool CTipsScreen::HasUnseenTip(std::uint32_t mask, std::uint32_t seen)
{
    return (mask & kTipBits & ~seen) != 0;
}

std::int32_t CTipsScreen::ChooseTip(std::uint32_t mask, std::uint32_t seen)
{
    const std::uint32_t unseen = mask & kTipBits & ~seen;
    // Counting trailing zeros gives the index of the lowest set bit: 0b0100 gives 2. For 0 the
    // count would be 32, hence the test for -1 first.
    return unseen == 0 ? -1 : std::countr_zero(unseen);
}

// "ab\ncd" gives {2, 5}: each length stops before its line break and the last one covers the whole
// body. An empty body gives {0}, so the result has at least one entry.
std::vector<std::size_t> CTipsScreen::RevealLengths(const std::string &body)
{
    std::vector<std::size_t> lengths;
    for (std::size_t at = body.find('\n'); at != std::string::npos; at = body.find('\n', at + 1))
        lengths.push_back(at);
    lengths.push_back(body.size());
    return lengths;
}

void CTipsScreen::Init(IScreenData *data)
{
    // The popup owns its record from here.
    std::unique_ptr<STipsInfo> info(dynamic_cast<STipsInfo *>(data));
    // When the cast fails the pointer owns nothing, so a record of another type has to be deleted
    // here; deleting null does nothing.
    if (info == nullptr)
        delete data;
    bool inGame = true;
    if (info != nullptr)
    {
        m_tipMask = info->tipMask;
        m_revealTimes = info->revealTimes;
        m_callback = info->callback;
        inGame = info->inGameLayout;
    }
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Without a profile no tip counts as seen, and the lowest one in the mask is chosen.
    const auto seen = profile != nullptr ? static_cast<std::uint32_t>(profile->m_unlocks.TipsSeen) : 0u;
    m_tipIndex = ChooseTip(m_tipMask, seen);
    // The base gets null because the record is already used up here and dies when this method
    // returns.
    CPopupScreenBase::Init(nullptr);
    for (const char *font : {kTipsBodyFont, kTipsTitleFont, kTipsLabelFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    if (inGame)
        StartUsingAsset(CAssetBag::eAssetType_Texture, kTipsSheet);

    SCompoundSprite *layout = m_pTextureManager == nullptr ? nullptr
                              : inGame ? m_pTextureManager->LoadCompound(kTipsInGameFolder, kTipsInGameBox)
                                       : m_pTextureManager->LoadCompound(kTipsFolder, kTipsBox);
    auto *box = new CCompoundSprite(CVec2(0.0f, 0.0f), layout, nullptr);
    GetContentRoot()->AddChild(box);
    const float halfHeight = box->GetScaledSize().y * 0.5f;

    const CHintsAndTips *hints = m_hints != nullptr ? m_hints : CHintsAndTips::Instance();
    CTextObject *title = PopupParts::MakeText(m_pFontManager, kTipsTitleFont, hints->GetTipTitle(m_tipIndex),
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->SetWrapWidth(true, kTipsWrap);
    title->SetColour(kTipsTitleColour);
    title->SetPosition(0.0f, kTipsTitleDrop - halfHeight);
    box->AddChild(title);

    m_body = hints->GetTipText(m_tipIndex);
    m_bodyText = PopupParts::MakeText(m_pFontManager, kTipsBodyFont, std::string(), SPRITE_ALIGNMENT_LEFT,
                                      SPRITE_ALIGNMENT_CENTRE);
    m_bodyText->SetWrapWidth(true, kTipsWrap);
    m_bodyText->SetX(kTipsTextX);
    box->AddChild(m_bodyText);
    if (m_revealTimes.empty())
        Show(m_body.size());
    else
    {
        // The first line shows at once and its break is dropped, so the reveal times pair with the
        // lines after it: "ab\ncd\nef" gives {2, 5, 8}, shows 2 and leaves {5, 8} for two times.
        m_breaks = RevealLengths(m_body);
        Show(m_breaks.front());
        m_breaks.erase(m_breaks.begin());
        if (m_callback)
            m_callback(0.0f);
    }

    m_continue = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kTipsInGameFolder, kTipsButton,
                                                kContinueName, this);
    const CVec2 button = m_continue->GetScaledSize() * 0.5f;
    // Subtracting half the width keeps the button's right edge at 180 for any sprite: a width of
    // 80 puts its centre at 140.
    m_continue->SetPosition(MathHelper::Round(kTipsButtonRight - button.x),
                            MathHelper::Round(halfHeight - kTipsButtonRise));
    CTextObject *label = PopupParts::MakeText(m_pFontManager, kTipsLabelFont, kTipsLabel, SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_CENTRE);
    PopupParts::CentreCaption(*label, *m_continue);
    m_continue->AddChild(label);
    // With no reveal times the whole text is already up and the button works from the start.
    m_continue->SetDisabled(!m_revealTimes.empty());
    box->AddChild(m_continue);
    AddButton(m_continue);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CTipsScreen::Show(std::size_t length)
{
    // Lengths beyond the body are cut to its size. The copy in m_shown is kept even when there is
    // no text object.
    m_shown = m_body.substr(0, std::min(length, m_body.size()));
    if (m_bodyText != nullptr)
        m_bodyText->SetText(m_shown);
}

void CTipsScreen::Uninit()
{
    if (m_continue != nullptr)
        RemoveButton(m_continue);
    m_continue = nullptr;
    m_pressed = nullptr;
    m_bodyText = nullptr;
    CPopupScreenBase::Uninit();
    // With every candidate seen there was no tip: nothing to record or tell.
    if (m_tipIndex < 0 || m_pSystemPointers == nullptr)
        return;
    if (CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile)
    {
        // The index is 0 to 29 here, so the shift stays in range; tip 2 adds the value 4 and
        // leaves the other flags as they are.
        profile->m_unlocks.TipsSeen |= static_cast<std::int32_t>(1u << m_tipIndex);
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    }
    // Sent after the flag is set, so a listener that looks at the profile finds this tip already
    // marked. A missing profile doesn't stop the event.
    if (CEventManager *events = m_pSystemPointers->m_pEventManager)
        events->SendEvent(new CTipScreenClosedEvent(m_tipIndex));
}

void CTipsScreen::Process(const GameTime &time)
{
    // The frame that ends the slide in counts nothing.
    const bool wasOpen = GetPopupState() == ePopup_Open;
    CPopupScreenBase::Process(time);
    // The state is checked again after the base has run, so a frame in which the popup leaves the
    // open state reveals nothing.
    if (wasOpen && GetPopupState() == ePopup_Open && !m_revealTimes.empty())
    {
        m_elapsed += static_cast<float>(time.elapsed);
        // One long frame can pass several times: with {1, 2} and 2.5 seconds elapsed both lines
        // show now. Only the front is compared, so the times must ascend, and they count from
        // opening, not from each other.
        while (!m_revealTimes.empty() && m_elapsed >= m_revealTimes.front())
        {
            if (m_callback)
                m_callback(m_revealTimes.front());
            // More times than breaks: the whole text from when the breaks run out.
            Show(m_breaks.empty() ? m_body.size() : m_breaks.front());
            m_revealTimes.erase(m_revealTimes.begin());
            if (!m_breaks.empty())
                m_breaks.erase(m_breaks.begin());
        }
        if (m_revealTimes.empty() && m_continue != nullptr)
            m_continue->SetDisabled(false);
    }
    // Runs in every popup state, not just while open.
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // Closing waits for the flash to end; clearing m_pressed first makes this happen once per
    // press.
    if (m_pressed != nullptr && !m_pressed->IsFlashing())
    {
        m_pressed = nullptr;
        SetPopupState(ePopup_Closing);
    }
}

void CTipsScreen::HandleInput(const GameTime &)
{
    // After a press m_pressed blocks further input until the flash is over.
    if (GetPopupState() != ePopup_Open || m_pressed != nullptr || m_continue == nullptr)
        return;
    if (m_continue->IsDisabled())
        return;
    // The buttons are polled only when the confirm key did not trigger the button.
    if (!m_continue->CheckHotkey(PopupParts::kConfirmKey))
        ProcessButtons(this);
}

// Closes without a flash and without waiting for the remaining lines; returning true reports the
// press as handled.
bool CTipsScreen::HandleBackButton()
{
    SetPopupState(ePopup_Closing);
    return true;
}

void CTipsScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    auto *flashing = dynamic_cast<CFlashingButton *>(button);
    if (flashing == nullptr)
        return;
    // A button that is already flashing is not started again, but it still becomes the one Process
    // waits for.
    if (!flashing->IsFlashing())
        flashing->OnClicked();
    m_pressed = flashing;
}
