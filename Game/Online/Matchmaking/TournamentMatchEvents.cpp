/*
 * Links matchmaking events, the tournament service and the tournament user interface. Failure and
 * finish events are passed straight to the service, while a match ready is first checked against
 * the service's active context. An accepted ready rewrites the shared tournament room, builds
 * rules and lobby data from it and opens a question popup; the lobby data then waits here until it
 * is taken. The same room must be set up before MatchBlueprint reads it for a new search. Player
 * statistics are cached here and supply the name in the pending notice.
 */
#include "Game/Online/Matchmaking/TournamentMatchEvents.h"

#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/NineSlice.h"
#include "Game/Social/Tournaments/Tournament.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyMapList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

namespace TournamentMatchReadyParts
{
constexpr std::uint32_t kReadyTitle = 233;
constexpr std::uint32_t kReadyText = 234;
constexpr std::int32_t kQuestionDepth = -10;
constexpr const char *kIconSheet = "main_menu";
constexpr const char *kIcon = "private_battle_icon";
}
using namespace TournamentMatchReadyParts;

CTournamentMatchEvents::CTournamentMatchEvents(Tournament::CService *service, CEventManager *events,
                                               CGameSystemPointers *systems)
    : m_service(service), m_events(events), m_systems(systems)
{
    // Each observer base has its own Subscribe, so the base must be named for the call to be
    // unambiguous. The destructor goes through the same six bases with null; an event type added
    // here needs its line there too.
    CObserver<MatchmakingEvents::CFinishedMatchEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CMatchDoesNotExist>::Subscribe(events);
    CObserver<MatchmakingEvents::CInvalidMatchEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CMatchFullEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(events);
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(events);
}

CTournamentMatchEvents::~CTournamentMatchEvents()
{
    CObserver<MatchmakingEvents::CFinishedMatchEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CMatchDoesNotExist>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CInvalidMatchEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CMatchFullEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(nullptr);
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(nullptr);
}

void CTournamentMatchEvents::RequestPlayerStats(const std::string &playerId, const SPlayerStatsAccess &access)
{
    // A player not cached yet gets no answer from this call: it comes later through the
    // CPlayerStatsReceivedEvent handler, which calls the same service method. The service
    // therefore has to cope with being called back before RequestPlayerStats returns.
    const SPlayerStatsLookup lookup = m_playerStats.Get(playerId, access);
    // A record held already answers at once.
    if (lookup.status == SPlayerStatsLookup::kCached && m_service != nullptr)
        m_service->OnPlayerStatsReceived(playerId);
}

void CTournamentMatchEvents::HandleEvent(CPlayerStatsReceivedEvent *event, bool &)
{
    if (event != nullptr && m_service != nullptr)
        m_service->OnPlayerStatsReceived(event->Stats.QXID);
}

void CTournamentMatchEvents::HandleEvent(MatchmakingEvents::CFinishedMatchEvent *, bool &)
{
    if (m_service != nullptr)
        m_service->OnFinishedMatch();
}

void CTournamentMatchEvents::HandleEvent(MatchmakingEvents::CMatchDoesNotExist *, bool &)
{
    if (m_service != nullptr)
        m_service->OnMatchmakingFailed();
}

void CTournamentMatchEvents::HandleEvent(MatchmakingEvents::CInvalidMatchEvent *, bool &)
{
    if (m_service != nullptr)
        m_service->OnMatchmakingFailed();
}

void CTournamentMatchEvents::HandleEvent(MatchmakingEvents::CMatchFullEvent *, bool &)
{
    // A full room trips the assert, but the attempt is still backed out in the same way as for a
    // missing or invalid room.
    QXAssert(false, "[Tournaments] CMatchFullEvent");
    if (m_service != nullptr)
        m_service->OnMatchmakingFailed();
}

std::unique_ptr<SLobbyScreenData> CTournamentMatchEvents::TakePendingLobbyData()
{
    // Moving out leaves the member null, so a second call returns null. The rules stay behind in
    // m_rules, so the taker must be done with the data's rules pointer before the next accepted
    // match ready replaces them.
    return std::move(m_pendingLobby);
}

