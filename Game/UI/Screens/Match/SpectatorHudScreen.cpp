/*
 * Draws the heads-up display over a match that is being watched, live or from a recording, and
 * turns its buttons into playback, like, follow, share and quit actions. Init copies the match
 * data and builds one tree of display objects under m_root; its later steps read what earlier ones
 * set, such as m_board, m_like and m_hasShare. From then on Process advances the tree, the timers
 * and the transitions, while the HandleEvent overloads change the tree as the match and the menus
 * report news. Presses reach ButtonPressed and are told apart by button name. The ways out set
 * m_exitTarget and meet in LeaveSpectating, which sends the stop event once.
 */
#include "Game/UI/Screens/Match/SpectatorHudScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Match/Events/StringNetworkMessage.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Widgets/CannedChat/CannedChatScreen.h"
#include "Game/UI/Widgets/Match/CashDisplay.h"
#include "Game/UI/Widgets/Match/HealthBar.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/Match/LiveStatsDisplay.h"
#include "Game/UI/Widgets/Match/RoundStartDisplay.h"
#include "Game/UI/Widgets/HudEffects.h"
#include "Game/UI/Widgets/HudLayoutPieces.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ZorbSpawnQueue.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Game/UI/Screens/Menu/SharePopup.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint32_t kSpectatorAnyTouch = 15;
constexpr std::uint32_t kSpectatorAnalyticsGroup = 0;
constexpr std::uint32_t kSpectatorAnalyticsBackEnds = 2;
constexpr std::uint32_t kSpectatorHoldKey = 256;
// Seconds per flash step. With five steps the round label's flash lasts 0.5 s, counted by
// m_flashTimer in Process.
constexpr float kSpectatorFlashStep = 0.1f;
constexpr std::int32_t kSpectatorFlashSteps = 5;
// Opacity of a dimmed side. DimSide fades up to it, and a forced UndimSide starts its fade from
// it.
constexpr float kSpectatorDimAlpha = 0.5f;
constexpr const char *kSpectatorHudFont = "verodizu_22_black_stroke";
constexpr const char *kSpectatorButtonFont = "verodizu_30_black_stroke";
constexpr const char *kSpectatorFollowFont = "verodizu_24_black_stroke";
constexpr const char *kSpectatorBrokenText = "Connection\nBroken";
constexpr const char *kSpectatorCatchingUpText = "Catching Up...";
// The leading space matters: this is appended straight to the invitation's own sentence.
constexpr const char *kSpectatorInviteQuestion = " Quit watching to answer?";
// Each player's like counter in the bank.
constexpr const char *kSpectatorLikesWallet = "replay_stats";
constexpr const char *kSpectatorLikesCurrency = "likes";

// Picks the greyed artwork for controls that are disabled on a live match: "restart_button" gives
// "restart_button_greyed.json" when greyed is true and "restart_button.json" otherwise.
std::string SpectatorColumnLayout(const char *base, bool greyed)
{
    return std::string(base) + (greyed ? "_greyed.json" : ".json");
}
} // namespace

// m_root exists from construction on, so the methods below use it without a null test.
CSpectatorHudScreen::CSpectatorHudScreen(CGameSystemPointers *bundle)
    : CZorbsBaseScreen(kName, bundle), Invites::Listener(bundle), m_root(std::make_unique<CBasePositionableObject>())
{
}

// The objects created with new and hung below m_root are owned by that tree and freed here. The
// other raw pointers to them, such as m_roundLabel or m_effects, are plain views and must not be
// deleted separately.
CSpectatorHudScreen::~CSpectatorHudScreen()
{
    for (CTextObject *&label : m_followLabels)
        label = nullptr;
    m_root->DeleteChildren();
}

