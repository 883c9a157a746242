/*
 * Asks the server about one user at intervals and turns the answers into a word or a light. Update
 * runs the countdown and sends a check; the answer returns as an event through the event manager,
 * where HandleEvent filters it by user id and stores it. Only a changed state reaches
 * OnStatusChanged, so a form has to show its starting state itself and call Update from its own
 * Process.
 */
#include "Game/UI/Widgets/PlayerOnlineStatus.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"
#include "Networking/QXAPI/QXError.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
constexpr const char *kMenuStatePrefix = "menu";

const CZorbsXR9Game *OnlineStatusGame(const CGameSystemPointers *pointers)
{
    // Gives null for a null app as well as for an app of another class; callers then work without
    // the game's settings.
    return pointers != nullptr ? dynamic_cast<const CZorbsXR9Game *>(pointers->m_pApp) : nullptr;
}

std::string OnlineCheckErrorText(const QXError &error)
{
    // A longer text is cut at 1023 characters and still ends in a terminator.
    char text[1024];
    std::snprintf(text, sizeof(text), "Code: %d\nType: %s\nReason: %s\nFix: %s", error.code, error.type.c_str(),
                  error.reason.c_str(), error.fix.c_str());
    return text;
}
} // namespace

CPlayerOnlineStatus::CPlayerOnlineStatus(std::string userId, CGameSystemPointers *pointers)
    : m_pointers(pointers), m_userId(std::move(userId))
{
    if (m_pointers != nullptr)
        Subscribe(m_pointers->m_pEventManager);
}

CPlayerOnlineStatus::~CPlayerOnlineStatus()
{
    Subscribe(nullptr);
}

float CPlayerOnlineStatus::GetPollInterval() const
{
    const CZorbsXR9Game *game = OnlineStatusGame(m_pointers);
    const std::int32_t refresh = game != nullptr ? game->GetFriendListRefresh() : 0;
    // A setting of 10 gives 10 seconds; 0, a negative value or no game gives 30.
    if (refresh <= 0)
        return kDefaultPollSeconds;
    return std::max(static_cast<float>(refresh), kMinimumPollSeconds);
}

void CPlayerOnlineStatus::Update(const float &dt)
{
    if (m_userId.empty())
        return;
    // The timer starts at 0, so the first call polls. It is rearmed even when the request is then
    // refused, so a check setting switched on later takes effect at the next interval, not at
    // once.
    if (m_pollTimer <= 0.0f)
    {
        m_pollTimer = GetPollInterval();
        RequestOnlineCheck();
    }
    else
        m_pollTimer -= dt;
}

void CPlayerOnlineStatus::RequestOnlineCheck()
{
    const CZorbsXR9Game *game = OnlineStatusGame(m_pointers);
    if (game == nullptr || !game->GetCheckFriendOnline() || m_userId.empty() || m_pointers->m_pEventManager == nullptr)
        return;
    if (!m_userModule)
        m_userModule = std::make_unique<QXModuleUser>();
    QXMessageUserOnlineCheck request;
    request.qxapiID = m_userId;
    // The callback holds the manager and a copy of the id instead of this object, so it touches no
    // member. The manager has to live until the answer arrives.
    CEventManager *manager = m_pointers->m_pEventManager;
    m_userModule->CheckOnline(request, [manager, userId = m_userId](const QXError *error,
                                                                    const QXResponseUserOnlineCheck &response) {
        manager->SendEvent(new CFriendOnlineCheckCompleted(error == nullptr,
                                                           error != nullptr ? OnlineCheckErrorText(*error) : "",
                                                           userId, response.online.gamestate,
                                                           response.online.hasSession));
    });
}

void CPlayerOnlineStatus::HandleEvent(CFriendOnlineCheckCompleted *event, bool &)
{
    // A failed check keeps the last known state. Objects watching the same user also take in each
    // other's answers.
    if (!event->m_success || event->m_userId != m_userId)
        return;
    // Searching backwards from position 0 matches only at the start: "menu_shop" is no battle,
    // while "game" or an empty state counts as one. An offline user still reads as offline, since
    // the word and colour test that first.
    const bool inBattle = event->m_gameState.rfind(kMenuStatePrefix, 0) != 0;
    if (event->m_online == m_online && inBattle == m_inBattle)
        return;
    m_online = event->m_online;
    m_inBattle = inBattle;
    OnStatusChanged();
}

const char *CPlayerOnlineStatus::GetStateWord(bool online, bool inBattle)
{
    if (!online)
        return "OFFLINE";
    return inBattle ? "IN BATTLE" : "ONLINE";
}

CRGBA CPlayerOnlineStatus::GetStateColour(bool online, bool inBattle)
{
    if (!online)
        return CRGBA(255, 0, 0, 255);
    return inBattle ? CRGBA(255, 190, 0, 255) : CRGBA(137, 233, 12, 255);
}

CPlayerOnlineStatusText::CPlayerOnlineStatusText(const boost::shared_ptr<CFont> &font, std::string userId,
                                                 CGameSystemPointers *pointers)
    : CTextObject(font, GetStateWord(false, false)), CPlayerOnlineStatus(std::move(userId), pointers)
{
    // Matches the offline defaults of the base, because a first answer of "offline, in menu" must
    // not be needed to set the colour.
    SetColour(GetStateColour(false, false));
}

void CPlayerOnlineStatusText::Process(const float &dt)
{
    CTextObject::Process(dt);
    Update(dt);
}

void CPlayerOnlineStatusText::OnStatusChanged()
{
    SetText(GetStateWord(IsOnline(), IsInBattle()));
    SetColour(GetStateColour(IsOnline(), IsInBattle()));
}

CPlayerOnlineStatusDot::CPlayerOnlineStatusDot(SSpriteInfo *online, SSpriteInfo *inBattle, SSpriteInfo *offline,
                                               std::string userId, CGameSystemPointers *pointers)
    : CSprite(offline), CPlayerOnlineStatus(std::move(userId), pointers), m_onlineSprite(online),
      m_inBattleSprite(inBattle), m_offlineSprite(offline)
{
    SetColour(CRGBA(255, 255, 255, 255), kAllCorners);
}

void CPlayerOnlineStatusDot::Process(const float &dt)
{
    CSprite::Process(dt);
    Update(dt);
}

void CPlayerOnlineStatusDot::OnStatusChanged()
{
    SSpriteInfo *sprite = !IsOnline() ? m_offlineSprite : IsInBattle() ? m_inBattleSprite : m_onlineSprite;
    if (sprite != nullptr)
        SetSpriteInfo(sprite, false);
    else
        SetColour(GetStateColour(IsOnline(), IsInBattle()), kAllCorners);
}