void CTournamentMatchEvents::HandleEvent(MatchmakingEvents::CMatchReadyEvent *event, bool &)
{
    // Quick and private matches have no tournament id; their screens take their own match ready.
    if (event == nullptr || event->m_tournamentID.empty() || m_service == nullptr)
        return;
    // The ready must pass two tests, a context in the awaited state and the same tournament id,
    // before anything is counted, built or shown. A late ready for another tournament thus leaves
    // the pending lobby data untouched.
    Tournament::CService::STournamentContext *context = m_service->GetActiveMatchContext();
    if (context == nullptr || context->matchState != 3)
    {
        QX_PRINT("Got Match Ready without a current matchmaking tournament");
        return;
    }
    if (event->m_tournamentID != context->data.id)
    {
        QX_PRINT("Got Match Ready for with mismatched ids");
        return;
    }
    // Counted before the systems check, so the count also rises where no lobby can be built.
    ++m_acceptedReadies;
    if (m_systems == nullptr)
        return;
    // Has to come before the lookup and the rules below, since both read the room this call
    // rewrites in place.
    SetupTournamentRoom(context->data, m_systems);
    CRoomDataList *rooms = m_systems->m_pRoomList;
    const RoomInfo *room = rooms != nullptr ? rooms->FindRoom(kTournamentRoom) : nullptr;
    const std::int32_t roomIndex = room != nullptr ? static_cast<std::int32_t>(room->listPosition) : -1;
    const std::int32_t gameMode = context->data.rules.gameMode;
    SLobbyRulesAndMaps made = BuildLobbyRulesAndMaps(m_systems, gameMode, roomIndex, true, context->data);
    // The rules the lobby data points at live until the next match ready replaces both.
    m_pendingLobby.reset();
    // The rules move into the member first, because the lobby data built next is given the raw
    // pointer held there.
    m_rules = std::move(made.rules);
    m_pendingLobby = LobbyScreenDataBuilders::BuildMatchedLobbyData(m_systems, *event, m_rules.get(), context->data,
                                                                    SPlayerStats(), gameMode, roomIndex, kReturnScreen);
    AskToPlay(SafeOpponentName(event->m_opponentName));
}

// Reads m_systems without a check of its own, so callers must have made sure it is set, as the
// match ready handler does.
void CTournamentMatchEvents::AskToPlay(const std::string &opponentName)
{
    if (m_events == nullptr)
        return;
    CLoc *loc = m_systems->m_pLoc;
    auto question = std::make_unique<SConfirmationScreenData>();
    CScreenManager *screens = m_systems->m_pScreenManager;
    // The cast gives null when the main menu is not among the child screens or there is no screen
    // manager; the question then opens without a button delegate.
    question->pButtonDelegate =
        screens != nullptr ? dynamic_cast<CMainMenuScreen *>(screens->FindChildScreen(CMainMenuScreen::kName)) : nullptr;
    question->sTitle = loc != nullptr ? loc->GetText(kReadyTitle) : std::string();
    const std::string pattern = loc != nullptr ? loc->GetText(kReadyText) : std::string();
    // Without localization the title is empty and the text is just the opponent's name.
    question->sText = loc != nullptr ? loc->FormatChecked("LOC_ID_234", pattern, {opponentName}) : opponentName;
    question->sButtonNameSuffix = kQuestionSuffix;
    if (CTextureManager *textures = m_systems->m_pTextureManager)
        if (SSpriteInfo *icon = textures->GetSpriteInfoPtr(kIconSheet, kIcon))
            question->pHeaderObject = std::make_unique<CSprite>(icon);
    // The release ends ownership here, so from this point the popup event is responsible for the
    // question data.
    m_events->SendEvent(
        new COpenMenuPopupEvent(CConfirmationScreen::kName, kQuestionDepth, question.release(), true, false));
}