// Asks for the sheets and fonts that are needed whatever the match is. A room's custom sheet
// depends on the packet, so Init requests that one itself.
void CSpectatorHudScreen::RequestAssets()
{
    for (const char *sheet : {kSheet, "rule_icons", kPopUpSheet, "powers_icons", kFollowSheet})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {"verodizu_22", "verodizu_24", "verodizu_30", "verodizu_44", "verodizu_60"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
}

// Gives the system pointers of one player's side. An index other than 0 or 1 gives null, as does a
// side without a bundle, so callers test the result instead of checking the index first.
CGameSystemPointers *CSpectatorHudScreen::Side(std::int32_t side) const
{
    return side == 0 || side == 1 ? m_data.bundles[static_cast<std::size_t>(side)] : nullptr;
}

// Reads the rules of this screen's own bundle, not those of either watched side. Without a bundle
// or rules the answer is no and the default art stays.
bool CSpectatorHudScreen::UsesCustomHud() const
{
    const CGameSystemPointers *own = m_pSystemPointers;
    return own != nullptr && own->m_pGameRules != nullptr && own->m_pGameRules->m_values.useCustomInGameHUD;
}

// Creates a text centred on its position in both directions. The caller receives a raw pointer and
// has to add it to the tree, which then owns it.
CTextObject *CSpectatorHudScreen::MakeText(const std::string &text, const char *font)
{
    auto *object = new CTextObject(NHudText::Font(m_pFontManager, font), text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    return object;
}

// The header labels may be absent, so each is registered only when it exists. It has to run after
// SetupHeader in Init.
void CSpectatorHudScreen::RegisterHeaderTexts()
{
    if (m_roundLabel != nullptr)
        RegisterText(kRoundText, m_roundLabel);
    if (m_clockLabel != nullptr)
        RegisterText(kClockText, m_clockLabel);
    if (m_lengthLabel != nullptr)
        RegisterText(kLengthText, m_lengthLabel);
}

// X of the middle of one side's half of the board. For a board from 100 to 900 the centre is 500,
// so side 0 gives 300 and side 1 gives 700. A side other than 0 is treated as the right one.
float CSpectatorHudScreen::HalfCentre(std::int32_t side) const
{
    const float c = (m_board[0] + m_board[1]) / 2.0f;
    return side == 0 ? m_board[0] + (c - m_board[0]) / 2.0f : m_board[1] - (c - m_board[0]) / 2.0f;
}

void CSpectatorHudScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Data of another type, or none, leaves m_data as it was, which is why the packet, games and
    // bundles are tested for null throughout.
    if (auto *record = dynamic_cast<SSpectatorHudData *>(data))
        m_data = *record;
    const SGameScreenPacket *packet = m_data.packet;
    const Replays::tSpectateClients *streams = packet != nullptr ? packet->spectateClients.get() : nullptr;
    // Only the first stream is asked. Without any streams the match counts as a recording, so the
    // playback buttons stay enabled.
    m_live = streams != nullptr && (*streams)[0].IsRecorded() == 0;
    if (m_pTransitions != nullptr)
        m_transitions = std::make_unique<CTransitionHelper>(m_pTransitions, "SpectatorHudScreenTransitions", m_pEventManager);

    // The room's art, when the rules ask for it and its sheet is shipped.
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    // The sign is tested before the cast to unsigned, so a negative room value never reaches the
    // record lookup.
    if (UsesCustomHud() && packet != nullptr && rooms != nullptr && packet->roomValue >= 0 &&
        static_cast<std::uint32_t>(packet->roomValue) < rooms->GetCount())
        if (const RoomInfo *room = rooms->RecordAt(static_cast<std::uint32_t>(packet->roomValue)))
        {
            // An open tournament's image takes precedence over the room's own. A negative index is
            // looked up as sheet 0.
            m_championshipIndex = packet->tournament.open.IsValid() ? packet->tournament.open.hudImageIndex : room->imageIndex;
            const std::string sheet = FormatIndexed(NHud::kCustomSheet, static_cast<std::uint32_t>(std::max(0, m_championshipIndex)));
            if (m_pTextureManager != nullptr && m_pTextureManager->HasTexture(sheet))
                StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
            else
            {
                QXAssert(false, "Can't find in game texture for room's image index, using default!");
                // Falling back to -1 records that no custom sheet is in use for this match.
                m_championshipIndex = -1;
            }
        }

    // The union of both boards.
    if (m_data.gameScreen != nullptr)
    {
        const auto &boards = m_data.gameScreen->GetBoardLayout().boards;
        // Stored as left, right, top, bottom; the positions below index it in that order. Boards
        // spanning x 0 to 500 and 524 to 1024 give 0 to 1024, so the gap between them is part of
        // the area.
        m_board = {std::min(boards[0][0], boards[1][0]), std::max(boards[0][1], boards[1][1]),
                   std::min(boards[0][2], boards[1][2]), std::max(boards[0][3], boards[1][3])};
    }
    else
    {
        const SScreenMetrics *metrics = GetScreenMetrics();
        m_board = {0.0f, static_cast<float>(metrics->logicalWidth), 0.0f, static_cast<float>(metrics->logicalHeight)};
    }
    const float c = (m_board[0] + m_board[1]) / 2.0f;
    SetupPlayerPanel(0, c);
    // The second panel needs both games, while the first is built even when there are none.
    if (m_data.games[0] != nullptr && m_data.games[1] != nullptr)
        SetupPlayerPanel(1, c);

    for (std::int32_t side = 0; side < 2; ++side)
    {
        // One black quad per half of the board, fully transparent at first. It is added after the
        // player panels and before the countdown and banner layers; DimSide and UndimSide change
        // nothing but its alpha.
        auto *overlay = new CColouredQuad(0.0f, 0.0f, (m_board[1] - m_board[0]) / 2.0f, m_board[3] - m_board[2]);
        overlay->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);
        overlay->SetPosition(HalfCentre(side), kLayerY);
        m_root->AddChild(overlay);
        m_dimOverlays[static_cast<std::size_t>(side)] = overlay;
        // Transition groups are numbered from the shared counter m_nextGroup. Taking a fresh
        // number for each new animation keeps one display's ClearGroup from stopping another's.
        m_dimGroups[static_cast<std::size_t>(side)] = ++m_nextGroup;
    }
    m_countdownText = MakeText("", kLargeFont);
    m_countdownText->SetPosition(c, kLayerY);
    // Stays hidden until a CShowCountdownEvent supplies a value.
    m_countdownText->SetShown(false);
    m_root->AddChild(m_countdownText);
    RegisterText(kCountdownText, m_countdownText);

    m_catchingUpLayer = new CBasePositionableObject();
    m_bannerLayer = new CBasePositionableObject();
    m_backgroundLayer = new CBasePositionableObject();
    for (CBasePositionableObject *layer : {m_catchingUpLayer, m_bannerLayer, m_backgroundLayer})
        m_root->AddChild(layer);
    SetupBackground(kLayerY);
    if (GetDeviceUserInterfaceParadigm() == eUserInterfaceParadigm_Phone && IsWidescreenPhone())
        for (SSide &side : m_sides)
            if (side.queue != nullptr)
            {
                side.queue->SetParent(m_root.get());
            }

    if (CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
    {
        const std::vector<std::string> &liked = profile->m_social.LikedReplayMatchIDs;
        // The match may have been liked on an earlier viewing. The list in the profile holds match
        // ids.
        const bool likedBefore = packet != nullptr &&
                                 std::find(liked.begin(), liked.end(), packet->matchData.matchId) != liked.end();
        // Both states start equal, so opening the screen is not itself a change of mind. This
        // comes before BuildButtonColumn, which picks the like button's look from m_like.wanted.
        m_like.wanted = m_like.committed = likedBefore;
    }
    BuildButtonColumn(c);

    if (CGameSystemPointers *first = Side(0))
    {
        auto *banner = new CRoundStartDisplay(first);
        if (first->m_pGameRules != nullptr && first->m_pGameRules->m_values.suddenDeathRound > 0)
            banner->m_roundLimit = first->m_pGameRules->m_values.suddenDeathRound;
        // Placed at 0.4 of top plus bottom: for a board from 0 to 600 that is y 240, a little
        // above the middle at 300. The central text below uses the same point. Rounding keeps the
        // art on whole units.
        banner->SetPosition(std::round(c), std::round((m_board[2] + m_board[3]) * 0.4f));
        m_root->AddChild(banner);
    }
    SetupHeader();
    RegisterHeaderTexts();
    // The rule set's icon under the header.
    if (m_headerContainer != nullptr && packet != nullptr && m_pTextureManager != nullptr)
    {
        std::string icon = packet->text0;
        // Without an explicit icon name, the last game mode file names it: a last entry of "abc"
        // looks up "rulesIcon_abc". A name that the sheet doesn't hold simply leaves the header
        // without an icon.
        if (icon.empty() && !packet->gameModeFiles.empty())
            icon = "rulesIcon_" + packet->gameModeFiles.back();
        if (!icon.empty() && m_pTextureManager->HasSprite("rule_icons", icon))
        {
            auto *sprite = new CSprite(m_pTextureManager->GetSpriteInfoPtr("rule_icons", icon));
            sprite->SetPosition(0.0f, 60.0f);
            sprite->SetScale(0.5f, 0.5f);
            m_headerContainer->AddChild(sprite);
        }
    }
    m_effects = new NHud::HudEffectDisplay(m_pTransitions, m_pEventManager);
    m_root->AddChild(m_effects);
    m_centralText = MakeText("", kLargeFont);
    // Remembers the font name in use; the sudden death handler changes it together with the text
    // object's font.
    m_centralFont = kLargeFont;
    m_centralText->SetPosition(std::round(c), std::round((m_board[2] + m_board[3]) * 0.4f));
    // Invisible rather than hidden: the sudden death transitions bring it in through its alpha.
    m_centralText->SetAlpha(0.0f);
    m_root->AddChild(m_centralText);
    RegisterText(kCentralText, m_centralText);

    // Round starts are heard on the first side's own event manager, the rest on the screen's
    // manager. The round label therefore follows side 0, and a round starting on side 1's manager
    // doesn't restart the flash.
    if (CGameSystemPointers *first = Side(0))
        CObserver<CRoundStartedEvent>::Subscribe(first->m_pEventManager);
    CObserver<CAddLifeVampireEffect>::Subscribe(m_pEventManager);
    CObserver<CStopSpectatingEvent>::Subscribe(m_pEventManager);
    CObserver<CMoveToMainMenuEvent>::Subscribe(m_pEventManager);
    CObserver<COpenMenuPopupEvent>::Subscribe(m_pEventManager);
    CObserver<MatchmakingEvents::CShowInviteNotificationEvent>::Subscribe(m_pEventManager);
    CObserver<Tournament::PendingMatchupEvent>::Subscribe(m_pEventManager);
    CObserver<CPlayerDisconnectedEvent>::Subscribe(m_pEventManager);
    CObserver<CPlayerReconnectedEvent>::Subscribe(m_pEventManager);
    CObserver<CSpectatorCatchingUpEvent>::Subscribe(m_pEventManager);
    CObserver<CSpectatorCaughtUpEvent>::Subscribe(m_pEventManager);
    CObserver<CShowCountdownEvent>::Subscribe(m_pEventManager);
    CObserver<CWatchMatchEvent>::Subscribe(m_pEventManager);
    CObserver<CSuddenDeathEvent>::Subscribe(m_pEventManager);
    CObserver<CPowerDisplayEvent>::Subscribe(m_pEventManager);
    // m_hasShare is decided in BuildButtonColumn, so this test has to stay after that call.
    if (m_hasShare)
        CObserver<COpenClanChatEvent>::Subscribe(m_pEventManager);

    // On phones the loadout strip hangs from this screen's parent when there is one, otherwise
    // from this screen. LeaveSpectating looks under both places to close it.
    m_loadoutParent = this;
    if (GetDeviceUserInterfaceParadigm() == eUserInterfaceParadigm_Phone && GetParent() != nullptr)
        m_loadoutParent = GetParent();
    OpenLoadout();
    // Reads the health bars' positions, so it has to follow SetupPlayerPanel.
    OpenCannedChat();
}

// Builds one player's health bar, name, cash, live statistics and spawn queue. A side without a
// bundle is left empty, and its entries in m_sides stay as they were.
void CSpectatorHudScreen::SetupPlayerPanel(std::int32_t side, float centreX)
{
    CGameSystemPointers *bundle = Side(side);
    if (bundle == nullptr)
        return;
    SSide &widgets = m_sides[static_cast<std::size_t>(side)];
    // The widgets count the players from 1, while this class counts the sides from 0.
    const std::int32_t n = side + 1;
    widgets.panel = new CBasePositionableObject();
    m_root->AddChild(widgets.panel);
    const std::int32_t lives = bundle->m_pGameProfile != nullptr ? bundle->m_pGameProfile->m_lives : 0;
    // The bar fills its half of the board less 40: for a board from 100 to 900 that is 360, and a
    // very narrow board gives 0 instead of a negative width. The full scale is at least 150, so
    // 100 lives start partly empty, while 200 lives set a scale of 200.
    auto *bar = new CHealthBar(bundle, n, std::max(0.0f, (centreX - m_board[0]) - 40.0f),
                               static_cast<float>(std::max(lives, 150)));
    const float halfWidth = bar->GetWidth() / 2.0f;
    // Positions are centres, so half the width is added to the left edge or taken from the right
    // edge to make the bar flush with the board.
    bar->SetPosition(std::round(side == 0 ? m_board[0] + halfWidth : m_board[1] - halfWidth),
                     std::round(bar->GetHeight() / 2.0f));
    widgets.panel->AddChild(bar);
    bar->AddLightning();
    widgets.bar = bar;
    std::string name;
    if (m_data.packet != nullptr)
        name = m_data.packet->players[static_cast<std::size_t>(side)].stats.Name;
    widgets.name = new CTextObject(NHudText::Font(m_pFontManager, kSpectatorHudFont), name);
    widgets.name->SetAlignment(side == 0 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    // Relative to the bar's centre, since the name is the bar's child. With a half width of 180
    // the left name starts at -150 and the right name ends at 150, each 30 in from the outer end.
    widgets.name->SetPosition(std::round(side == 0 ? 30.0f - halfWidth : halfWidth - 30.0f), 0.0f);
    widgets.name->SetVerticalAlignment(SPRITE_ALIGNMENT_CENTRE);
    bar->AddChild(widgets.name);
    RegisterText(side == 0 ? "Name0" : "Name1", widgets.name);
    widgets.cash = new CCashDisplay(bundle, m_pEventManager, n, false);
    widgets.cash->SetPosition(side == 0 ? m_board[0] + 33.0f : m_board[1] - 33.0f, 28.0f);
    widgets.panel->AddChild(widgets.cash);
    if (m_live)
    {
        auto *stats = new CLiveStatsDisplay(m_pSystemPointers, side == 0 ? 2 : 1, n);
        stats->SetPosition(std::round(centreX + (side == 0 ? -50.0f : 50.0f)), 28.0f);
        m_root->AddChild(stats);
    }
    // The queue on one side shows the opposite side's game: side 0 takes games[1] and side 1 takes
    // games[0]. When that game is missing, the side has no queue.
    CGame *watched = m_data.games[static_cast<std::size_t>(1 - side)];
    if (watched != nullptr)
    {
        // Distance inwards from the board's outer edge. The negative value on widescreen phones
        // moves the queue outside the board: with a left edge at 100 it stands at 75 instead of
        // 130.
        const float d = GetDeviceUserInterfaceParadigm() == eUserInterfaceParadigm_Phone && IsWidescreenPhone() ? -25.0f
                                                                                                               : 30.0f;
        widgets.queue = new ZorbSpawnQueue(m_pSystemPointers, watched);
        widgets.queue->SetPosition(side == 0 ? m_board[0] + d : m_board[1] - d, 90.0f);
        m_root->AddChild(widgets.queue);
    }
}

// Creates one button of the centre column and registers it for input, for clicks and for
// FindColumnButton. A layout that can't be loaded gives null and no button, so callers must accept
// null.
CCompoundSpriteButton *CSpectatorHudScreen::AddColumnButton(const char *name, const std::string &layout, float y,
                                                            float scale)
{
    SCompoundSprite *definition = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, layout)
                                                               : nullptr;
    if (definition == nullptr)
    {
        QX_PRINT("Spectator button layout '%s' did not load", layout.c_str());
        return nullptr;
    }
    auto *button = new CCompoundSpriteButton(m_pInput, name, definition, true, 0.0f, y);
    button->SetScale(scale, scale);
    ShowAlternate(button, false);
    button->AddDelegate({kSpectatorAnyTouch, eButtonEvent_Clicked, this});
    m_column->AddChild(button);
    AddButton(button);
    m_columnButtons.push_back(button);
    return button;
}

// A linear search by name. Null means that the button was never built, for instance because its
// layout failed to load or sharing isn't available.
CCompoundSpriteButton *CSpectatorHudScreen::FindColumnButton(const std::string &name) const
{
    for (CCompoundSpriteButton *button : m_columnButtons)
        if (button->GetName() == name)
            return button;
    return nullptr;
}

// Switches a button between two looks by jumping to a moment of its animation: 0 for the normal
// look, the given time for the other. A null button is accepted, so the results of AddColumnButton
// and FindColumnButton can be passed in directly.
void CSpectatorHudScreen::ShowAlternate(CCompoundSpriteButton *button, bool alternate, float time)
{
    CAnimationSystem *animation = button != nullptr ? button->GetAnimation() : nullptr;
    if (animation == nullptr)
        return;
    // The look holds still at its time.
    animation->SetTime(alternate ? time : 0.0f, true);
    animation->Stop();
}

void CSpectatorHudScreen::BuildButtonColumn(float centreX)
{
    // The column is measured from the bottom of the screen. At a logical height of 640 the home
    // button stands at 466, like at 500, restart at 534, speed at 568, play at 610, and share,
    // when present, above them at 432.
    const float h = static_cast<float>(GetScreenMetrics()->logicalHeight);
    m_column = new CBasePositionableObject();
    m_column->SetPosition(std::round(centreX), 0.0f);
    m_root->AddChild(m_column);
    AddColumnButton(kQuitButton, "home_button.json", h - 174.0f, 0.72f);
    ShowAlternate(AddColumnButton(kLikeButton, "like_button.json", h - 140.0f, 0.72f), m_like.wanted);
    CCompoundSpriteButton *restart = AddColumnButton(kRestartButton, SpectatorColumnLayout("restart_button", m_live), h - 106.0f, 0.72f);
    CCompoundSpriteButton *speed = AddColumnButton(kSpeedButton, SpectatorColumnLayout("fast_forward_button", m_live), h - 72.0f, 0.72f);
    CCompoundSpriteButton *play = AddColumnButton(kPlayPauseButton, SpectatorColumnLayout("play_pause_button", m_live), h - 30.0f, 0.85f);
    if (speed != nullptr)
    {
        // Besides clicks, the speed button reports a touch that moves onto it. ButtonPressed
        // passes that event on as a drag, which OnSpeedEvent treats as a separate case.
        speed->AddDelegate({kSpectatorAnyTouch, eButtonEvent_MovedInside, this});
        m_speedText = MakeText(NHudText::Number(1), kSpectatorButtonFont);
        m_speedText->SetPosition(0.0f, 15.0f);
        // The qualified name calls the sprite's own AddChild, whatever the button class declares
        // under that name.
        speed->CCompoundSprite::AddChild(m_speedText);
        RegisterText(kSpeedText, m_speedText);
    }
    // Restart, speed and pause only make sense for a recording. The greyed layout alters the look
    // alone; disabling the buttons is what stops the presses.
    if (m_live)
        for (CCompoundSpriteButton *button : {restart, speed, play})
            if (button != nullptr)
                button->SetDisabled(true);
    // Kept for the life of the screen: it also decides on the clan chat subscription in Init and
    // on the greyed play button in ShowEnd.
    m_hasShare = ReplaySharing::CanShare(m_pSystemPointers);
    if (m_hasShare)
        AddColumnButton(kShareButton, "share_button_ios.json", h - 208.0f, 0.5625f);
}

// Adds the strip that shows what the players brought into the match: the card version for game
// type 3, the tower version for every other type.
void CSpectatorHudScreen::OpenLoadout()
{
    if (m_loadoutParent == nullptr || m_data.packet == nullptr)
        return;
    const bool cards = m_data.packet->gameType == 3;
    const char *name = cards ? "SpectatorCardLoadoutScreen" : "SpectatorTowerLoadoutScreen";
    CZorbsBaseScreen *strip = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (strip == nullptr)
        return;
    // Held in a member because AddScreen receives a raw pointer: the data stays valid after this
    // method returns, for as long as this screen keeps it.
    m_loadoutData = std::make_unique<SSpectatorLoadoutData>();
    m_loadoutData->packet = m_data.packet;
    m_loadoutData->bundles = m_data.bundles;
    m_loadoutData->games = m_data.games;
    m_loadoutData->area = m_board;
    m_loadoutParent->AddScreen(strip, m_loadoutData.get(), 0, kLoadoutPriority);
}

void CSpectatorHudScreen::OpenCannedChat()
{
    CZorbsBaseScreen *chat = GetScreenForParadigm(CCannedChatScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (chat == nullptr)
        return;
    m_chatData = std::make_unique<SCannedChatScreenData>();
    // No side is marked as the local one here, since the viewer plays on neither.
    m_chatData->localSide = -1;
    const float c = (m_board[0] + m_board[1]) / 2.0f;
    m_chatData->pickerPosition = CVec2(std::round(c), static_cast<float>(GetScreenMetrics()->logicalHeight / 2));
    for (std::size_t side = 0; side < 2; ++side)
    {
        const CHealthBar *bar = m_sides[side].bar;
        // Bubble positions are derived from each side's health bar. A side without a bar uses the
        // outer top corner of the board instead.
        const float sign = side == 0 ? -1.0f : 1.0f;
        m_chatData->bubblePositions[side] =
            bar != nullptr ? CVec2(bar->GetPosition().x + sign * (bar->GetScaledWidth() - 30.0f), bar->GetPosition().y)
                           : CVec2(side == 0 ? m_board[0] : m_board[1], 0.0f);
        // Each side's chat is tied to that side's own event manager; null stands for a side
        // without a bundle.
        m_chatData->sideEvents[side] = m_data.bundles[side] != nullptr ? m_data.bundles[side]->m_pEventManager : nullptr;
    }
    AddScreen(chat, m_chatData.get(), 0, kQuestionPriority);
}

void CSpectatorHudScreen::Uninit()
{
    // A change not committed yet counts at close, also one made before the first commit's frame.
    CommitLike();
    CZorbsBaseScreen::Uninit();
}

float CSpectatorHudScreen::GetDimAlpha(std::int32_t side) const
{
    const CColouredQuad *overlay = side == 0 || side == 1 ? m_dimOverlays[static_cast<std::size_t>(side)] : nullptr;
    // All four corners are given the same alpha, so corner 0 speaks for the whole overlay. The
    // stored 0 to 255 value is scaled back to 0 to 1; the cast only lets a const method read the
    // colour.
    return overlay != nullptr ? static_cast<float>(const_cast<CColouredQuad *>(overlay)->GetColour(0).a) / 255.0f : 0.0f;
}

std::size_t CSpectatorHudScreen::GetBrokenSignCount(std::int32_t side) const
{
    return side == 0 || side == 1 ? (m_brokenSigns[static_cast<std::size_t>(side)] != nullptr ? 1u : 0u) : 0u;
}

void CSpectatorHudScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    // The tree and the transitions advance every frame, also while playback is paused, so banners,
    // questions and fades keep moving.
    const float dt = time.elapsed;
    m_root->ProcessAll(dt);
    if (m_transitions)
        m_transitions->Process(time);
    // The round label flashes off and on twice after a round starts.
    if (m_flashTimer >= 0.0f && m_roundLabel != nullptr)
    {
        m_flashTimer += dt;
        // Steps 0, 2 and 4 show the label, 1 and 3 hide it. At 0.15 s the step is 1 and the label
        // is off; at 0.25 s it is 2 and the label is back. From step 5 on it is shown and the
        // timer returns to -1, its idle value.
        const auto step = static_cast<std::int32_t>(m_flashTimer / kSpectatorFlashStep);
        m_roundLabel->SetAlpha(step >= kSpectatorFlashSteps || step % 2 == 0 ? 1.0f : 0.0f);
        if (step >= kSpectatorFlashSteps)
            m_flashTimer = -1.0f;
    }
    const CGameProfile *profile = Side(0) != nullptr ? Side(0)->m_pGameProfile : nullptr;
    // Side 0's game decides for both. Once it is over, the clock and length are no longer written
    // and the header keeps its last values.
    const bool ended = m_data.games[0] != nullptr && m_data.games[0]->IsMatchOver();
    if (!ended && profile != nullptr)
    {
        const double t = profile->m_matchClock;
        if (m_clockLabel != nullptr)
            m_clockLabel->SetText(NSpectatorHud::ClockText(t));
        if (m_live && m_lengthLabel != nullptr)
            m_lengthLabel->SetText(kLiveLength);
        // m_nearEnd makes this a single event per viewing. Until then the length is rewritten each
        // frame; afterwards the whole block is skipped, so the speed isn't forced again and later
        // choices stand.
        if (!m_live && !m_nearEnd && m_data.packet != nullptr)
        {
            const std::uint64_t length = m_data.packet->metadata.duration;
            if (m_lengthLabel != nullptr)
                m_lengthLabel->SetText(NSpectatorHud::LengthText(length));
            if (NSpectatorHud::IsNearEnd(length, t))
            {
                m_nearEnd = true;
                m_speed.EnterNearEnd();
                if (m_speedText != nullptr)
                    m_speedText->SetText(NHudText::Number(static_cast<std::int64_t>(m_speed.Factor())));
                // The simulation runs at whatever factor it was last told, so changing m_speed
                // alone wouldn't slow it down. The number, the event and the button's look have to
                // change together.
                if (m_pEventManager != nullptr)
                    m_pEventManager->SendEvent(new CChangeSimulationSpeedEvent(m_speed.Factor()));
                ShowAlternate(FindColumnButton(kSpeedButton), false);
            }
        }
    }
    // Invitations keep arriving while no exit is pending; one is announced only when nothing asks over the game.
    if (m_exitTarget.empty() && !m_leaving)
    {
        StartInviteChecks(kName);
        if (!IsOpenOverGame(CConfirmationScreen::kName) && !IsOpenOverGame(CInviteHandler::kScreenName))
            NotifyInvites();
    }
    // A change of the like isn't sent on every press but once the cooldown lets it through, so
    // quick tapping on and off doesn't send a message for each tap.
    if (m_like.Tick(dt, Replays::Settings::like_cooldown_s))
    {
        // The state at this moment is what counts.
        m_like.committed = !m_like.wanted;
        CommitLike();
    }
    m_speed.Tick(dt);
    if (m_countdownText != nullptr)
    {
        m_countdownText->SetShown(m_countdown != nullptr);
        if (m_countdown != nullptr)
        {
            // The value is only read here; whoever supplied it counts it down.
            m_countdownText->SetText(NSpectatorHud::CountdownText(*m_countdown));
            // The frame that first sees a negative value still shows its text, and the next frame
            // hides it. A value of exactly 0 stays on screen.
            if (*m_countdown < 0.0f)
                m_countdown = nullptr;
        }
    }
}

void CSpectatorHudScreen::HandleInput(const GameTime &time)
{
    CZorbsBaseScreen::HandleInput(time);
    ProcessButtons(this);
}

void CSpectatorHudScreen::Draw()
{
    m_root->Render(true);
}

void CSpectatorHudScreen::SendSpeed(float factor)
{
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CChangeSimulationSpeedEvent(factor));
}

