/*
 * Shows a bar that slides in over the game when a tournament match is pending, names the opponent,
 * and leads to the tournament screen when tapped. OpenFor turns the event into screen data and
 * adds the bar. Init builds it with default stats and requests the opponent's, and HandleEvent
 * swaps in the real avatar and name when they arrive. Process drives the slide, the time-out and
 * the tap, which waits for the button's flash to end.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentGamePendingScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Social/Tournaments/TournamentEvents.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PlayerAvatar.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <cmath>

namespace TournamentPendingBarParts
{
constexpr const char *kNameFont = "verodizu_30_black_stroke";
const CVec2 kAvatarPlace(-105.0f, 18.0f);
constexpr float kAvatarScale = 0.6f;
}
using namespace TournamentPendingBarParts;

CTournamentGamePendingScreen::CTournamentGamePendingScreen(CGameSystemPointers *bundle)
    : CTournamentGamePendingScreen(kName, bundle)
{
}

// Takes the name as a parameter so that a derived screen can reuse the bar under its own name.
CTournamentGamePendingScreen::CTournamentGamePendingScreen(const char *name, CGameSystemPointers *bundle)
    : CPopupScreenBase(name, bundle)
{
    // The game behind the bar is not dimmed.
    m_fullDimAlpha = 0.0f;
}

CTournamentGamePendingScreen::~CTournamentGamePendingScreen() = default;

// Returns true only when a bar was added. False covers a missing screen manager, a screen that
// could not be made, and an event about the match already being played.
bool CTournamentGamePendingScreen::OpenFor(CGameSystemPointers *bundle, const Tournament::PendingMatchupEvent &event,
                                           const std::string &playingMatch)
{
    CScreenManager *screens = bundle != nullptr ? bundle->m_pScreenManager : nullptr;
    if (screens == nullptr)
        return false;
    TournamentGamePendingScreenData data;
    data.round = event.position.round;
    data.matchup = event.position.match;
    data.side = event.position.side;
    const Tournament::SMatchupData *matchup = Tournament::GetMatchup(event.bracket, event.position);
    // A missing match-up is reported but does not stop the bar: it opens with an empty opponent
    // and so keeps the default name.
    if (matchup == nullptr)
        QXAssert(false, "[Tournaments] Missing matchup data");
    else
    {
        // Any index other than 0 is read as 1, which keeps the access within the two players.
        data.opponent = matchup->players[event.opponentIndex == 0 ? 0 : 1];
        const auto map = static_cast<std::size_t>(event.position.map);
        // The sign is tested before the converted index is used, so a map of -1 never reaches the
        // vector. With three maps, 0 to 2 are looked up and 3 is skipped. An empty match id is
        // ruled out because it would otherwise equal an empty playingMatch and suppress the bar.
        if (event.position.map >= 0 && map < matchup->maps.size() && !matchup->maps[map].matchId.empty() &&
            matchup->maps[map].matchId == playingMatch)
            return false;
    }
    CZorbsBaseScreen *bar = GetScreenForParadigm(kName, GetDeviceUserInterfaceParadigm(), bundle);
    if (bar == nullptr)
        return false;
    // The data is a local object passed by pointer, so Init copies the opponent's id instead of
    // keeping the pointer.
    screens->AddScreen(bar, &data, 0, kPriority);
    return true;
}

void CTournamentGamePendingScreen::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    StartUsingAsset(CAssetBag::eAssetType_Font, "verodizu_30_yellow_grey_stroke");
    StartUsingAsset(CAssetBag::eAssetType_Font, kNameFont);
    for (const char *sheet : {"lobby_screen", "main_menu", "championship", "rule_icons"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

void CTournamentGamePendingScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    if (auto *pending = dynamic_cast<TournamentGamePendingScreenData *>(data))
        m_opponent = pending->opponent;
    else
        QXAssert(false, "Invalid data provided to TournamentGamePendingScreen");
    // Clearing the id also switches off the request at the end of Init and makes HandleEvent
    // ignore all incoming stats.
    if (!m_opponent.empty() && !NPlayerStats::IsValidUserID(m_opponent))
    {
        // Never asked for: the bar shows the default name.
        QXAssert(false, "TournamentGamePendingScreen: the opponent id is not valid");
        m_opponent.clear();
    }
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    // One full screen height away, the same place Process gives for a slide of 1, so the bar is
    // not seen in its final place before the first Process.
    m_contentRoot->SetY(-height);

    m_pBar = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/Main Menu/",
                                            "invite_notification_bar.json", kButtonName, this);
    // The bar hangs just below the top edge of the sliding content.
    m_pBar->SetY(std::floor(m_pBar->GetScaledHeight() / 2.0f + 4.0f));
    m_contentRoot->AddChild(m_pBar);

    // Default stats fill the bar until the real ones arrive, so it never has to wait for the
    // reply.
    BuildAvatar(SPlayerStats());
    m_pNameText = PopupParts::MakeText(m_pFontManager, kNameFont, BarText(SPlayerStats().Name), SPRITE_ALIGNMENT_LEFT,
                                       SPRITE_ALIGNMENT_CENTRE);
    // Placed from the avatar's position, so both move together: (-105, 18) gives (-80, 10).
    m_pNameText->SetPosition(kAvatarPlace.x + 25.0f, kAvatarPlace.y - 8.0f);
    m_pNameText->SetScale(0.75f, 0.75f);
    m_pBar->AddChild(m_pNameText);
    RegisterText("name", m_pNameText);

    if (C_GameSFXManager *sounds = C_GameSFXManager::GetInstance())
        sounds->Play(C_GameSFXManager::GetSoundIndex("TOWER_LEVEL_UP"));
    // Subscribed before the request below, so that a reply arriving straight away is not missed.
    if (m_pEventManager != nullptr)
        CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
    if (!m_opponent.empty() && m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
        NPlayerStats::RequestPlayerStats(m_pSystemPointers->m_pProfile->GetPlayerStatsAccess(), m_opponent,
                                         std::string());
}

void CTournamentGamePendingScreen::BuildAvatar(const SPlayerStats &stats)
{
    // The holder is made once and keeps its place and scale. Later calls only empty it, so new
    // stats replace the old picture instead of piling up on it.
    if (m_pAvatarFrame == nullptr)
    {
        auto *holder = new CBasePositionableObject();
        holder->SetPosition(kAvatarPlace);
        holder->SetScale(kAvatarScale, kAvatarScale);
        m_pBar->AddChild(holder);
        m_pAvatarFrame = holder;
    }
    else
        m_pAvatarFrame->DeleteChildren();
    // After DeleteChildren the old m_pAvatar points at a deleted object, so it has to be replaced
    // before anything uses it.
    m_pAvatar = NPlayerStats::CreateAvatar(stats, nullptr, m_pSystemPointers, true);
    // Without an avatar the holder stays empty, and the rest of the bar works as before.
    if (m_pAvatar == nullptr)
        return;
    const CVec2 size = m_pAvatar->GetScaledSize();
    // Both quads are 4 larger than the avatar, so one of 60 by 60 gets quads of 64 by 64. The
    // shadow is shifted by 3 to show past the frame, and is added first to lie beneath it.
    auto *shadow = new CColouredQuad(3.0f, 3.0f, size.x + 4.0f, size.y + 4.0f);
    shadow->SetColourRGBA(0, 5, 31, 125, CColouredQuad::kAllCorners);
    auto *frame = new CColouredQuad(0.0f, 0.0f, size.x + 4.0f, size.y + 4.0f);
    frame->SetColourRGBA(0, 5, 31, 255, CColouredQuad::kAllCorners);
    m_pAvatarFrame->AddChild(shadow);
    m_pAvatarFrame->AddChild(frame);
    frame->AddChild(m_pAvatar);
}

void CTournamentGamePendingScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    // A slide of 1 is fully away and 0 is at rest: at a height of 320, a slide of 0.5 gives y =
    // -160.
    m_contentRoot->SetY(m_slide * -height);
    m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    if (m_popupState == ePopup_Open)
    {
        // Time counts only while the bar is fully open, so sliding does not shorten its stay. The
        // test comes before the addition, so closing starts on the call after the total has passed
        // kOpenSeconds.
        if (m_openTime > kOpenSeconds)
            SetPopupState(ePopup_Closing);
        else
            m_openTime += static_cast<float>(time.elapsed);
    }
    // The popup state is not tested, so a tap made just before the time ran out still counts if
    // its flash ends while the bar is closing. The pointer is cleared before the action so that
    // one tap acts once.
    if (m_pPressedButton != nullptr && !m_pPressedButton->IsFlashing())
    {
        const std::string name = m_pPressedButton->GetName();
        m_pPressedButton = nullptr;
        HandleButtonAction(name);
    }
}

void CTournamentGamePendingScreen::HandleInput(const GameTime &time)
{
    if (m_popupState != ePopup_Open)
    {
        // A touch while the bar slides must not turn into a press once it is open.
        if (m_pBar != nullptr)
            m_pBar->ResetTouches();
        return;
    }
    // One tap is enough: further input waits until Process has dealt with the flashing button.
    if (m_pPressedButton != nullptr)
        return;
    CPopupScreenBase::HandleInput(time);
    ProcessButtons(this);
}

// Taking the key does not close the bar; that is left to the time-out or a tap.
bool CTournamentGamePendingScreen::HandleBackButton()
{
    // Taken (with the click) while the bar is up and nothing is over it.
    return GetChildren().empty();
}

void CTournamentGamePendingScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    if (button == nullptr)
        return;
    // A flashing button is only remembered here and acts from Process. Any other kind of button
    // acts at once.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        m_pPressedButton = flashing;
        return;
    }
    HandleButtonAction(button->GetName());
}

void CTournamentGamePendingScreen::HandleButtonAction(const std::string &name)
{
    if (name != kButtonName)
        return;
    // Closing is set before the event goes out, so the bar is already on its way off when the move
    // to the menu is asked for.
    SetPopupState(ePopup_Closing);
    BarTapped();
}

void CTournamentGamePendingScreen::BarTapped()
{
    // Without an event manager a tap just closes the bar.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CMoveToMainMenuEvent("TournamentScreen"));
}

void CTournamentGamePendingScreen::HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop)
{
    (void)stop;
    // Stats of other players arrive through the same event and are skipped by id. The empty test
    // keeps a bar without an opponent from matching stats with an empty id.
    if (event == nullptr || m_opponent.empty() || event->Stats.QXID != m_opponent)
        return;
    // The open time starts again, so the real name stays up for the full period however late the
    // reply came.
    m_openTime = 0.0f;
    BuildAvatar(event->Stats);
    if (m_pNameText != nullptr)
        m_pNameText->SetText(BarText(event->Stats.Name));
}
