// What the HUD does with the match's events.
#include "Game/UI/Screens/Match/GameHudScreen.h"

#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CardHandHolder.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/HudEffects.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/GameHudWidgets.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "Graphics/Font/TextObject.h"
#include "Loc/LocFormat.h"

#include <algorithm>
#include <numeric>

namespace
{
constexpr CRGBA kHudBannerRed(233, 0, 0, 255);
constexpr CRGBA kHudEnergyTint(228, 11, 254, 255);
constexpr float kHudLetterStep = 0.05f;
constexpr float kHudLetterIn = 0.15f;
constexpr float kHudLetterHold = 1.5f;
constexpr float kHudLetterOut = 0.15f;

// A letter's scale by its own time: 0 through its delay, up to 1 (quadratic in), held, back to 0 (quadratic out).
float HudLetterScale(float elapsed, float delay)
{
    // After each phase its length is taken off t, so every check below measures from the start of
    // its own phase and their order matters.
    float t = elapsed - delay;
    if (t <= 0.0f)
        return 0.0f;
    if (t < kHudLetterIn)
    {
        // Halfway in, at t = 0.075, k is 0.5 and the scale just 0.25: growth starts slowly and
        // speeds up.
        const float k = t / kHudLetterIn;
        return k * k;
    }
    t -= kHudLetterIn;
    if (t < kHudLetterHold)
        return 1.0f;
    t -= kHudLetterHold;
    if (t < kHudLetterOut)
    {
        // Here k runs from 1 down to 0. Halfway out the scale is still 0.75, so the letter shrinks
        // slowly at first and fastest at the end, mirroring the way it came in.
        const float k = 1.0f - t / kHudLetterOut;
        return 1.0f - (1.0f - k) * (1.0f - k);
    }
    return 0.0f;
}
} // namespace

// Advances the "OUT OF ENERGY" letters by dt and drops each one whose time is up. The list doubles
// as the running flag: while it holds a letter, another COutOfEnergyEvent is ignored.
void CGameHudScreen::ProcessBanner(float dt)
{
    for (auto it = m_bannerLetters.begin(); it != m_bannerLetters.end();)
    {
        it->elapsed += dt;
        const float scale = HudLetterScale(it->elapsed, it->delay);
        it->letter->SetScale(scale, scale);
        if (it->elapsed >= it->delay + kHudLetterIn + kHudLetterHold + kHudLetterOut)
        {
            it->letter->SetShown(false);
            // erase returns the next letter's iterator, which is why the loop header has no
            // increment and the other branch does its own.
            it = m_bannerLetters.erase(it);
        }
        else
        {
            ++it;
        }
    }
    // The banner's text (and the letters it owns) goes once its last letter has.
    if (m_bannerLetters.empty() && m_bannerHolder != nullptr)
    {
        // Detached first so the root keeps no pointer to a deleted child. Clearing m_bannerHolder
        // at the end makes this block run once per banner.
        m_root->RemoveChild(m_bannerHolder);
        m_bannerHolder->DeleteChildren();
        delete m_bannerHolder;
        m_bannerHolder = nullptr;
    }
}

void CGameHudScreen::HandleEvent(CMoveToMainMenuEvent *event, bool &)
{
    // Kept in a member because the question carries just a button suffix, not the destination. A
    // null event or an empty destination falls back to the main menu.
    m_pendingDestination = event != nullptr && !event->m_destination.empty() ? event->m_destination : "MainMenuScreen";
    AskToLeave(kMenuSuffix);
}

void CGameHudScreen::HandleEvent(Tournament::PendingMatchupEvent *event, bool &)
{
    if (event != nullptr)
        CTournamentGamePendingScreen::OpenFor(m_pSystemPointers, *event,
                                              m_data.packet != nullptr ? m_data.packet->matchData.matchId : std::string());
}

// Opens the in-game surrender question over the HUD. The suffix goes into its button names, so an
// answer shows whether it belongs to leaving for a menu or to watching another match. Without a
// confirmation screen for this device nothing is asked.
void CGameHudScreen::AskToLeave(const char *suffix)
{
    CZorbsBaseScreen *confirmation =
        GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (confirmation == nullptr)
        return;
    SConfirmationScreenData data(this, nullptr, kLeaveTitle, kSurrenderText);
    data.sButtonNameSuffix = suffix;
    data.eStyle = eConfirmationStyle_InGame;
    AddScreen(confirmation, &data, 0, kQuestionPriority);
    // Compares the characters, not the pointers. Just the watch question is remembered, because a
    // later watch event has to close it.
    if (std::string(suffix) == kWatchSuffix)
        m_watchConfirmation = confirmation;
}