void CTournamentMatchEvents::ShowPendingNotice(const std::string &opponentId)
{
    if (m_events == nullptr || m_systems == nullptr)
        return;
    constexpr float kWidth = 290.0f;
    constexpr float kHeight = 60.0f;
    constexpr float kInset = 10.0f;
    constexpr float kIconWidth = 50.0f;
    constexpr float kLineHeight = 20.0f;
    constexpr std::uint32_t kMostLines = 3;
    constexpr float kShownSeconds = 10.0f;
    // Only a cached record is read: the lookup of another would start a fetch.
    const std::string known =
        m_playerStats.Has(opponentId) ? m_playerStats.Get(opponentId, SPlayerStatsAccess()).stats.Name : std::string();
    // The cached name passes through the same filter as a name sent by a client, so the notice has
    // the same length limit and fallback as the question.
    const std::string name = known.empty() ? std::string("Player") : SafeOpponentName(known);
    CLoc *loc = m_systems->m_pLoc;
    const std::string text =
        loc != nullptr ? loc->FormatChecked("LOC_ID_234", loc->GetText(kReadyText), {name}) : name;
    auto *words = new CTextObject(NHudText::Font(m_systems->m_pFontManager, "verodizu_20_black_stroke"), text);
    words->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    // The text gets what the icon and the insets leave: 290 - 50 - 2 * 10 = 220 units. Wrapping
    // must be set before the lines are counted, because the panel height depends on the wrapped
    // count.
    words->SetWrapWidth(true, kWidth - kIconWidth - 2.0f * kInset);
    // More than three lines make the panel grow with the text.
    const std::uint32_t lines = words->GetLineCount();
    // Up to three lines fit the base height of 60; five lines give 60 + 2 * 20 = 100. Comparing
    // first also keeps the unsigned subtraction from wrapping below zero.
    const float height = lines > kMostLines ? kHeight + static_cast<float>(lines - kMostLines) * kLineHeight : kHeight;
    auto *panel = new CBasePositionableObject();
    CTextureManager *textures = m_systems->m_pTextureManager;
    // The frames are added before the icon and the words, and each picture is optional: if one
    // cannot be made, the panel is shown without it.
    if (CNineSlice *frame = CreateCornerFrame(textures, "shared_sheet", "notes_", 0.0f, 0.0f, kWidth, height))
        panel->AddChild(frame);
    if (CNineSlice *inset = CreateNineSliceFrame(textures, "shared_sheet", "recess_light_blue", 0.0f, 0.0f,
                                                 kWidth - kInset, height - kInset))
        panel->AddChild(inset);
    if (SSpriteInfo *icon = textures != nullptr ? textures->GetSpriteInfoPtr("shared_sheet", "tournament_icon") : nullptr)
    {
        auto *sprite = new CSprite(icon);
        // Positions count from the panel's centre. The icon's centre lies at -145 + 10 + 25 =
        // -110, and the left-aligned words start at -145 + 10 + 50 = -85, so their 220 units end
        // at 135, one inset before the right edge.
        sprite->SetPosition(-kWidth / 2.0f + kInset + kIconWidth / 2.0f, 0.0f);
        panel->AddChild(sprite);
    }
    words->SetPosition(-kWidth / 2.0f + kInset + kIconWidth, 0.0f);
    panel->AddChild(words);
    m_events->SendEvent(new CQueueNotificationEvent(kShownSeconds, panel));
}

// Walks the name one UTF-8 character at a time and copies whole characters only. Malformed input
// ends the walk and keeps what was read before it, whereas a control character is skipped and the
// walk goes on.
std::string CTournamentMatchEvents::SafeOpponentName(const std::string &name)
{
    std::string kept;
    for (std::size_t at = 0; at < name.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(name[at]);
        // The high bits of the first byte give the character's length: 0xC3 shifted right by 5 is
        // 0x6, so two bytes. A continuation byte such as 0x80 matches no pattern and gives 0,
        // which ends the walk.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // The bounds test must precede the loop below, which reads the following bytes; a
        // character cut off at the end of the name is dropped here.
        if (length == 0 || at + length > name.size())
            break;
        bool whole = true;
        // Each following byte must have the form 10xxxxxx, which the mask 0xC0 reduces to 0x80.
        for (std::size_t k = 1; k < length; ++k)
            whole = whole && (static_cast<unsigned char>(name[at + k]) & 0xC0) == 0x80;
        if (!whole)
            break;
        if (length == 1 && (lead < 0x20 || lead == 0x7F))
        {
            ++at;
            continue;
        }
        // Tested for the whole character, so none is split: with 31 bytes kept, a two-byte
        // character would make 33 and ends the name at 31. Dropped control characters do not count
        // towards the limit.
        if (kept.size() + length > kMaxOpponentName)
            break;
        kept.append(name, at, length);
        at += length;
    }
    return kept.empty() ? std::string("Player") : kept;
}

