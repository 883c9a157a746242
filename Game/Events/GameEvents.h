#pragma once

#include "Events/EventManager.h"
#include "Events/FrameworkAnalyticsEvent.h"

#include <cstdint>
#include <string>
#include <utility>

class CBasePositionableObject;
struct QXError;

// Events of the game application layer. The sender allocates them; the event manager deletes them after
// delivery. Only CWatchMatchEvent waits for an observer; the others are dropped when nobody observes them.

// The screen size changed; menus lay themselves out again.
class ScreenResizedEvent : public IEvent
{
};

// A server-settings section was read again.
class CSKUFieldUpdatedEvent : public IEvent
{
public:
    explicit CSKUFieldUpdatedEvent(std::string sectionName) : m_sectionName(std::move(sectionName)) {}
    std::string m_sectionName;
};

// A server-settings pass ended; false when its game-content part waits until the player is free.
class CSKUSettingsProcessed : public IEvent
{
public:
    explicit CSKUSettingsProcessed(bool gameContentApplied) : m_gameContentApplied(gameContentApplied) {}
    bool m_gameContentApplied;
};

class CRefreshDebugMenu : public IEvent
{
};

class CEvent_ScreenChange : public IEvent
{
public:
    explicit CEvent_ScreenChange(std::string screenName) : m_screenName(std::move(screenName)) {}
    std::string m_screenName;
};

// A rewarded ad paid out.
class CAdRewardEvent : public IEvent
{
public:
    CAdRewardEvent(std::string rewardType, std::string placement, std::int32_t amount)
        : m_rewardType(std::move(rewardType)), m_placement(std::move(placement)), m_amount(amount)
    {
    }
    std::string m_rewardType;
    std::string m_placement;
    std::int32_t m_amount;
    std::int32_t m_reserved = 0;
};

// The answer to marking the player online; m_error is null on success and is not owned.
class CMarkOnlineCompleteEvent : public IEvent
{
public:
    CMarkOnlineCompleteEvent(const QXError *error, bool hasSession, std::string sessionID, std::int64_t expiresIn)
        : m_error(error), m_hasSession(hasSession), m_sessionID(std::move(sessionID)), m_expiresIn(expiresIn)
    {
    }
    const QXError *m_error;
    bool m_hasSession;
    std::string m_sessionID;
    std::int64_t m_expiresIn;
};

// One queued purchase was processed.
class CQueuedPurchasesUpdated : public IEvent
{
};

class CQueuedPurchasesCompleted : public IEvent
{
};

// The energy total after the change (not the change).
class CEnergyUpdated : public IEvent
{
public:
    explicit CEnergyUpdated(std::uint64_t energy) : m_energy(energy) {}
    std::uint64_t m_energy;
};

// The medallions total after the change (not the change).
class CMedallionsUpdated : public IEvent
{
public:
    explicit CMedallionsUpdated(std::uint64_t medallions) : m_medallions(medallions) {}
    std::uint64_t m_medallions;
};

class CWinsLossesUpdatedEvent : public IEvent
{
};

class CDeckPurchased : public IEvent
{
};

class CTowerFullUnlockedEvent : public IEvent
{
public:
    explicit CTowerFullUnlockedEvent(std::uint64_t towerType) : m_towerType(towerType) {}
    std::uint64_t m_towerType;
};

// A match to watch, by its upper-case id; stays queued until a screen that can show it observes it.
class CWatchMatchEvent : public IEvent
{
public:
    CWatchMatchEvent(std::string match, std::string source) : m_match(std::move(match)), m_source(std::move(source))
    {
    }
    bool RequiresObserver() const override;

    std::string m_match;
    // Where the request came from, for example "DeepLink".
    std::string m_source;
};

// Base of the match's popup events; the kind orders the match screen's popup queue, smallest first.
// Stand-in: the match screen that queues and shows them is not built yet.
class CPopupEvent : public IEvent
{
public:
    explicit CPopupEvent(std::int32_t popupKind) : m_popupKind(popupKind) {}
    std::int32_t m_popupKind;
};

// The local player lost the match.
class CLostGameEvent : public CPopupEvent
{
public:
    static constexpr std::int32_t kPopupKind = 6;

    CLostGameEvent(std::uint32_t reason, std::uint32_t medallions, std::uint64_t battleScore, std::string returnScreen,
                   bool confirmed)
        : CPopupEvent(kPopupKind), m_reason(reason), m_medallions(medallions), m_battleScore(battleScore),
          m_returnScreen(std::move(returnScreen)), m_confirmed(confirmed)
    {
    }

    // 0 out of lives, 1 out of towers, 2 surrendered, 3 disconnected, 5 round limit; the relay's defeat
    // reason 1 comes back as 4.
    std::uint32_t m_reason;
    std::uint32_t m_medallions;
    std::uint64_t m_battleScore;
    std::string m_returnScreen;
    // Set when the relay reported the loss; the side's own game sends it clear.
    bool m_confirmed;
};

// The player won the match.
class CWonGameEvent : public CPopupEvent
{
public:
    static constexpr std::int32_t kPopupKind = 5;

    explicit CWonGameEvent(std::uint32_t reason) : CPopupEvent(kPopupKind), m_reason(reason) {}

    // 0 opponent out of lives, 1 opponent disconnected, 2 opponent surrendered.
    std::uint32_t m_reason;
};

// The player's profile was loaded for the first time in this run.
class CInitialProfileLoadEvent : public IEvent
{
};

// A friend invited the player to a private match.
class CInviteToPrivateGameEvent : public IEvent
{
};

// A banner to show at the top of the screen for a while. Whoever takes the event takes the banner.
class CQueueNotificationEvent : public IEvent
{
public:
    CQueueNotificationEvent(float duration, CBasePositionableObject *banner) : m_duration(duration), m_banner(banner) {}
    float m_duration;
    CBasePositionableObject *m_banner;
};

// The consent dialog has finished.
class CConsentRequestComplete : public IEvent
{
};