void CGameHudScreen::HandleEvent(CEnergyUpdated *event, bool &)
{
    if (m_energyText == nullptr || event == nullptr)
        return;
    m_energyText->SetText(NHudText::Number(static_cast<std::int64_t>(event->m_energy)));
    m_energyText->SetColour(kHudEnergyTint);
}

void CGameHudScreen::HandleEvent(CZorbEscapedEvent *, bool &)
{
    Flash(m_data.localSide);
}

void CGameHudScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentSyncRetrieved> *, bool &)
{
    // The sides are 0 and 1, so 1 minus the local side is the opponent: 0 gives 1, and 1 gives 0.
    Flash(1 - m_data.localSide);
}

void CGameHudScreen::HandleEvent(CFlashHealthBar *event, bool &)
{
    if (event != nullptr)
        Flash(event->m_side);
}

void CGameHudScreen::HandleEvent(CRoundStartedEvent *event, bool &)
{
    if (m_roundText == nullptr)
        return;
    const CGameSystemPointers *own = LocalSide();
    std::int32_t round = event != nullptr ? event->m_roundNumber : 0;
    // The local round manager's number wins over the event's once it is above 0: with 4 in the
    // event and 5 in the manager the text reads "Round 5". While watching there is no local side,
    // so the event's number stands.
    if (own != nullptr && own->m_pRoundManager != nullptr && own->m_pRoundManager->m_roundNumber > 0)
        round = own->m_pRoundManager->m_roundNumber;
    // The format is the layout's own (never outside text): one "%d".
    m_roundText->SetText(LocFormat::FormatArguments(m_roundFormat.c_str(), {round}));
    // Zero starts the flicker, as a negative value means none runs. Full alpha clears whatever an
    // earlier flicker left behind.
    m_roundFlicker = 0.0f;
    m_roundText->SetAlpha(1.0f);
}

void CGameHudScreen::HandleEvent(COutOfEnergyEvent *, bool &)
{
    if (!m_bannerLetters.empty() || m_bannerAnchor == nullptr)
        return;
    auto *banner = new CExplodedTextObject(NHudText::Font(m_pFontManager, kHudFont), kOutOfEnergyText);
    banner->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    banner->SetPosition(m_bannerAnchor->GetPosition());
    banner->SetColour(kHudBannerRed);
    banner->RefreshVertices();
    m_root->AddChild(banner);
    m_bannerHolder = banner;
    // These pointers belong to the banner, so m_bannerLetters must be emptied before the banner is
    // deleted; ProcessBanner keeps that order.
    const std::vector<CTextObject *> &letters = banner->GetCharacters();
    // The letters appear 0.05 s apart in an order the decoration generator shuffles.
    std::vector<std::size_t> order(letters.size());
    std::iota(order.begin(), order.end(), std::size_t {0});
    // A Fisher-Yates shuffle: each start slot stays in use exactly once, so no two letters share a
    // delay. A letter given slot 3 waits 0.15 s.
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[UIDecorationRandom::Below(static_cast<std::uint32_t>(i))]);
    for (std::size_t i = 0; i < letters.size(); ++i)
    {
        // Scaled to nothing at once, so no letter can be drawn at full size before ProcessBanner
        // first sets its scale.
        letters[i]->SetScale(0.0f, 0.0f);
        m_bannerLetters.push_back({letters[i], static_cast<float>(order[i]) * kHudLetterStep, 0.0f});
    }
}

void CGameHudScreen::HandleEvent(CShowRulesButton *event, bool &)
{
    if (event == nullptr)
        return;
    const bool show = event->m_show;
    if (m_rulesButton != nullptr)
        m_rulesButton->SetDisabled(!show);
    if (m_rulesSlider != nullptr)
    {
        if (show)
            m_rulesSlider->PopIn();
        else
            m_rulesSlider->PopOut();
    }
    // Hiding ends here; the ability bar, layout extras and bin are touched only when the rules
    // button is shown.
    if (!show)
        return;
    RaiseAbilityBar(false);
    ShowLayoutExtras();
    if (m_bin != nullptr)
    {
        m_bin->SetShown(true);
        m_bin->SetState(2);
        m_bin->PopOut();
    }
}