CMatchmakingBlueprint CTournamentMatchEvents::MatchBlueprint(CMatchmakingBlueprint localPlayer,
                                                             const Tournament::STournamentData &tournament,
                                                             const Tournament::SBracketPosition &position, bool host,
                                                             CRoomDataList *rooms)
{
    CMatchmakingBlueprint blueprint = std::move(localPlayer);
    // The room is looked up under the shared name, so its checksum and icon are those of the mode
    // room copied in by the last SetupTournamentRoom. If it is not listed, the blueprint gets
    // zeros and an empty icon but still carries the room name.
    const RoomInfo *room = rooms != nullptr ? rooms->FindRoom(kTournamentRoom) : nullptr;
    blueprint.roomCRC = room != nullptr ? room->roomCRC : 0;
    blueprint.roomIndex = room != nullptr ? room->listPosition : 0;
    blueprint.roomName = kTournamentRoom;
    blueprint.roomIcon = room != nullptr ? room->icon : std::string();
    blueprint.gameMode = static_cast<std::int32_t>(tournament.rules.gameMode);
    // Not a private match: a tournament room announces its id on the tournament's channel for the second
    // player, which a private room never does.
    blueprint.isPrivate = false;
    blueprint.isPrivateMatchCreator = host;
    blueprint.isRematch = false;
    // Cleared first because the local player's blueprint may bring a map along. With three maps,
    // rounds 0 to 2 each select one; round 3 or a negative round leaves the map empty.
    blueprint.map.clear();
    if (position.round >= 0 && static_cast<std::size_t>(position.round) < tournament.rules.maps.size())
        blueprint.map = tournament.rules.maps[static_cast<std::size_t>(position.round)];
    blueprint.tournament = tournament;
    blueprint.tournamentPosition = position;
    blueprint.tournamentOpenInfo = tournament.open;
    return blueprint;
}

bool CTournamentMatchEvents::SetupTournamentRoom(const Tournament::STournamentData &tournament,
                                                 CGameSystemPointers *systems)
{
    return systems != nullptr &&
           SetupTournamentRoom(tournament, systems->m_pRoomList, systems->m_pTournamentSeasonData);
}

bool CTournamentMatchEvents::SetupTournamentRoom(const Tournament::STournamentData &tournament, CRoomDataList *rooms,
                                                 const TournamentSeason::CTournamentSeasonData *seasons)
{
    if (rooms == nullptr)
        return false;
    // The starting value serves mode 0 and also modes without a case of their own, which are
    // logged first.
    std::string modeRoom = "Assault_Tournament";
    switch (tournament.rules.gameMode)
    {
    case 0:
        break;
    case 1:
        modeRoom = "Defense_Tournament";
        break;
    case 3:
        modeRoom = "CardBattle_Tournament";
        break;
    default:
        QX_PRINT("Invalid game mode selected");
        break;
    }
    const RoomInfo *source = rooms->FindRoom(modeRoom);
    RoomInfo *current = rooms->FindRoom(kTournamentRoom);
    // Both rooms are checked before the first write, so a false result means the tournament room
    // is as it was.
    if (source == nullptr || current == nullptr)
        return false;
    if (source != current)
    {
        // The assignment overwrites the whole entry, so name and list position are saved and put
        // back. Later lookups find the room by that name, and the position serves as the room
        // index in lobby data and blueprints.
        const std::string name = current->name;
        const std::uint32_t place = current->listPosition;
        *current = *source;
        current->name = name;
        current->listPosition = place;
    }
    // The copy has just brought in the mode room's rule set, so a tournament without its own gets
    // that one and not the rule set of an earlier tournament.
    if (!tournament.rules.ruleSet.empty())
        current->ruleSet = tournament.rules.ruleSet;
    if (!tournament.open.seasonId.empty())
    {
        // The search runs through the full list, so of several seasons with the same id the last
        // one counts.
        const TournamentSeason::SSeason *season = nullptr;
        if (seasons != nullptr)
            for (const TournamentSeason::SSeason &entry : seasons->GetSeasons())
                if (entry.id == tournament.open.seasonId)
                    season = &entry;
        // An unknown or invalid season is only logged: the room keeps the picture copied from the
        // mode room and the setup still succeeds.
        if (season != nullptr && season->IsValid())
            current->imageIndex = season->hud_image_index;
        else
            QX_PRINT("Setting up room for tournament with invalid season? season id: %s",
                     tournament.open.seasonId.c_str());
    }
    return true;
}