// Pausing is a simulation speed of 0. The chosen factor stays in m_speed, which is how
// ResumePlayback finds it again.
void CSpectatorHudScreen::PausePlayback()
{
    m_paused = true;
    SendSpeed(0.0f);
}

void CSpectatorHudScreen::ResumePlayback()
{
    m_paused = false;
    SendSpeed(m_speed.Factor());
}

void CSpectatorHudScreen::OnSpeedEvent(bool drag)
{
    // While this key is held, the speed control is told that all speeds may be chosen.
    const bool allSpeeds = m_pInput != nullptr && m_pInput->IsKeyInState(static_cast<int>(kSpectatorHoldKey), CInput::eKeyState_Held);
    // False means that the event doesn't change the speed, so the number, the simulation and the
    // look stay untouched.
    if (!m_speed.OnEvent(drag, allSpeeds))
        return;
    if (m_speedText != nullptr)
        m_speedText->SetText(NHudText::Number(static_cast<std::int64_t>(m_speed.Factor())));
    // Choosing a speed while paused must not start playback. If the new factor is 2, the button
    // shows 2 at once, but the simulation stays at 0 until ResumePlayback sends the 2.
    if (!m_paused)
        SendSpeed(m_speed.Factor());
    ShowAlternate(FindColumnButton(kSpeedButton), m_speed.index != 0);
}