void CGameHudScreen::HandleEvent(CCardPlacementDone *, bool &)
{
    if (m_widgets != nullptr)
        m_widgets->ReturnHand();
}

void CGameHudScreen::HandleEvent(CAddLifeVampireEffect *event, bool &)
{
    // The side is checked before it becomes an array index, since a cast of -1 to size_t would be
    // a huge number.
    if (event == nullptr || (event->m_side != 0 && event->m_side != 1) || m_widgets == nullptr ||
        m_widgets->GetEffects() == nullptr)
        return;
    const CTextObject *lives = m_lives[static_cast<std::size_t>(event->m_side)];
    if (lives == nullptr)
        return;
    // The text hangs in the widget tree, so its position is taken with its parents' included.
    const CVec3 at = lives->GetAccumulatedPosition();
    const CVec2 position(at.x + (event->m_side == 0 ? 13.0f : -7.0f), at.y + 10.0f);
    // A negative amount becomes 0 here; cast directly to unsigned it would wrap to an enormous
    // count.
    m_widgets->GetEffects()->Add(NHud::CreateLivesLostEffect(position, static_cast<std::uint64_t>(std::max(0, event->m_amount)),
                                                             m_pTransitions, m_pTextureManager, m_pFontManager));
}

void CGameHudScreen::HandleEvent(CSuddenDeathEvent *event, bool &)
{
    if (event == nullptr || m_suddenDeathText == nullptr)
        return;
    const std::string &current = m_suddenDeathText->GetText();
    // The font changes only when the text crosses between one character and several: "10" to "9"
    // switches to the 60 font, "9" to "8" keeps it. This must come before SetText, which replaces
    // the old text being compared.
    if (event->m_text.size() > 1 && current.size() < 2)
        m_suddenDeathText->SetFont(NHudText::Font(m_pFontManager, "verodizu_30_yellow_grey_stroke"));
    else if (event->m_text.size() == 1 && current.size() > 1)
        m_suddenDeathText->SetFont(NHudText::Font(m_pFontManager, "verodizu_60_yellow"));
    m_suddenDeathText->SetText(event->m_text);
    m_suddenDeathTime = 0.0f;
}

void CGameHudScreen::HandleEvent(CWatchMatchEvent *event, bool &stop)
{
    // Set ahead of the null check, so even a null event is marked as stopped.
    stop = true;
    if (event == nullptr)
        return;
    m_pendingWatch.reset();
    if (m_watchConfirmation != nullptr)
        MarkForClose(m_watchConfirmation);
    // Cleared before asking again: AskToLeave may return without opening a screen, and the pointer
    // would then still name the closing one.
    m_watchConfirmation = nullptr;
    // Built anew from the event's fields because the player's answer comes after this handler has
    // returned.
    m_pendingWatch = std::make_unique<CWatchMatchEvent>(event->m_match, event->m_source);
    AskToLeave(kWatchSuffix);
}

void CGameHudScreen::HandleEvent(CPowerDisplayEvent *event, bool &)
{
    const CGameSystemPointers *own = LocalSide();
    if (event == nullptr || own == nullptr || own->m_pPowerFactory == nullptr || m_widgets == nullptr ||
        m_widgets->GetEffects() == nullptr)
        return;
    // A power type the factory does not know shows nothing.
    const SPowerInfo *power = own->m_pPowerFactory->GetInfoForType(event->m_powerType);
    if (power == nullptr)
        return;
    const float left = m_bounds[0];
    const float right = m_bounds[1];
    // The width of one board, with 12.5 units between the two. Bounds of 0 and 512.5 give 250, so
    // the effect is centred at x = 125 for side 0 and 387.5 for side 1.
    const float g = (right - left - 12.5f) / 2.0f;
    const float x = event->m_targetSide == 1 ? right - g / 2.0f : left + g / 2.0f;
    const float middle = (m_bounds[3] - m_bounds[2]) / 2.0f;
    // A power played on one's own side and one sent by the other player to that same side stand 50
    // units apart, so they do not share a spot.
    const float y = event->m_targetSide == event->m_playerIndex ? middle - 25.0f : middle + 25.0f;
    m_widgets->GetEffects()->Add(NHud::CreatePowerPlayedEffect(CVec2(x, y), power, m_pTransitions, own->m_pPowerFactory,
                                                               m_pFontManager, m_pTextureManager));
}
