#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/MathematicTypes/RGBA.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class CFont;
class CGameSystemPointers;
class QXModuleUser;
struct SSpriteInfo;

// The answer to one online check of a user, sent to every status object on the event manager.
class CFriendOnlineCheckCompleted : public IEvent
{
public:
    CFriendOnlineCheckCompleted(bool success, std::string errorText, std::string userId, std::string gameState,
                                bool online)
        : m_success(success), m_errorText(std::move(errorText)), m_userId(std::move(userId)),
          m_gameState(std::move(gameState)), m_online(online)
    {
    }

    bool m_success = false;
    std::string m_errorText;
    std::string m_userId;
    std::string m_gameState;
    bool m_online = false;
};

// Polls whether one user is online, and whether in a battle, and keeps the last answer. The forms that show it
// override OnStatusChanged. Polls only while the game's "check_friend_online" is on, every
// "friend_list_refresh" seconds; when that is missing or 0 every kDefaultPollSeconds, and never more often
// than every kMinimumPollSeconds. Main thread only.
class CPlayerOnlineStatus : public CObserver<CFriendOnlineCheckCompleted>
{
public:
    static constexpr float kDefaultPollSeconds = 30.0f;
    static constexpr float kMinimumPollSeconds = 1.0f;

    CPlayerOnlineStatus(std::string userId, CGameSystemPointers *pointers);
    ~CPlayerOnlineStatus() override;
    CPlayerOnlineStatus(const CPlayerOnlineStatus &) = delete;
    CPlayerOnlineStatus &operator=(const CPlayerOnlineStatus &) = delete;

    // The polling step; the first poll is made on the first call.
    void Update(const float &dt);
    // One poll, answered on the event manager; nothing while polling is off or the user id is empty.
    void RequestOnlineCheck();

    bool IsOnline() const { return m_online; }
    bool IsInBattle() const { return m_inBattle; }
    const std::string &GetUserId() const { return m_userId; }
    // The seconds between polls the settings give now.
    float GetPollInterval() const;

    // The word and colour of the state.
    static const char *GetStateWord(bool online, bool inBattle);
    static CRGBA GetStateColour(bool online, bool inBattle);

protected:
    virtual void OnStatusChanged() = 0;

    CGameSystemPointers *m_pointers = nullptr;

private:
    void HandleEvent(CFriendOnlineCheckCompleted *event, bool &stop) override;

    std::string m_userId;
    bool m_online = false;
    bool m_inBattle = false;
    float m_pollTimer = 0.0f;
    // Its requests end with it, so no answer outlives this object.
    std::unique_ptr<QXModuleUser> m_userModule;
};

// The status as a word: "OFFLINE", "IN BATTLE" or "ONLINE", in the state's colour.
class CPlayerOnlineStatusText : public CTextObject, public CPlayerOnlineStatus
{
public:
    CPlayerOnlineStatusText(const boost::shared_ptr<CFont> &font, std::string userId, CGameSystemPointers *pointers);

    void Process(const float &dt) override;

protected:
    void OnStatusChanged() override;
};

// The status as a light: the state's sprite, or the current sprite tinted with the state's colour when the
// state has none.
class CPlayerOnlineStatusDot : public CSprite, public CPlayerOnlineStatus
{
public:
    CPlayerOnlineStatusDot(SSpriteInfo *online, SSpriteInfo *inBattle, SSpriteInfo *offline, std::string userId,
                           CGameSystemPointers *pointers);

    void Process(const float &dt) override;

protected:
    void OnStatusChanged() override;

private:
    SSpriteInfo *m_onlineSprite = nullptr;
    SSpriteInfo *m_inBattleSprite = nullptr;
    SSpriteInfo *m_offlineSprite = nullptr;
};