// Opens the shared yes or no dialog. Every question uses the same screen, so the suffix is what
// tells the answers apart: ButtonPressed compares the names made of the yes or no prefix plus this
// suffix. A suffix without a branch there gets no reaction to its answers.
void CSpectatorHudScreen::OpenQuestion(const std::string &text, const char *suffix)
{
    CZorbsBaseScreen *confirmation =
        GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (confirmation == nullptr)
        return;
    SConfirmationScreenData data(this, nullptr, "QUIT?", text);
    data.eStyle = eConfirmationStyle_InGame;
    data.sButtonNameSuffix = suffix;
    data.sNoCompound = "ingame_cancel_button.json";
    AddScreen(confirmation, &data, 0, kQuestionPriority);
    // Only the question about another replay is remembered, because a newer request has to close
    // and replace it.
    if (std::string(suffix) == kWatchSuffix)
        m_watchQuestion = confirmation;
}

void CSpectatorHudScreen::ShowQuitConfirmation()
{
    // A second press must not stack a second dialog on the first, and another question already
    // open also blocks this one.
    if (FindChildScreen(CConfirmationScreen::kName) != nullptr)
        return;
    OpenQuestion("Are you sure you want to quit?", kQuitSuffix);
}

bool CSpectatorHudScreen::HandleBackButton()
{
    // False tells the caller that nothing was done here, which is the case while a question is
    // open or the screen is already closing.
    if (FindChildScreen(CConfirmationScreen::kName) != nullptr || m_leaving)
        return false;
    if (!m_paused && !m_live)
    {
        // Notes that the pause came from the question and not from the viewer. Answering no then
        // resumes playback only in this case; a match paused beforehand stays paused.
        m_pausedForQuit = true;
        PausePlayback();
    }
    ShowQuitConfirmation();
    return true;
}

// The single exit. The m_leaving latch makes further calls do nothing, so several triggers in a
// row still send one stop event. m_exitTarget has to be set before the call, since the event
// carries it.
void CSpectatorHudScreen::LeaveSpectating()
{
    if (m_leaving)
        return;
    m_leaving = true;
    // The menu presents the invitations kept while watching.
    if (!m_pendingInvites.empty())
        m_exitTarget = kMainMenu;
    // The strip may hang from this screen or from its parent, so each name is looked up under
    // both.
    for (const char *name : {CCannedChatScreen::kName, "SpectatorTowerLoadoutScreen", "SpectatorCardLoadoutScreen"})
        for (CBaseScreen *parent : {static_cast<CBaseScreen *>(this), m_loadoutParent})
            if (CBaseScreen *child = parent != nullptr ? parent->FindChildScreen(name) : nullptr)
                CBaseScreen::MarkForClose(child);
    // Reason 0 lies outside the range of 1 to 3 that this screen's own handler answers, so leaving
    // doesn't bring up the end banners. The winner of -1 names neither side.
    auto *stop = new CStopSpectatingEvent(0, m_exitTarget);
    stop->m_winner = -1;
    // A sent event is handed over to the manager. Without a manager it is still ours and has to be
    // deleted.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(stop);
    else
        delete stop;
}

void CSpectatorHudScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    const std::string yes = CConfirmationScreen::kYesPrefix;
    const std::string no = CConfirmationScreen::kNoPrefix;
    if (name == kQuitButton)
    {
        if (!m_paused && !m_live)
        {
            m_pausedForQuit = true;
            PausePlayback();
        }
        ShowQuitConfirmation();
    }
    else if (name == yes + kQuitSuffix)
    {
        // Quitting without a target goes back to the tournament the match was watched from, else to the
        // browser where the player left it.
        const Tournament::SReturnPoint &point = Tournament::GetReturnPoint();
        const bool fromTournament =
            m_data.packet != nullptr && point.WasWatchedFromTournament(m_data.packet->matchData.matchId);
        // A target chosen earlier is kept; the tournament or the replay browser is only the
        // default.
        if (m_exitTarget.empty())
            m_exitTarget = fromTournament ? kTournament : Replays::CReplaySelectScreen::kName;
        LeaveSpectating();
    }
    else if (name == no + kQuitSuffix)
    {
        if (m_pausedForQuit)
        {
            m_pausedForQuit = false;
            ResumePlayback();
        }
        // Staying drops any target, so a later exit chooses its destination afresh.
        m_exitTarget.clear();
    }
    else if (name == kSpeedButton)
        OnSpeedEvent(info.event == eButtonEvent_MovedInside);
    else if (name == kPlayPauseButton)
    {
        if (m_paused)
            ResumePlayback();
        else
            PausePlayback();
        ShowAlternate(FindColumnButton(kPlayPauseButton), m_paused, 0.1041667f);
    }
    else if (name == kRestartButton)
    {
        if (m_live || m_data.packet == nullptr)
            return;
        // A copy, because LeaveSpectating comes before the last uses. Taking the packet and the
        // bundle pointer first lets the restart go on without this screen's data.
        const SGameScreenPacket packet = *m_data.packet;
        AnalyticsEventBuilder event("VTVRestartMatch");
        // The analytics values are read before leaving, so they describe the moment at which the
        // viewer pressed restart.
        const CGameProfile *profile = Side(0) != nullptr ? Side(0)->m_pGameProfile : nullptr;
        event.AddAnalyticsString("start_game_timestamp", profile != nullptr ? profile->m_matchStartTime : std::string())
            .AddAnalyticsString("matchID", packet.matchData.matchId)
            .AddAnalyticsInt("gameTime", profile != nullptr ? static_cast<int>(profile->m_matchClock) : 0)
            .AddAnalyticsInt("currentRound", Side(0) != nullptr && Side(0)->m_pRoundManager != nullptr
                                                 ? Side(0)->m_pRoundManager->m_roundNumber
                                                 : 0)
            .AddAnalyticsString("type", "replay")
            .AddAnalyticsUInt64("sessionMatches", Replays::WatchStatics().sessionMatches);
        CGameSystemPointers *bundle = m_pSystemPointers;
        LeaveSpectating();
        // The streams are set back before the new viewing receives them; otherwise it would carry
        // on from where this one had read to.
        if (packet.spectateClients != nullptr)
            for (Replays::CSpectateClient &client : *packet.spectateClients)
                client.Restart();
        CGameScreen::EnterSpectateGame(packet.matchData.matchId, packet.spectateClients, packet.metadata,
                                       nullptr, bundle);
        QFAnalytics::Instance()->LogEvent(event, true, kSpectatorAnalyticsGroup, kSpectatorAnalyticsBackEnds);
    }
    else if (name == kLikeButton)
    {
        // Only the wish and the look change here. The lists, counters and messages follow later
        // through CommitLike.
        m_like.wanted = !m_like.wanted;
        ShowAlternate(FindColumnButton(kLikeButton), m_like.wanted);
    }
    else if (name.find(kFollowPrefix) != std::string::npos)
        ToggleFollow(name);
    else if (name == kShareButton)
        OpenShare();
    else if (name == yes + kWatchSuffix)
    {
        m_watchQuestion = nullptr;
        // Unsubscribing first matters: this screen's own handler would otherwise catch the queued
        // request, stop it and ask the same question again.
        CObserver<CWatchMatchEvent>::Subscribe(nullptr);
        // The queue takes ownership, hence release(). Queued rather than sent, the request is
        // still waiting when this screen has begun to leave.
        if (m_deferredWatch != nullptr && m_pEventManager != nullptr)
            m_pEventManager->QueueEvent(m_deferredWatch.release());
        // The menu takes the waiting request over.
        if (m_exitTarget.empty())
            m_exitTarget = "MainMenuScreen";
        LeaveSpectating();
    }
    else if (name == no + kWatchSuffix)
    {
        // Declining throws the stored request away, and the current match goes on.
        m_deferredWatch.reset();
        m_watchQuestion = nullptr;
    }
    else if (name == yes + kInviteSuffix)
        LeaveSpectating();
}

// Carries one change of the like to every place that keeps it: the profile's list, matchmaking,
// the relay, the players' bank counters, the tournament and analytics. It is reached from the
// cooldown in Process and from Uninit, and does nothing when Commit() reports no change.
void CSpectatorHudScreen::CommitLike()
{
    if (!m_like.Commit() || m_data.packet == nullptr)
        return;
    // Read after Commit(), so it is the newly accepted state: true adds the like, false takes it
    // back.
    const bool liking = m_like.committed;
    const std::string &id = m_data.packet->matchData.matchId;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr)
        NSpectatorHud::ApplyLikeToList(profile->m_social.LikedReplayMatchIDs, id, liking);
    if (CMatchmakingManager *matchmaking = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMatchmakingManager : nullptr)
    {
        if (liking)
            matchmaking->LikeMatch(id);
        else
            matchmaking->UnlikeMatch(id);
    }
    CLegacyNetworkQueue *queue = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pNetworkQueue : nullptr;
    // A missing queue is passed on as not connected. The Send below has no null test of its own
    // and relies on the plan asking for no message in that case.
    const NSpectatorHud::SLikePlan plan =
        NSpectatorHud::PlanLike(liking, queue != nullptr && queue->IsConnected(), m_data.packet->metadata.tournament_id);
    if (plan.relayMessage)
        queue->Send(CStringNetworkMessage(liking ? "SLM" : "SUM"));
    // Both players receive the change, since the like belongs to the match. A player without an id
    // is skipped, as there is no wallet to address.
    if (CBankData *bank = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBankData[0] : nullptr)
        for (const SPlayerMatchInfo &player : m_data.packet->players)
            if (!player.playerId.empty())
                bank->AddCurrency(player.playerId, kSpectatorLikesWallet, kSpectatorLikesCurrency, plan.delta, true);
    if (plan.tournament)
        Tournament::ModifyTournamentLikes(m_data.packet->metadata.tournament_id, plan.delta);
    LogLikeEvent(plan.delta);
    // Saved last, so the file holds the changed list of liked matches.
    if (profile != nullptr && m_pSystemPointers != nullptr)
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
}

void CSpectatorHudScreen::LogLikeEvent(std::int32_t value) const
{
    const CGameProfile *profile = Side(0) != nullptr ? Side(0)->m_pGameProfile : nullptr;
    AnalyticsEventBuilder event("VTVLike");
    event.AddAnalyticsString("start_game_timestamp", profile != nullptr ? profile->m_matchStartTime : std::string())
        .AddAnalyticsString("matchID", m_data.packet != nullptr ? m_data.packet->matchData.matchId : std::string())
        .AddAnalyticsInt("gameTime", profile != nullptr ? static_cast<int>(profile->m_matchClock) : 0)
        .AddAnalyticsInt("currentRound",
                         Side(0) != nullptr && Side(0)->m_pRoundManager != nullptr ? Side(0)->m_pRoundManager->m_roundNumber : 0)
        .AddAnalyticsInt("value", value)
        .AddAnalyticsString("type", m_live ? "live" : "replay")
        .AddAnalyticsUInt64("sessionMatches", Replays::WatchStatics().sessionMatches);
    QFAnalytics::Instance()->LogEvent(event, true, kSpectatorAnalyticsGroup, kSpectatorAnalyticsBackEnds);
}

// The player's id travels inside the button's name, which BuildBanner composed from the follow
// prefix and the id. Without a profile or an id the press has no effect.
void CSpectatorHudScreen::ToggleFollow(const std::string &buttonName)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::string id = NSpectatorHud::FollowTarget(buttonName);
    if (profile == nullptr || id.empty())
        return;
    // The new state is the opposite of what the profile says now, not of what the button shows.
    const bool follow = !profile->IsFollowing(id);
    if (follow)
        profile->AddFollowing(id);
    else
        profile->RemoveFollowing(id);
    AnalyticsEventBuilder event("VTVFollowPlayer");
    event.AddAnalyticsString("playerID", id)
        .AddAnalyticsString("source", "ingame")
        .AddAnalyticsInt("value", follow ? 1 : -1)
        .AddAnalyticsInt("totalFollowing", static_cast<int>(profile->GetFollowing().size()));
    QFAnalytics::Instance()->LogEvent(event, true, kSpectatorAnalyticsGroup, kSpectatorAnalyticsBackEnds);
    profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    RefreshFollowButtons();
}

void CSpectatorHudScreen::RefreshFollowButtons()
{
    RefreshFollowButton(0);
    RefreshFollowButton(1);
}

