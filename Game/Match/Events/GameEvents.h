#pragma once

#include "Events/EventManager.h"
#include "Events/FrameworkAnalyticsEvent.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// Brings the currency overlay into view (true) or moves it out; the offsets are shown on top of the counted
// medallions and energy until a later request changes them.
class CShowPlayerStatsOverlay : public IEvent
{
public:
    explicit CShowPlayerStatsOverlay(bool show, std::uint32_t medallionsOffset = 0, std::uint32_t energyOffset = 0)
        : bShow(show), uMedallionsOffset(medallionsOffset), uEnergyOffset(energyOffset)
    {
    }
    bool bShow;
    std::uint32_t uMedallionsOffset;
    std::uint32_t uEnergyOffset;
};

// Show the currency overlay's buy shortcuts again.
class CShowBuyInGameCurrencyButtonsEvent : public IEvent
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

// A rewarded ad that was asked for will not be shown.
class CAdWillNotShow : public IEvent
{
};

// A rewarded ad that was shown has closed (its reward, if any, arrives as CAdRewardEvent, before or after).
class CAdEndedEvent : public IEvent
{
};

// The player accepted the reward popup shown after a rewarded ad.
class CAdRewardPopupAcceptedEvent : public IEvent
{
};

// A shared replay asks for the clan chat; the screen that opened the share leaves for it. Stays queued until a
// screen that can open the chat observes it.
class COpenClanChatEvent : public IEvent
{
public:
    bool RequiresObserver() const override { return true; }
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

// The player's new-item marks changed (some were seen and cleared); menus refresh their new-items badges.
class CNewItemsNotificationUpdated : public IEvent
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

// The last power-XP bonus multiplier has been used up. Queued after a match; stays queued until the menu observes it.
class PowerXpMultsAllConsumedEvent : public IEvent
{
public:
    bool RequiresObserver() const override { return true; }
};

class CDeckPurchased : public IEvent
{
};

// Medallions unlocked a battle card's tower tiers; queued after the profile was saved.
class CTowerCardUnlockedEvent : public IEvent
{
public:
    explicit CTowerCardUnlockedEvent(std::uint64_t towerType) : m_towerType(towerType) {}
    std::uint64_t m_towerType;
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

// Asks the match HUD to leave for a screen (empty: the main menu) once the player agrees to surrender.
class CMoveToMainMenuEvent : public IEvent
{
public:
    explicit CMoveToMainMenuEvent(std::string destination = std::string()) : m_destination(std::move(destination)) {}
    std::string m_destination;
};

// Base of the match's popup events; the kind orders the match screen's popup queue, smallest first.
class CPopupEvent : public IEvent
{
public:
    explicit CPopupEvent(std::int32_t popupKind) : m_popupKind(popupKind) {}
    std::int32_t m_popupKind;
};

// The rule set's information, shown once when the match becomes active.
class CRuleInfoDisplayEvent : public CPopupEvent
{
public:
    static constexpr std::int32_t kPopupKind = 0;
    CRuleInfoDisplayEvent(std::string text, bool flag) : CPopupEvent(kPopupKind), m_text(std::move(text)), m_flag(flag)
    {
    }
    std::string m_text;
    bool m_flag;
};

// The opponent gave the match up, with the reason it sent (2 or 4).
class COpponentSurrenderedEvent : public CPopupEvent
{
public:
    static constexpr std::int32_t kPopupKind = 4;
    explicit COpponentSurrenderedEvent(std::int32_t reason = 2) : CPopupEvent(kPopupKind), m_reason(reason) {}
    std::int32_t m_reason;
};

// Watching: a side's player lost the connection, or is back.
class CPlayerDisconnectedEvent : public IEvent
{
public:
    explicit CPlayerDisconnectedEvent(std::int32_t side) : m_side(side) {}
    std::int32_t m_side;
};

class CPlayerReconnectedEvent : public IEvent
{
public:
    explicit CPlayerReconnectedEvent(std::int32_t side) : m_side(side) {}
    std::int32_t m_side;
};

// Watching: the seconds before play resumes, owned by the match screen; valid only while delivered.
class CShowCountdownEvent : public IEvent
{
public:
    explicit CShowCountdownEvent(const float *countdown) : m_countdown(countdown) {}
    const float *m_countdown;
};

// A tip to show: the candidate tips (bit i = tip i of the hints data), the seconds at which the text's next
// lines show, and what is told each of them as its line shows (may be empty).
class CTipPopupEvent : public CPopupEvent
{
public:
    static constexpr std::int32_t kPopupKind = 10;
    CTipPopupEvent(std::uint32_t tipMask, std::vector<float> revealTimes, std::function<void(float)> callback)
        : CPopupEvent(kPopupKind), m_tipMask(tipMask), m_revealTimes(std::move(revealTimes)),
          m_callback(std::move(callback))
    {
    }
    std::uint32_t m_tipMask;
    std::vector<float> m_revealTimes;
    std::function<void(float)> m_callback;
};

// Hands a pop-up to the match screen's queue, which takes it (deleted here when no queue took it).
class CQueueGamePopup : public IEvent
{
public:
    explicit CQueueGamePopup(CPopupEvent *popup) : m_popup(popup) {}
    ~CQueueGamePopup() override { delete m_popup; }
    CQueueGamePopup(const CQueueGamePopup &) = delete;
    CQueueGamePopup &operator=(const CQueueGamePopup &) = delete;
    // Gives the pop-up away; null once taken.
    CPopupEvent *Take()
    {
        CPopupEvent *popup = m_popup;
        m_popup = nullptr;
        return popup;
    }

private:
    CPopupEvent *m_popup;
};

// A side's tower boost or Zorb boost was played (on the side's event manager).
class CTowerBoostFiredEvent : public IEvent
{
public:
    explicit CTowerBoostFiredEvent(std::int32_t side) : m_side(side) {}
    std::int32_t m_side;
};

class CZorbBoostFiredEvent : public IEvent
{
public:
    explicit CZorbBoostFiredEvent(std::int32_t side) : m_side(side) {}
    std::int32_t m_side;
};

// The debug menu changes to the page its seven on/off flags name, one byte each, the first flag in the lowest
// byte: flags 1-4 in the first word (0x1000001: the menu's), flags 5-7 in the second.
class CChangeDebugMenu : public IEvent
{
public:
    static constexpr std::uint32_t kMenuFlags = 0x1000001u;
    static constexpr std::size_t kFlagCount = 7;

