/*
 * Builds the lasting head-to-head widgets of the lobby into the shared module data, then slides
 * the four edge layers into view. The constructor runs its build steps in a fixed order, since
 * later steps read pointers that earlier ones stored there. A widget kept in m_data is built only
 * while its pointer is still null, and each build step returns early when the data it needs is
 * missing. Enter starts the slide, and Process advances it until the module is Done again.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Setup.h"

#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/PlayerCard/PlayerCard.h"
#include "Game/UI/Widgets/PlayerOnlineStatus.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_WaitForOpponent.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/Lobby/SignalDisplayObject.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <cstdio>

namespace
{
// The fonts every language lists.
constexpr const char *kNameFont = "verodizu_24_black_stroke";
constexpr const char *kCardFont = "verodizu_30_grey_stroke";
constexpr const char *kTimerFont = PopupParts::kTitleFont;
constexpr const char *kLobbySheet = "lobby_screen";
constexpr const char *kSharedSheet = "shared_sheet";
constexpr const char *kLobbyFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kProfilesFolder = "Assets/JSON/UILayout/Lobby Screen/Profiles/";
constexpr float kGradientScale = 1.06f;
// Distance from the screen centre to the online status on the opponent's side and, mirrored, to
// the energy display on the other side.
constexpr float kCentreGap = 45.0f;
// Size of the invisible button laid over a player's card; it is fixed and does not follow the
// card's own size.
constexpr float kCardButtonWidth = 160.0f;
constexpr float kCardButtonHeight = 70.0f;
// Room left between the outer edge of a card and the edge of the screen.
constexpr float kCardEdgeGap = 10.0f;
constexpr float kPopSeconds = 0.2f;
constexpr float kCodeWidth = 80.0f; // room kept for the battle code

// Gives null when the pointers or the texture manager are missing, so callers can still create a
// sprite, only without a frame.
SSpriteInfo *SheetSprite(CGameSystemPointers *pointers, const char *sheet, const char *name)
{
    return pointers != nullptr && pointers->m_pTextureManager != nullptr
               ? pointers->m_pTextureManager->GetSpriteInfoPtr(sheet, name)
               : nullptr;
}

SCompoundSprite *Layout(CGameSystemPointers *pointers, const char *folder, const char *file)
{
    return pointers != nullptr && pointers->m_pTextureManager != nullptr
               ? pointers->m_pTextureManager->LoadCompound(folder, file, true)
               : nullptr;
}

// Without a font manager this hands back an empty shared pointer instead of failing.
boost::shared_ptr<CFont> FontOf(CGameSystemPointers *pointers, const char *font)
{
    return pointers != nullptr && pointers->m_pFontManager != nullptr ? pointers->m_pFontManager->GetFont(font)
                                                                      : boost::shared_ptr<CFont>();
}

// A null object has width 0, so code that divides by this result must test it for more than 0
// first, as BuildHead does.
float ScaledWidth(const CBasePositionableObject *object)
{
    return object != nullptr ? object->GetScaledSize().x : 0.0f;
}

// Makes an empty text, hangs it on the layer and registers it with the screen under the given
// name. The layer and the screen are used without a test, so neither may be null; the pointers may
// be.
CTextObject *SetupText(CGameSystemPointers *pointers, ILobbyScreenServices *screen, CBasePositionableObject *layer,
                       const std::string &name, const char *font, SPRITE_ALIGNMENT align, float x, float y)
{
    CTextObject *text = PopupParts::MakeText(pointers != nullptr ? pointers->m_pFontManager : nullptr, font, "", align,
                                             SPRITE_ALIGNMENT_CENTRE);
    text->SetPosition(x, y);
    layer->AddChild(text);
    screen->RegisterLobbyText(name, text);
    return text;
}
} // namespace

// The order of the calls matters. BuildHead lifts the title and shifts the local name that
// BuildTexts made, and BuildInvitePanel hides the opponent's card that BuildCards placed and takes
// over its position.
CLobbyModule_Setup::CLobbyModule_Setup(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data)
{
    BuildTexts();
    BuildHead();
    BuildCards();
    BuildInvitePanel();
}

// This class frees only its own slide here; it deletes none of the widgets it put into m_data.
CLobbyModule_Setup::~CLobbyModule_Setup() = default;

std::string CLobbyModule_Setup::LobbyTitle(const std::string &ruleSetLobbyName, std::int32_t gameMode, bool customRoom,
                                           std::int32_t localIndex)
{
    // Player 1 of a custom room passes an empty name on, so RoomTitle has only the game mode to
    // work with. Player 0 of the same room, and both players of other rooms, pass the rule set's
    // name.
    const bool useModeName = customRoom && localIndex == 1;
    return CLobbyModule_WaitForOpponent::RoomTitle(useModeName ? std::string() : ruleSetLobbyName, gameMode);
}

bool CLobbyModule_Setup::CanCostEnergy(const CLobbyRules &rules)
{
    const SLobbyRulesInfo &values = rules.m_values;
    // A free first roll with a paid re-roll still counts, so costs of 0 and 5 give true. A price
    // matters only while its action is allowed: costToSkipMap of 3 without canSkipMap adds
    // nothing.
    return (values.canRollLottery && (values.costToRollLottery > 0 || values.costToRerollLottery > 0)) ||
           (values.canSkipMap && values.costToSkipMap > 0) || (values.canSpy && values.costToSpy != 0);
}

// Texts already present in the module data keep their content and position, because each block
// tests its own pointer first.
void CLobbyModule_Setup::BuildTexts()
{
    ILobbyScreenServices *screen = m_data.lobbyScreen;
    if (screen == nullptr || m_data.topLayer == nullptr || m_data.lobbyData == nullptr)
        return;
    CGameSystemPointers *pointers = m_data.pointers;
    const SLobbyData &lobby = *m_data.lobbyData;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->fullLogicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // Height of the head bar, 32 above the middle: a logical height of 320 gives 128. BuildHead
    // and BuildCards work out the same line for themselves, so a change here has to be made there
    // too.
    const float headY = height * 0.5f - 32.0f;

    std::string lobbyName;
    // The name stays empty when the list, the room or its rule set is missing, and the title then
    // falls back to the game mode.
    if (pointers != nullptr && pointers->m_pRuleSetList != nullptr && m_data.room != nullptr &&
        !m_data.room->ruleSet.empty())
    {
        // The qualified call goes straight to the base list's lookup, past any GetInfo that the
        // derived list declares.
        if (const SRuleSetInfo *ruleSet =
                pointers->m_pRuleSetList->CBaseDataList<SRuleSetInfo>::GetInfo(m_data.room->ruleSet, false))
            lobbyName = ruleSet->lobbyName;
    }
    const bool custom = m_data.room != nullptr && m_data.room->roomTypes.count("Custom") != 0;
    const std::int32_t gameMode = m_data.room != nullptr ? m_data.room->gameMode : 0;
    if (m_data.titleText == nullptr)
    {
        CTextObject *title = SetupText(pointers, screen, m_data.topLayer, "Title", PopupParts::kTitleFont,
                                       SPRITE_ALIGNMENT_CENTRE, width * 0.5f, headY - 3.0f);
        title->SetText(LobbyTitle(lobbyName, gameMode, custom, lobby.LocalIndex()));
        m_data.titleText = title;
    }
    if (m_data.infoText == nullptr)
        m_data.infoText = SetupText(pointers, screen, m_data.bottomLayer, "Info", PopupParts::kBodyFont,
                                    SPRITE_ALIGNMENT_CENTRE, width * 0.5f, height * 0.5f + 25.0f);
    if (m_data.timerText == nullptr)
    {
        CTextObject *timer = SetupText(pointers, screen, m_data.topLayer, "Timer", kTimerFont, SPRITE_ALIGNMENT_CENTRE,
                                       width * 0.5f, 40.0f);
        const std::int32_t countdown = m_data.lobbyRules != nullptr ? m_data.lobbyRules->m_values.countdown : 0;
        // Sixteen bytes hold any 32-bit value: the longest, -2147483648, needs 12 with its
        // terminator.
        char text[16] = {};
        std::snprintf(text, sizeof(text), "%d", countdown);
        // A countdown below 1 means an untimed lobby, which shows "VS" at once. A countdown of 30
        // prepares the text "30" but keeps it hidden, and BuildHead puts the wheel in its place.
        timer->SetText(countdown < 1 ? std::string("VS") : std::string(text));
        timer->SetShown(countdown < 1);
        m_data.timerText = timer;
    }
    for (std::size_t player = 0; player < 2; ++player)
    {
        if (m_data.playerStatusTexts[player] != nullptr)
            continue;
        const bool left = player == 0;
        // Player 0 is always on the left and player 1 on the right, whichever of them is local.
        // The local player's x is only provisional, as BuildHead moves that name past the signal
        // bars.
        CTextObject *name = SetupText(pointers, screen, m_data.topLayer, "PlayerStatus_" + std::to_string(player),
                                      kNameFont, left ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT,
                                      left ? 10.0f : width - 20.0f, headY + 40.0f);
        const bool local = static_cast<std::int32_t>(player) == lobby.LocalIndex();
        const CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
        // The local name comes from the profile when there is one; the opponent's name, and the
        // local one without a profile, come from the lobby's stats.
        name->SetText(local && profile != nullptr ? profile->GetDisplayName() : lobby.players[player].stats.Name);
        m_data.playerStatusTexts[player] = name;
    }
    if (m_data.mapNameText == nullptr)
    {
        CTextObject *map = SetupText(pointers, screen, m_data.topLayer, "MapName", PopupParts::kBodyFont,
                                     SPRITE_ALIGNMENT_CENTRE, width * 0.5f, 100.0f);
        map->SetText(lobby.mapName);
        m_data.mapNameText = map;
    }
}

// Expects BuildTexts to have run, since it uses the title, the timer and the local name. The order
// in which pieces join the layer decides what covers what: AddChild puts a piece above the earlier
// ones, while InsertChild with true puts it behind them.
void CLobbyModule_Setup::BuildHead()
{
    CGameSystemPointers *pointers = m_data.pointers;
    if (pointers == nullptr || m_data.topLayer == nullptr || m_data.lobbyData == nullptr)
        return;
    const SLobbyData &lobby = *m_data.lobbyData;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->fullLogicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    const float headY = height * 0.5f - 32.0f;
    const bool mirrored = lobby.LocalIndex() == 1;
    // For player 1 the art is flipped by a negative horizontal scale, which brings the blue end to
    // the right, where that player sits.
    const float mirror = mirrored ? -1.0f : 1.0f;
    CBasePositionableObject *layer = m_data.topLayer;

    // The bar across the screen, its players' colours at the ends; the local player's blue on his side.
    auto *bar = new CSprite(SheetSprite(pointers, kLobbySheet, "gradient_bar"));
    const float barWidth = ScaledWidth(bar);
    bar->SetPosition(width * 0.5f, headY);
    // Stretches the bar to the full width: a bar of 284 on a screen of 568 gets scale 2, or -2
    // when mirrored. A missing sprite has width 0, and the scale of 1 then avoids a division by
    // zero.
    bar->SetScale(mirror * (barWidth > 0.0f ? width / barWidth : 1.0f), 1.0f);
    layer->InsertChild(bar, true);
    for (const char *file : {"blue_player_gradient.json", "red_player_gradient.json"})
    {
        // The first letter of the file name tells the two gradients apart, so renaming the files
        // would break this test.
        const bool blue = file[0] == 'b';
        auto *gradient = new CCompoundSprite(CVec2(0.0f, 0.0f), Layout(pointers, kLobbyFolder, file), nullptr);
        // Measured before SetScale below, so the gradient's scale has to be multiplied in by hand
        // to make its outer edge meet the screen edge.
        const float half = ScaledWidth(gradient) * kGradientScale * 0.5f;
        // Blue goes left when not mirrored and right when mirrored; red takes the opposite side in
        // both cases. The inequality covers all four combinations.
        const bool onLeft = blue != mirrored;
        gradient->SetPosition(onLeft ? half : width - half, headY);
        gradient->SetScale(mirror * kGradientScale, kGradientScale);
        layer->AddChild(gradient);
    }
    // The gradients were added after the title and would cover it, so the title is taken out and
    // added again as the last child. A title that belongs to another layer is left where it is.
    if (m_data.titleText != nullptr && m_data.titleText->GetParent() == layer)
    {
        // Above the bar and its gradients.
        layer->RemoveChild(m_data.titleText);
        layer->AddChild(m_data.titleText);
    }

    // The players' name bars, stretched to half the screen on wide screens, behind the names.
    const float nameY = headY + 40.0f;
    for (int side = 0; side < 2; ++side)
    {
        auto *nameBar = new CSprite(SheetSprite(pointers, kLobbySheet, "energy_bar_bg"));
        const float barW = ScaledWidth(nameBar);
        // Only ever widens the bar: a width of 800 and a bar of 320 give 400 / 320 = 1.25, while a
        // bar already wider than half the screen, or one without a sprite, keeps 1.
        const float stretch = width * 0.5f > barW && barW > 0.0f ? width * 0.5f / barW : 1.0f;
        nameBar->SetScale(stretch, 1.0f);
        const float halfBar = barW * stretch * 0.5f;
        nameBar->SetPosition(side == 0 ? halfBar : width - halfBar, nameY);
        layer->InsertChild(nameBar, true);
    }

    // The signal beside the local player's name, on his side.
    auto *signal = new CSignalDisplayObject(
        CVec2(0.0f, 0.0f), Layout(pointers, CSignalDisplayObject::kLayoutFolder, CSignalDisplayObject::kLayoutFile),
        nullptr);
    const float signalWidth = ScaledWidth(signal);
    const std::int32_t local = lobby.LocalIndex();
    signal->SetPosition(local == 0 ? signalWidth * 0.5f + 5.0f : width - signalWidth * 0.5f - 5.0f, nameY);
    layer->AddChild(signal);
    // The name starts beyond the signal: with a signal 40 wide it sits at 55 from the left for
    // player 0, or 55 from the right for player 1. The index goes straight into a two-entry array,
    // so LocalIndex must be 0 or 1 here.
    if (CBasePositionableObject *localName = m_data.playerStatusTexts[static_cast<std::size_t>(local)])
        localName->SetX(local == 0 ? signalWidth + 15.0f : width - signalWidth - 15.0f);

    // With the opponent as player 0 this is -1, so the online status goes 45 left of the centre
    // and the energy display 45 right of it; otherwise the two change sides.
    const float towardsOpponent = lobby.opponentIndex == 0 ? -1.0f : 1.0f;
    const CLobbyRules *rules = m_data.lobbyRules;
    if (rules != nullptr && rules->m_values.showOpponentOnlineStatus && rules->m_values.hasLiveOpponent)
    {
        auto *status = new CPlayerOnlineStatusText(FontOf(pointers, kNameFont),
                                                   lobby.players[lobby.opponentIndex].stats.QXID, pointers);
        status->SetScale(0.75f, 0.75f);
        status->SetPosition(width * 0.5f + towardsOpponent * kCentreGap, nameY);
        layer->AddChild(status);
    }
    // The energy is shown only under rules that can charge for something, so a lobby where nothing
    // costs energy has no display and m_data.energyDisplay stays null.
    if (m_data.energyDisplay == nullptr && rules != nullptr && CanCostEnergy(*rules))
    {
        const std::int64_t energy = m_data.lobbyScreen != nullptr ? m_data.lobbyScreen->GetAvailableEnergy() : 0;
        auto *display = new CValueDisplay(energy, FontOf(pointers, kNameFont), pointers, CValueDisplay::kAlignCentre,
                                          CValueDisplay::kIconLeft, eValueDisplayType_Energy, "", "", false);
        display->SetPosition(width * 0.5f - towardsOpponent * kCentreGap, nameY + 28.0f);
        layer->AddChild(display);
        m_data.energyDisplay = display;
    }
    if (m_data.mapPanel == nullptr)
    {
        // The map panel starts hidden and empty; only its place on the layer is settled here.
        auto *panel = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                         kPopSeconds);
        panel->SetPosition(width * 0.5f, 70.0f);
        layer->AddChild(panel);
        m_data.mapPanel = panel;
    }

    // The top centre: the plate, and either "VS" or the wheel until the loadout step counts down.
    auto *plate = new CSprite(SheetSprite(pointers, kLobbySheet, "blue_hud_bg"));
    plate->SetPosition(width * 0.5f, 7.0f + plate->GetScaledSize().y * 0.5f);
    layer->InsertChild(plate, true);
    const std::int32_t countdown = rules != nullptr ? rules->m_values.countdown : 0;
    if (m_data.loadingSpinner == nullptr)
    {
        auto *spinner = new CSpinner(SheetSprite(pointers, kLobbySheet, "loading_wheel"));
        // The wheel takes the height of the timer text, because the two stand in for each other at
        // the same spot.
        spinner->SetPosition(width * 0.5f, m_data.timerText != nullptr ? m_data.timerText->GetPosition().y : 40.0f);
        layer->AddChild(spinner);
        m_data.loadingSpinner = spinner;
    }
    // Just one of the two is visible: the wheel for a countdown of 1 or more, "VS" below that.
    // This also runs for a wheel and a timer that were already in the module data, so their
    // visibility is set again.
    m_data.loadingSpinner->SetShown(countdown >= 1);
    if (m_data.timerText != nullptr)
        m_data.timerText->SetShown(countdown < 1);
}

// Handles each player in turn: the card is built or reused first, because the button and the
// medallion counter take their position from it.
void CLobbyModule_Setup::BuildCards()
{
    CGameSystemPointers *pointers = m_data.pointers;
    if (pointers == nullptr || m_data.topLayer == nullptr || m_data.lobbyData == nullptr)
        return;
    SLobbyData &lobby = *m_data.lobbyData;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->fullLogicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // The cards' centre line, 96 below the head bar: a logical height of 320 gives 128 + 96 = 224.
    const float cardY = height * 0.5f - 32.0f + 96.0f;
    const CLobbyRules *rules = m_data.lobbyRules;
    const bool liveOpponent = rules != nullptr && rules->m_values.hasLiveOpponent;
    const bool newPlayerRoom = m_data.room != nullptr && m_data.room->roomTypes.count("NewPlayerGame") != 0;
    const std::int32_t gameMode = m_data.room != nullptr ? m_data.room->gameMode : 0;
    const CPlayerProfileV1 *profile = pointers->m_pProfile;
    for (std::int32_t player = 0; player < 2; ++player)
    {
        const auto slot = static_cast<std::size_t>(player);
        const bool local = player == lobby.LocalIndex();
        const bool left = player == 0;
        // A copy, so that the local player's figures can be replaced by those of the profile
        // without changing the lobby data.
        SPlayerStats stats = lobby.players[slot].stats;
        std::string clan = stats.GuildID;
        if (local && profile != nullptr)
        {
            stats = profile->GetPlayerStats(false);
            clan = profile->GetGuildID();
        }
        // After a match the winner's card is highlighted, before it the local player's. With
        // postMatch set and winnerIndex 1, card 1 is highlighted on both devices.
        const bool highlighted = lobby.postMatch ? lobby.winnerIndex == player : local;
        // Only the opponent's card can get this flag, and not in a room that forces wins and
        // losses to be shown.
        const bool percentage = !local && !(m_data.room != nullptr && m_data.room->forceShowWinLoss);
        // The cards are stored under a more general type. A null pointer, or a widget that is no
        // CPlayerCard, gives null here and leads to a new card.
        auto *card = dynamic_cast<CPlayerCard *>(m_data.playerCards[slot]);
        if (card == nullptr)
        {
            card = new CPlayerCard(pointers, nullptr, FontOf(pointers, kCardFont), kProfilesFolder,
                                   lobby.players[slot].decalName, clan, stats, SPlayerCardInsets {15, 10, 13, 13},
                                   highlighted, percentage, gameMode, !left, local);
            const float half = card->GetScaledSize().x * 0.5f;
            // The position is the card's centre, so half its width is added to the edge gap on the
            // left and taken off on the right.
            card->SetPosition(left ? kCardEdgeGap + half : width - kCardEdgeGap - half, cardY);
            card->HideReadyState();
            m_data.topLayer->AddChild(card);
            m_data.playerCards[slot] = card;
        }
        if (!local)
        {
            // The internet skip counts as a present opponent, so the request below does not wait
            // for a connection in that case.
            const bool present = lobby.opponentConnected || IsInternetSkipSet();
            // liveOpponent can only be true when the rules exist, so the rules may be read after
            // it without a null test of their own.
            if (liveOpponent && present && rules->m_values.sendPlayerStatsRequest && m_data.netHandler != nullptr)
                m_data.netHandler->RequestOpponentStatistics();
            // The opponent's card shows the waiting state, also when it was reused, except in a
            // new player's room.
            if (!newPlayerRoom)
                card->SetWaiting(true);
        }
        if (m_data.playerCardButtons[slot] == nullptr)
        {
            auto *button = new CColouredButton(pointers->m_pInput, "Card_" + std::to_string(player), false,
                                               card->GetPosition().x, cardY, kCardButtonWidth, kCardButtonHeight);
            // Fully transparent: the button only catches clicks over the card drawn beneath it.
            // Its name, "Card_0" or "Card_1", carries the player's index.
            button->SetAlpha(0, CColouredQuad::kAllCorners);
            if (m_data.lobbyScreen != nullptr)
            {
                button->AddDelegate({0xF, eButtonEvent_Clicked, m_data.lobbyScreen->GetButtonDelegate()});
                m_data.lobbyScreen->AddModuleButton(button);
            }
            m_data.topLayer->AddChild(button);
            m_data.playerCardButtons[slot] = button;
        }
        if (m_data.medallionCounters[slot] == nullptr)
        {
            // Uses the stats chosen above, so the local counter reflects the profile and the other
            // one the lobby data. Both counters start hidden.
            const auto medallions = static_cast<std::int64_t>(stats.MedallionsCurrent);
            auto *counter = new CValueDisplay(medallions, FontOf(pointers, kNameFont), pointers,
                                              CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft,
                                              eValueDisplayType_Medallions, "", "", false);
            counter->SetPosition(card->GetPosition().x, cardY + card->GetScaledSize().y * 0.5f + 14.0f);
            counter->SetShown(false);
            m_data.topLayer->AddChild(counter);
            m_data.medallionCounters[slot] = counter;
        }
    }
}

// Applies only to a private lobby whose opponent is player 1, which makes the local player the
// host. The test of codePanel keeps a second panel from being built.
void CLobbyModule_Setup::BuildInvitePanel()
{
    CGameSystemPointers *pointers = m_data.pointers;
    if (pointers == nullptr || m_data.topLayer == nullptr || m_data.lobbyData == nullptr)
        return;
    const SLobbyData &lobby = *m_data.lobbyData;
    if (!lobby.isPrivate || lobby.opponentIndex != 1 || m_data.codePanel != nullptr)
        return;
    // The panel takes the place of the opponent's card, so the card is hidden and its position
    // reused. Without a card the panel goes to the layer's origin.
    CBasePositionableObject *opponentCard = m_data.playerCards[lobby.opponentIndex];
    if (opponentCard != nullptr)
        opponentCard->SetShown(false);
    const CVec2 place = opponentCard != nullptr ? opponentCard->GetPosition() : CVec2(0.0f, 0.0f);
    auto *panel = new CBasePositionableObject();
    panel->SetPosition(place.x, place.y);
    panel->AddChild(
        new CCompoundSprite(CVec2(0.0f, 0.0f), Layout(pointers, kProfilesFolder, "red_player_profile_panel.json"), nullptr));
    CTextObject *label = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, "Code:",
                                              SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    label->SetPosition(-100.0f, -12.0f);
    panel->AddChild(label);
    CTextObject *code = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kBodyFont, "",
                                             SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    // Placed relative to the label: -100 + 55 gives x = -45, and -12 + 5.75 gives y = -6.25.
    code->SetPosition(label->GetPosition().x + 55.0f, label->GetPosition().y + 5.75f);
    const CMatchData &match = lobby.matchData;
    // The match name is preferred as the code; the id is used only when the name is empty.
    code->SetText(!match.matchName.empty() ? match.matchName : match.matchId);
    panel->AddChild(code);
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->RegisterLobbyText("Code", code);

    IButtonDelegate *delegate = m_data.lobbyScreen != nullptr ? m_data.lobbyScreen->GetButtonDelegate() : nullptr;
    // The invite button under the panel, the copy button after the code's room.
    auto *invite = new CSpriteButton(pointers->m_pInput, "Invite", SheetSprite(pointers, kSharedSheet, "tutorial_store_button"),
                                     true, 0.0f, 62.0f);
    invite->AddChild(PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kBodyFont, "INVITE",
                                          SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE));
    // Stands clear of the room kept for the code: x = -45 + 80 + 30 = 65. A code wider than 80
    // does not push the button further away.
    auto *copy = new CSpriteButton(pointers->m_pInput, "CopyCodeToClipboard",
                                   SheetSprite(pointers, kSharedSheet, "copy_icon"), true,
                                   code->GetPosition().x + kCodeWidth + 30.0f, code->GetPosition().y + 5.0f);
    for (CSpriteButton *button : {invite, copy})
    {
        button->AddDelegate({0xF, eButtonEvent_Clicked, delegate});
        if (m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->AddModuleButton(button);
        panel->AddChild(button);
    }
    // Without a match id the panel is still built, but hidden, and its parts are stored in the
    // module data all the same.
    panel->SetShown(!match.matchId.empty());
    m_data.topLayer->AddChild(panel);
    m_data.codePanel = panel;
    m_data.codeText = code;
    m_data.inviteButton = invite;
    m_data.copyCodeButton = copy;
}

// A value of 0 puts the layers in place and 1 moves each a full screen out towards its own edge.
// At 0.5 with a height of 320 the top layer is at y = -160 and the bottom one at 160. Each layer
// moves along one axis only, and its other coordinate is left alone.
void CLobbyModule_Setup::PlaceLayers(float value)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->fullLogicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    if (m_data.topLayer != nullptr)
        m_data.topLayer->SetY(-value * height);
    if (m_data.bottomLayer != nullptr)
        m_data.bottomLayer->SetY(value * height);
    if (m_data.leftLayer != nullptr)
        m_data.leftLayer->SetX(-value * width);
    if (m_data.rightLayer != nullptr)
        m_data.rightLayer->SetX(value * width);
}

// Works only from Done, so a call while the slide is still running does not restart it.
void CLobbyModule_Setup::Enter()
{
    if (m_status != eLobbyModuleStatus_Done)
        return;
    m_status = eLobbyModuleStatus_Entering;
    m_slide = LobbyModuleParts::MakeSlide(1.0f, 0.0f, kSlideSeconds);
    // Moves the layers out at once, so that they are not seen in their final place before the
    // first Process call.
    PlaceLayers(1.0f);
}

// The base class runs on each call; the slide only while the module is entering.
void CLobbyModule_Setup::Process(const GameTime &time)
{
    CLobbyModule::Process(time);
    if (m_status != eLobbyModuleStatus_Entering || !m_slide)
        return;
    m_slide->Update(time.elapsed);
    // Applied before the end test, so the last value of the slide still reaches the layers.
    PlaceLayers(m_slide->m_value);
    if (m_slide->m_endReached)
    {
        // Dropping the slide makes later calls return early, and the status skips Active and goes
        // straight to Done.
        m_slide.reset();
        m_status = eLobbyModuleStatus_Done;
    }
}