// Brings one follow button in line with the profile. It runs when the banner is built and again
// after each toggle. A side without a banner yet has no button and is skipped.
void CSpectatorHudScreen::RefreshFollowButton(std::int32_t side)
{
    CSpriteChangeButton *button = GetFollowButton(side);
    CTextObject *label = side == 0 || side == 1 ? m_followLabels[static_cast<std::size_t>(side)] : nullptr;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (button == nullptr || label == nullptr || m_data.packet == nullptr || m_pTextureManager == nullptr)
        return;
    const std::string &id = m_data.packet->players[static_cast<std::size_t>(side)].playerId;
    const bool following = profile != nullptr && !id.empty() && profile->IsFollowing(id);
    button->SetNormalSprite(m_pTextureManager->GetSpriteInfoPtr(kFollowSheet, following ? "rect_button_selected" : "rect_button"));
    const CLoc *loc = m_pSystemPointers->m_pLoc;
    label->SetText(loc != nullptr ? loc->GetText(following ? 188 : 352) : std::string());
    // The label is the button's child and would shrink with it. At a button scale of 0.6 the label
    // gets 1 / 0.6, about 1.67, and appears at its natural size. A scale of 0 would divide by
    // zero, so 1 is used.
    const float inverse = button->GetScale().x != 0.0f ? 1.0f / button->GetScale().x : 1.0f;
    label->SetScale(inverse, inverse);
    const float room = button->GetWidth() - 6.0f;
    // Only the text for an already followed player is fitted. With a button 100 wide the room is
    // 94; a label measuring 120 at scale 1 is reduced to 94 / 120, about 0.78.
    if (following && label->GetWidth() > room && label->GetWidth() > 0.0f)
    {
        const float fit = room / label->GetWidth() * inverse;
        label->SetScale(fit, fit);
    }
}

void CSpectatorHudScreen::OpenShare()
{
    // Asked again at the press, since the button was created when the screen opened and the answer
    // may have changed.
    if (!ReplaySharing::CanShare(m_pSystemPointers) || m_data.packet == nullptr)
        return;
    CZorbsBaseScreen *popup = GetScreenForParadigm(CSharePopup::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (popup == nullptr)
        return;
    CSharePopupData data("Share Replay", NSpectatorHud::BuildShareInfo(*m_data.packet, m_live), true);
    AddScreen(popup, &data, 0, kSharePriority);
}

// Darkens one half of the board. Dim() decides from the side's state in m_dim, and from force,
// whether the overlay has to change. The earlier fade is cleared and a new group taken, so two
// fades never drive the same quad.
void CSpectatorHudScreen::DimSide(std::int32_t side, float duration, float delay, bool force)
{
    if (side != 0 && side != 1)
        return;
    const auto s = static_cast<std::size_t>(side);
    if (NSpectatorHud::Dim(m_dim[s], force) && m_transitions && m_dimOverlays[s] != nullptr)
    {
        m_transitions->ClearGroup(m_dimGroups[s]);
        m_dimGroups[s] = ++m_nextGroup;
        // With neither duration nor delay the alpha is set at once, without a transition. A delay
        // alone still goes through the transition.
        if (duration <= 0.0f && delay <= 0.0f)
            m_dimOverlays[s]->SetAlphaF(kSpectatorDimAlpha, CColouredQuad::kAllCorners);
        else
        {
            m_transitions->AddQuadAlpha(m_dimGroups[s], m_dimOverlays[s], eTransition_Linear, duration, delay, 0.0f, kSpectatorDimAlpha);
            m_transitions->Start(m_dimGroups[s], 1.0f);
        }
    }
}

void CSpectatorHudScreen::UndimSide(std::int32_t side, float duration, float delay, bool force)
{
    if (side != 0 && side != 1)
        return;
    const auto s = static_cast<std::size_t>(side);
    if (NSpectatorHud::Undim(m_dim[s], force) && m_transitions && m_dimOverlays[s] != nullptr)
    {
        m_transitions->ClearGroup(m_dimGroups[s]);
        m_dimGroups[s] = ++m_nextGroup;
        // A fade that was cut short is taken up where it stands: if dimming had reached 0.3, the
        // way back starts at 0.3 and there is no jump. A forced call starts from the full dim
        // value instead.
        const float from = force ? kSpectatorDimAlpha : GetDimAlpha(side);
        if (duration <= 0.0f && delay <= 0.0f)
            m_dimOverlays[s]->SetAlphaF(0.0f, CColouredQuad::kAllCorners);
        else
        {
            m_transitions->AddQuadAlpha(m_dimGroups[s], m_dimOverlays[s], eTransition_Linear, duration, delay, from, 0.0f);
            m_transitions->Start(m_dimGroups[s], 1.0f);
        }
    }
}

// Marks a side as disconnected with an icon, a text and a dimmed board. The side indexes the
// arrays unchecked, so callers must pass 0 or 1; the event handlers test this first.
void CSpectatorHudScreen::ShowBrokenSign(std::int32_t side)
{
    const auto s = static_cast<std::size_t>(side);
    // A repeated disconnection of a side already showing its sign changes nothing.
    if (m_brokenSigns[s] != nullptr)
        return;
    auto *sign = new CBasePositionableObject();
    sign->SetPosition(HalfCentre(side), kLayerY);
    m_root->AddChild(sign);
    m_brokenSigns[s] = sign;
    DimSide(side, 0.0f, 0.0f, false);
    if (m_pTextureManager != nullptr)
        sign->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(kSheet, "connection_broken_icon")));
    CTextObject *text = MakeText(kSpectatorBrokenText, kSmallFont);
    text->SetPosition(0.0f, 50.0f);
    text->SetScale(1.1f, 1.1f);
    sign->AddChild(text);
}

// Takes the sign away and lifts its dimming. A side without a sign returns early, so a
// reconnection nobody saw break doesn't touch the overlay. The side must be 0 or 1 here as well.
void CSpectatorHudScreen::RemoveBrokenSign(std::int32_t side)
{
    const auto s = static_cast<std::size_t>(side);
    CBasePositionableObject *sign = m_brokenSigns[s];
    if (sign == nullptr)
        return;
    // Moves the countdown to the half whose sign is going away. The position has to be read before
    // the sign is deleted.
    if (m_countdownText != nullptr)
        m_countdownText->SetX(sign->GetPosition().x);
    // Detached from m_root before the delete, so the tree keeps no pointer to a freed object.
    m_root->RemoveChild(sign);
    sign->DeleteChildren();
    delete sign;
    m_brokenSigns[s] = nullptr;
    UndimSide(side, 0.0f, 0.0f, false);
}

void CSpectatorHudScreen::HandleEvent(CRoundStartedEvent *, bool &)
{
    if (m_roundLabel == nullptr)
        return;
    const CGameSystemPointers *first = Side(0);
    // Without a round manager the label says round 1.
    const std::int32_t round = first != nullptr && first->m_pRoundManager != nullptr ? first->m_pRoundManager->m_roundNumber : 1;
    const CLoc *loc = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pLoc : nullptr;
    m_roundLabel->SetText(loc != nullptr ? loc->FormatChecked("Round %d", "Round %d", std::vector<LocFormat::SArgument> {round})
                                         : "Round " + std::to_string(round));
    // Zero starts the flash in Process; a round starting during a flash begins it anew.
    m_flashTimer = 0.0f;
    m_roundLabel->SetAlpha(1.0f);
}

void CSpectatorHudScreen::HandleEvent(CAddLifeVampireEffect *event, bool &)
{
    if (event == nullptr || m_effects == nullptr || (event->m_side != 0 && event->m_side != 1))
        return;
    const CHealthBar *bar = m_sides[static_cast<std::size_t>(event->m_side)].bar;
    if (bar == nullptr)
        return;
    // The effect appears near the bar's centre and 10 below it, with a sideways shift that differs
    // per side.
    const CVec2 at(bar->GetPosition().x + (event->m_side == 0 ? 13.0f : -7.0f), bar->GetPosition().y + 10.0f);
    // A negative amount is raised to 0 before the unsigned conversion, where -1 would turn into an
    // enormous number.
    m_effects->Add(NHud::CreateLivesLostEffect(at, static_cast<std::uint64_t>(std::max(0, event->m_amount)), m_pTransitions,
                                               m_pTextureManager, m_pFontManager));
}

void CSpectatorHudScreen::HandleEvent(CStopSpectatingEvent *event, bool &)
{
    // Only reasons 1 to 3 announce a result; other reasons, including the 0 sent by
    // LeaveSpectating, show nothing.
    if (event != nullptr && event->m_reason >= 1 && event->m_reason <= 3)
        ShowEnd(*event);
}

void CSpectatorHudScreen::ShowEnd(const CStopSpectatingEvent &event)
{
    if (m_hasShare && (ReplaySharing::CanShare(m_pSystemPointers) || Replays::Settings::sharing_copy_enabled))
        if (CCompoundSpriteButton *play = FindColumnButton(kPlayPauseButton))
        {
            if (SCompoundSprite *greyed = m_pTextureManager != nullptr
                                              ? m_pTextureManager->LoadCompound(kLayoutFolder, "play_pause_button_greyed.json")
                                              : nullptr)
                play->SetCompound(greyed, true, true);
            // Disabled even if the greyed layout failed to load, in which case only the look stays
            // as it was.
            play->SetDisabled(true);
        }
    // Before the dimming below, because removing a sign also undims its side and would otherwise
    // lift the dim that belongs to the result.
    RemoveBrokenSign(0);
    RemoveBrokenSign(1);
    const NSpectatorHud::SMarking marking = NSpectatorHud::ChooseMarkedSides(m_winnerShown, event.m_winner);
    for (const std::int32_t side : marking.sides)
    {
        // Dimming and banner share the same duration and delay, so the side darkens in step with
        // its letters.
        DimSide(side, marking.duration, marking.delay, false);
        BuildBanner(side, side == event.m_winner, event.m_reason, event.m_roundLimitLives[1], marking.duration,
                    marking.delay);
    }
}