    explicit CChangeDebugMenu(std::uint32_t flags, std::uint32_t moreFlags = 0) : m_flags(flags), m_moreFlags(moreFlags)
    {
    }
    explicit CChangeDebugMenu(const std::array<bool, kFlagCount> &flags)
        : m_flags(PackFlags(flags, 0)), m_moreFlags(PackFlags(flags, 4))
    {
    }
    // The flag at index 0-6; false past the last.
    bool GetFlag(std::size_t index) const
    {
        if (index >= kFlagCount)
            return false;
        const std::uint32_t word = index < 4 ? m_flags : m_moreFlags;
        return ((word >> (8u * (index % 4))) & 0xFFu) != 0;
    }

    std::uint32_t m_flags;
    std::uint32_t m_moreFlags;

private:
    static std::uint32_t PackFlags(const std::array<bool, kFlagCount> &flags, std::size_t first)
    {
        std::uint32_t word = 0;
        for (std::size_t i = first; i < kFlagCount && i < first + 4; ++i)
            if (flags[i])
                word |= 1u << (8u * (i - first));
        return word;
    }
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

// A player of the match lost the connection. Open confirmations close on it without an answer.
class CDisconnectGameEvent : public CPopupEvent
{
public:
    static constexpr std::int32_t kPopupKind = 3;
    enum eDisconnectedPlayer : std::int32_t
    {
        eDisconnectedPlayer_Local = 0,
        eDisconnectedPlayer_Opponent = 1,
    };

    explicit CDisconnectGameEvent(eDisconnectedPlayer player) : CPopupEvent(kPopupKind), m_player(player) {}
    eDisconnectedPlayer m_player;
};

// The local player won the match.
class CWonGameEvent : public CPopupEvent
{
public:
    static constexpr std::int32_t kPopupKind = 5;
    CWonGameEvent(std::int32_t popupKind, std::uint32_t medallions, std::uint64_t battlePoints, std::uint32_t reason)
        : CPopupEvent(popupKind), m_medallions(medallions), m_battlePoints(battlePoints), m_reason(reason)
    {
    }
    std::uint32_t m_medallions;
    std::uint64_t m_battlePoints;
    std::uint32_t m_reason;
};

// An achievement completed by the match, queued after its result. Carries both forms of the record: the name
// with its value, and the progress (100 when complete) with its count (the value).
class CAchievementUnlockedEvent : public CPopupEvent
{
public:
    static constexpr std::int32_t kPopupKind = 2;
    CAchievementUnlockedEvent(std::string name, std::int32_t value)
        : CPopupEvent(kPopupKind), m_name(std::move(name)), m_value(value), m_progress(100.0f), m_count(value)
    {
    }
    std::string m_name;
    std::int32_t m_value;
    float m_progress;
    std::int32_t m_count;
};

// The round limit's countdown ("5" ... "1") or its tie ("TIE!\nSUDDEN DEATH"), for the HUD to show.
class CSuddenDeathEvent : public IEvent
{
public:
    explicit CSuddenDeathEvent(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

// A watched match stops: the winner (-1: none), both sides' round-limit lives, why (0: the spectator left; else the
// match ended and the spectator stays), and the screen to go to.
class CStopSpectatingEvent : public IEvent
{
public:
    CStopSpectatingEvent(std::uint32_t reason, std::string screen) : m_reason(reason), m_screen(std::move(screen)) {}
    std::int32_t m_winner = -1;
    std::int32_t m_roundLimitLives[2] = {-1, -1};
    std::uint32_t m_reason;
    std::string m_screen;
};

// The spectator's playback speed for a watched match.
class CChangeSimulationSpeedEvent : public IEvent
{
public:
    explicit CChangeSimulationSpeedEvent(float speed) : m_speed(speed) {}
    float m_speed;
};

// A watched match fell far behind its streams and plays fast until it has caught up.
class CSpectatorCatchingUpEvent : public IEvent
{
public:
    explicit CSpectatorCatchingUpEvent(bool catchingUp) : m_catchingUp(catchingUp) {}
    bool m_catchingUp;
};

class CSpectatorCaughtUpEvent : public IEvent
{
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

// The system's answer to the tracking-permission request.
class CAdTrackingRequestComplete : public IEvent
{
public:
    explicit CAdTrackingRequestComplete(bool authorized) : m_authorized(authorized) {}
    bool m_authorized;
};
