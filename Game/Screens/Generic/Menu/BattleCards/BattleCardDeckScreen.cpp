#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"

#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <string>

CBattleCardDeckScreen::CBattleCardDeckScreen(CGameSystemPointers *bundle)
    : CStandInScreen(kName, "CBattleCardDeckScreen", bundle)
{
}

CBattleCardDeckScreen::~CBattleCardDeckScreen() = default;

void CBattleCardDeckScreen::Init(IScreenData *data)
{
    CStandInScreen::Init(data);
    // Null data or data of another type fails the cast, and the values already set stay in force.
    if (const auto *deckData = dynamic_cast<const SBattleCardDeckScreenData *>(data))
        SetScreenData(*deckData);
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // This replaces the shown index, so a deck forced before Init loses its kNoDeckIndex when
    // there is a profile, while the match deck itself is kept.
    if (profile != nullptr)
        m_shownDeck = static_cast<std::int32_t>(profile->GetCurrentDeckIndex());
    if (!m_deckData.lobbyMode)
        return;
    m_countdownText = std::make_unique<CTextObject>();
    if (m_pFontManager != nullptr)
        if (boost::shared_ptr<CFont> font = m_pFontManager->GetFont(kFontName))
            m_countdownText->SetFont(font);
    m_countdownText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    const SScreenMetrics *metrics = GetScreenMetrics();
    m_countdownText->SetPosition(CVec2(static_cast<float>(metrics->logicalWidth / 2),
                                       static_cast<float>(metrics->logicalHeight / 2) + 40.0f));
    RegisterText(kCountdownTextName, m_countdownText.get());
    // Writes the stored number into the new text, which has had no content until now.
    SetCountdown(m_countdown);
}

void CBattleCardDeckScreen::Uninit()
{
    // The name was registered with a raw pointer to the text, so it is removed before the text is
    // destroyed.
    if (m_countdownText)
        UnregisterText(kCountdownTextName);
    m_countdownText.reset();
    CStandInScreen::Uninit();
}

void CBattleCardDeckScreen::Draw()
{
    if (!m_panelShown)
        return;
    CStandInScreen::Draw();
    if (m_countdownText)
        m_countdownText->Render(true);
}

bool CBattleCardDeckScreen::HandleBackButton()
{
    if (!m_deckData.lobbyMode)
        return CStandInScreen::HandleBackButton();
    // False leaves the back press unhandled here. Only editing consumes it, by returning to the
    // lobby mode.
    if (m_mode != kModeEdit)
        return false;
    m_mode = kModeLobby;
    return true;
}

void CBattleCardDeckScreen::SetScreenData(const SBattleCardDeckScreenData &data)
{
    m_deckData = data;
    // The fraction is dropped: 9.8 seconds is kept as 9.
    m_countdown = static_cast<std::int32_t>(data.countdown);
}

void CBattleCardDeckScreen::SetCountdown(std::int32_t seconds)
{
    m_countdown = seconds;
    if (m_countdownText)
        m_countdownText->SetText(std::to_string(seconds));
}

void CBattleCardDeckScreen::SetForcedDeck(const std::vector<std::string> &cards)
{
    m_matchDeck = cards;
    m_shownDeck = kNoDeckIndex;
}