// Builds the victory or defeat banner of one side with its follow button, and first removes an
// older one. p is the length of the dimming and q the delay before it; the pieces appear relative
// to these.
void CSpectatorHudScreen::BuildBanner(std::int32_t side, bool victory, std::uint32_t reason, std::int32_t roundValue,
                                      float p, float q)
{
    const auto s = static_cast<std::size_t>(side);
    const float c = (m_board[0] + m_board[1]) / 2.0f;
    if (m_banners[s] != nullptr)
    {
        // The old group still refers to the sprites about to be deleted, so it is cleared before
        // they go.
        if (m_transitions)
            m_transitions->ClearGroup(m_bannerGroups[s]);
        m_bannerLayer->RemoveChild(m_banners[s]);
        m_banners[s]->DeleteChildren();
        delete m_banners[s];
        // The follow button and its label were children of the old banner, so these pointers would
        // dangle. The name Follow0 or Follow1 is also freed for the new label.
        m_followButtons[s] = nullptr;
        m_followLabels[s] = nullptr;
        UnregisterText(side == 0 ? "Follow0" : "Follow1");
    }
    auto *banner = new CBasePositionableObject();
    // The middle of the side's half, moved 2.75 outwards: on a board from 100 to 900 this gives
    // 297.25 and 702.75.
    banner->SetPosition(side == 0 ? m_board[0] + (c - m_board[0]) / 2.0f - 2.75f : m_board[1] - (m_board[1] - c) / 2.0f + 2.75f,
                        kLayerY);
    banner->SetScale(0.5f, 0.5f);
    m_bannerLayer->AddChild(banner);
    m_banners[s] = banner;
    m_victory[s] = victory;
    const std::int32_t group = m_bannerGroups[s] = ++m_nextGroup;
    // Makes an object grow from nothing to full size in 0.2 s after the delay. This helper and the
    // next use the transitions and the texture manager unchecked, so they may only be called
    // inside the block that tests both.
    const auto pop = [this, group](CBasePositionableObject *object, float delay) {
        object->SetScale(0.0f, 0.0f);
        m_transitions->AddScale(group, object, eTransition_BackOut, false, 0.2f, delay, 0.0f, 0.0f, 1.0f, 1.0f);
    };
    const auto letter = [this, banner](const char *name, float x, float y) {
        auto *sprite = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kPopUpSheet, name));
        sprite->SetPosition(x, y);
        banner->AddChild(sprite);
        return sprite;
    };
    if (m_pTextureManager != nullptr && m_transitions)
    {
        if (victory)
        {
            pop(letter("victory_avatar_glue", -150.0f, 0.0f), q);
            pop(letter("victory_avatar_super", 150.0f, 0.0f), q);
            const std::array<std::pair<const char *, CVec2>, 7> letters = {{{"victory_text_v", {-106.5f, 0.0f}},
                                                                           {"victory_text_i", {-73.5f, -2.0f}},
                                                                           {"victory_text_c", {-43.5f, 0.0f}},
                                                                           {"victory_text_t", {-11.5f, -2.0f}},
                                                                           {"victory_text_o", {22.5f, -2.0f}},
                                                                           {"victory_text_r", {59.5f, 0.0f}},
                                                                           {"victory_text_y", {96.5f, -2.0f}}}};
            for (std::size_t i = 0; i < letters.size(); ++i)
                pop(letter(letters[i].first, letters[i].second.x, letters[i].second.y),
                    p + q + 0.05f * static_cast<float>(letters.size() - i));
        }
        else
        {
            const std::array<std::pair<const char *, CVec2>, 6> letters = {{{"defeat_text_d", {-81.0f, 0.0f}},
                                                                           {"defeat_text_e", {-46.0f, -2.0f}},
                                                                           {"defeat_text_f", {-16.0f, 0.0f}},
                                                                           {"defeat_text_e", {14.0f, -2.0f}},
                                                                           {"defeat_text_a", {46.0f, -1.0f}},
                                                                           {"defeat_text_t", {81.0f, 0.0f}}}};
            for (std::size_t i = 0; i < letters.size(); ++i)
                pop(letter(letters[i].first, letters[i].second.x, letters[i].second.y),
                    p + q + 0.05f * static_cast<float>(letters.size() - i));
            for (const float x : {-125.0f, 125.0f})
                if (SCompoundSprite *skull = m_pTextureManager->LoadCompound(kPopUpFolder, "defeat_skull.json"))
                {
                    auto *sprite = new CCompoundSprite(CVec2(x, 0.0f), skull, nullptr);
                    banner->AddChild(sprite);
                    // The skulls start at q, before any letter. If their layout doesn't load, the
                    // banner is shown without them.
                    pop(sprite, q);
                }
            // Empty at first; the transition puts the reason in after q, so it doesn't show ahead
            // of the skulls. Without a translation table it stays empty.
            CTextObject *why = MakeText("", kSmallFont);
            why->SetPosition(0.0f, 37.0f);
            why->SetScale(1.3f, 1.3f);
            banner->AddChild(why);
            const CLoc *loc = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pLoc : nullptr;
            if (loc != nullptr)
                m_transitions->AddSetText(group, why, loc->GetText(NSpectatorHud::DefeatTextId(reason, roundValue)), q);
        }
    }
    // The follow button of the side's player.
    if (m_pTextureManager != nullptr && m_data.packet != nullptr)
    {
        const std::string &id = m_data.packet->players[s].playerId;
        // The name carries the player's id, which ToggleFollow extracts again when the button is
        // pressed.
        auto *follow = new CSpriteChangeButton(m_pInput, kFollowPrefix + id, m_pTextureManager->GetSpriteInfoPtr(kFollowSheet, "rect_button"),
                                               m_pTextureManager->GetSpriteInfoPtr(kFollowSheet, "rect_button_pressed"),
                                               m_pTextureManager->GetSpriteInfoPtr(kFollowSheet, "rect_button_grey"), "TAP", false,
                                               0.0f, 75.0f);
        follow->SetScale(0.6f, 0.6f);
        follow->AddDelegate({kSpectatorAnyTouch, eButtonEvent_Clicked, this});
        const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        const std::string own = profile != nullptr ? profile->GetPlayerStats(false).QXID : std::string();
        // Compares the side's player with the viewer's own id; without a profile the own id is an
        // empty string.
        follow->SetDisabled(NSpectatorHud::FollowDisabled(id, own));
        banner->AddChild(follow);
        AddButton(follow);
        CTextObject *label = MakeText("", kSpectatorFollowFont);
        follow->CSprite::AddChild(label);
        m_followButtons[s] = follow;
        m_followLabels[s] = label;
        RegisterText(side == 0 ? "Follow0" : "Follow1", label);
        // Has to run while the button is still at scale 0.6, because the label's size is derived
        // from it. After the pop-in sets the scale to 0, the label would be sized as if the button
        // were unscaled.
        RefreshFollowButton(side);
        if (m_transitions)
        {
            follow->SetScale(0.0f, 0.0f);
            // Appears 1 s after the group starts, whatever p and q are, and grows to 0.6 rather
            // than to full size.
            m_transitions->AddScale(group, follow, eTransition_BackOut, false, 0.2f, 1.0f, 0.0f, 0.0f, 0.6f, 0.6f);
        }
    }
    // Started only when every piece has been added, so all delays count from the same moment.
    if (m_transitions)
        m_transitions->Start(group, 1.0f);
}

// Replaces any target chosen before; an event without a destination means the main menu. No
// question is asked.
void CSpectatorHudScreen::HandleEvent(CMoveToMainMenuEvent *event, bool &)
{
    m_exitTarget = event != nullptr && !event->m_destination.empty() ? event->m_destination : "MainMenuScreen";
    LeaveSpectating();
}

// Looks among the screen manager's direct children, whereas FindChildScreen on this object only
// sees dialogs that this screen opened.
bool CSpectatorHudScreen::IsOpenOverGame(const char *name) const
{
    return m_pScreenManager != nullptr && m_pScreenManager->FindChildScreen(name) != nullptr;
}

// One invitation at a time: a pending one, an open question or an open invitation screen holds the
// next back.
bool CSpectatorHudScreen::CanShowInvite()
{
    return m_pendingInvites.empty() && !IsOpenOverGame(CConfirmationScreen::kName) &&
           !IsOpenOverGame(CInviteHandler::kScreenName);
}

// Joining or accepting a private match belongs to the menu. While watching, an invitation is only
// remembered and the screen left first, so a call to this or the next two handlers breaks that
// assumption and asserts.
void CSpectatorHudScreen::HandlePrivateMatchJoined(const std::string &, const CMatchmakingBlueprint &)
{
    QXAssert(false, "Tried to join a private match while in spectate");
}

void CSpectatorHudScreen::HandlePrivateMatchAccepted(const CPrivateMatchInvite &, const CMatchmakingBlueprint &,
                                                     RoomInfo *)
{
    QXAssert(false, "Tried to accept a private match invite while in spectate");
}

void CSpectatorHudScreen::HandlePrivateMatchAcceptedError(const CPrivateMatchInvite &, Invites::eInviteError)
{
    QXAssert(false, "Tried to accept a private match invite while in spectate, and got an error as well");
}

void CSpectatorHudScreen::HandleEvent(COpenMenuPopupEvent *event, bool &)
{
    if (event == nullptr || event->sScreenName != CInviteHandler::kScreenName)
        return;
    // Keeps the match id of an invitation opened as a popup. A pending entry stops CanShowInvite
    // from admitting another and turns any exit towards the main menu. Popup data of another type
    // gives null and is ignored.
    if (const auto *invite = dynamic_cast<const SPrivateGameInviteReceivedData *>(event->pScreenData.get()))
        m_pendingInvites.push_back(invite->matchID);
}

void CSpectatorHudScreen::HandleEvent(MatchmakingEvents::CShowInviteNotificationEvent *event, bool &)
{
    if (event == nullptr || m_leaving || FindChildScreen(CConfirmationScreen::kName) != nullptr)
        return;
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    // A room that isn't in the list is called "a room" in the question.
    const RoomInfo *room = rooms != nullptr ? rooms->GetRoomByCRC(event->m_data.invite.roomCRC) : nullptr;
    // The inviter's name is another player's text: censored, never a format.
    const std::string inviter = CProfanityFilter::GetCensored(
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr,
        event->m_data.invite.inviterStats.Name);
    OpenQuestion(CPrivateGameInviteReceivedScreen::InviteText(inviter, room != nullptr ? room->name : "a room") +
                     kSpectatorInviteQuestion,
                 kInviteSuffix);
}

void CSpectatorHudScreen::HandleEvent(Tournament::PendingMatchupEvent *event, bool &)
{
    if (event != nullptr && !m_leaving)
        CTournamentGamePendingScreen::OpenFor(m_pSystemPointers, *event, std::string());
}

void CSpectatorHudScreen::HandleEvent(CPlayerDisconnectedEvent *event, bool &)
{
    // A side that already shows its result gets no sign, since a player leaving after the end
    // isn't a broken match.
    if (event != nullptr && (event->m_side == 0 || event->m_side == 1) && !HasBanner(event->m_side))
        ShowBrokenSign(event->m_side);
}

void CSpectatorHudScreen::HandleEvent(CPlayerReconnectedEvent *event, bool &)
{
    if (event != nullptr && (event->m_side == 0 || event->m_side == 1))
        RemoveBrokenSign(event->m_side);
}

void CSpectatorHudScreen::HandleEvent(CSpectatorCatchingUpEvent *, bool &)
{
    // Cleared first, as the fade from an earlier catch-up still points at the texts deleted in the
    // loop.
    if (m_transitions)
        m_transitions->ClearGroup(m_catchingUpGroup);
    m_catchingUpGroup = ++m_nextGroup;
    const float c = (m_board[0] + m_board[1]) / 2.0f;
    for (std::int32_t side = 0; side < 2; ++side)
    {
        const auto s = static_cast<std::size_t>(side);
        if (m_catchingUp[s] != nullptr)
        {
            m_catchingUpLayer->RemoveChild(m_catchingUp[s]);
            m_catchingUp[s]->DeleteChildren();
            delete m_catchingUp[s];
        }
        auto *group = new CBasePositionableObject();
        group->SetPosition(side == 0 ? m_board[0] + (c - m_board[0]) / 2.0f - 2.75f : m_board[1] - (m_board[1] - c) / 2.0f + 2.75f,
                           kLayerY);
        // The halved scale and the text's own factor of 2 cancel out, so the text appears at its
        // normal size, while its offset of 175 becomes 87.5 below the centre.
        group->SetScale(0.5f, 0.5f);
        m_catchingUpLayer->AddChild(group);
        m_catchingUp[s] = group;
        CTextObject *text = MakeText(kSpectatorCatchingUpText, kSmallFont);
        text->SetPosition(0.0f, 175.0f);
        text->SetScale(2.0f, 2.0f);
        text->SetAlpha(1.0f);
        group->AddChild(text);
        DimSide(side, 0.0f, 0.0f, false);
        // The fade is only prepared here. The text stays fully visible until the caught-up event
        // starts the group.
        if (m_transitions)
            m_transitions->AddTextFadeOut(m_catchingUpGroup, text, eTransition_Linear, false, 0.5f, 0.0f);
    }
}

void CSpectatorHudScreen::HandleEvent(CSpectatorCaughtUpEvent *, bool &)
{
    // Starts the fade prepared by the catching-up handler. The overlays take the same 0.5 s, so
    // text and dimming go together.
    if (m_transitions)
        m_transitions->Start(m_catchingUpGroup, 1.0f);
    UndimSide(0, 0.5f, 0.0f, false);
    UndimSide(1, 0.5f, 0.0f, false);
}

void CSpectatorHudScreen::HandleEvent(CShowCountdownEvent *event, bool &)
{
    // Takes over where the value is to be read from; Process looks it up again each frame. An
    // event without one hides the text at once.
    m_countdown = event != nullptr ? event->m_countdown : nullptr;
    if (m_countdownText != nullptr)
    {
        m_countdownText->SetShown(m_countdown != nullptr);
        if (m_countdown != nullptr)
            m_countdownText->SetText(NSpectatorHud::CountdownText(*m_countdown));
    }
}

void CSpectatorHudScreen::HandleEvent(CSuddenDeathEvent *event, bool &)
{
    if (event == nullptr || m_centralText == nullptr)
        return;
    // Compares the text on display with the new one, so it has to come before SetText. 0 keeps the
    // font, 1 selects the small one and other values the large one.
    const std::int32_t font = NSpectatorHud::CentralFontSwitch(m_centralText->GetText(), event->m_text);
    if (font != 0)
    {
        m_centralFont = font == 1 ? kSmallFont : kLargeFont;
        m_centralText->SetFont(NHudText::Font(m_pFontManager, m_centralFont));
    }
    m_centralText->SetText(event->m_text);
    if (!m_transitions)
        return;
    // A message arriving during the previous one cuts it off; the alpha goes back to 0 so the new
    // text fades in from nothing.
    if (m_transitions->IsGroupRunning(m_centralGroup))
    {
        m_transitions->ClearGroup(m_centralGroup);
        m_centralText->SetAlpha(0.0f);
    }
    m_centralGroup = ++m_nextGroup;
    // The text shrinks from scale 8 to 2 while fading in over 0.25 s, stands still, then from 0.75
    // s grows to 3 while fading out. The last step takes 0.15 s, so a message is gone after 0.9 s.
    m_transitions->AddTextFadeIn(m_centralGroup, m_centralText, eTransition_QuadIn, true, 0.25f, 0.0f);
    m_transitions->AddScale(m_centralGroup, m_centralText, eTransition_QuadIn, true, 0.25f, 0.0f, 8.0f, 8.0f, 2.0f, 2.0f);
    m_transitions->AddTextFadeOut(m_centralGroup, m_centralText, eTransition_Linear, false, 0.15f, 0.75f);
    m_transitions->AddScale(m_centralGroup, m_centralText, eTransition_Linear, false, 0.15f, 0.75f, 2.0f, 2.0f, 3.0f, 3.0f);
    m_transitions->StartOnce(m_centralGroup, 1.0f);
}

void CSpectatorHudScreen::HandleEvent(CWatchMatchEvent *event, bool &stop)
{
    if (event == nullptr)
        return;
    // Holds the request back from further observers until the viewer has answered.
    stop = true;
    // The newest request wins: an older one and its open question are dropped, so that a late yes
    // can't start the wrong replay.
    m_deferredWatch.reset();
    if (m_watchQuestion != nullptr)
    {
        CBaseScreen::MarkForClose(m_watchQuestion);
        m_watchQuestion = nullptr;
    }
    // A copy of the event, which can outlive this call while the question is open.
    m_deferredWatch = std::make_unique<CWatchMatchEvent>(*event);
    OpenQuestion("Quit to watch new replay?", kWatchSuffix);
}

void CSpectatorHudScreen::HandleEvent(COpenClanChatEvent *, bool &stop)
{
    stop = true;
    // Unsubscribed before the event is queued again, or this handler would catch its own copy. The
    // new event is meant for the screens that follow once watching has ended.
    CObserver<COpenClanChatEvent>::Subscribe(nullptr);
    if (m_pEventManager != nullptr)
        m_pEventManager->QueueEvent(new COpenClanChatEvent());
    m_exitTarget = "MainMenuScreen";
    LeaveSpectating();
}

void CSpectatorHudScreen::HandleEvent(CPowerDisplayEvent *event, bool &)
{
    if (event == nullptr || m_effects == nullptr || m_pSystemPointers == nullptr || m_pSystemPointers->m_pPowerFactory == nullptr)
        return;
    const SPowerInfo *power = m_pSystemPointers->m_pPowerFactory->GetInfoForType(event->m_powerType);
    // The effect stands at a quarter or three quarters of the board's width, on the side of
    // whoever played the power: x 300 or 700 on a board from 100 to 900.
    const float f = event->m_playerIndex == 0 ? 0.25f : 0.75f;
    // A power played on oneself appears 25 above the middle, one aimed at the opponent 25 below.
    // On a board from 0 to 600 that is y 275 or 325.
    const float y = (m_board[3] - m_board[2]) / 2.0f + (event->m_targetSide == event->m_playerIndex ? -25.0f : 25.0f);
    m_effects->Add(NHud::CreatePowerPlayedEffect(CVec2(m_board[0] + f * (m_board[1] - m_board[0]), y), power, m_pTransitions,
                                                 m_pSystemPointers->m_pPowerFactory, m_pFontManager, m_pTextureManager));
}
