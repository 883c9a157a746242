#pragma once

#include "Events/EventManager.h"
#include "Game/Social/Guilds/ChatMessage.h"
#include "Networking/QXAPI/Modules/QXChatClient.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CProfanityFilterConfig;

// Sent at once by the first working update after CChatSystemBecameUnavailable.
class CChatSystemBecameAvailable : public IEvent
{
};

// Sent at once by the first failing update; none is sent before a failure.
class CChatSystemBecameUnavailable : public IEvent
{
};

// The clan chat state: owns the chat client of the clan's channel, turns what it receives into CChatMessages,
// keeps the clan's history, censors and sends outgoing messages and tells when the service stops or starts
// working.
//
// Received name, text and rank are what the sender wrote and censored only on the sender's side, so they are
// censored again here and the text is capped; screens show them as text, never as a format.
class CChatSystemManager
{
public:
    // Oldest messages are dropped past this many distinct messages: one the service hands over again (same time,
    // sender and id) is not counted twice.
    static constexpr std::size_t kMaxHistory = 500;
    static constexpr std::size_t kMaxTextBytes = 2048;
    static constexpr std::size_t kMaxNameBytes = 64;

    explicit CChatSystemManager(CEventManager *eventManager);
    virtual ~CChatSystemManager();
    CChatSystemManager(const CChatSystemManager &) = delete;
    CChatSystemManager &operator=(const CChatSystemManager &) = delete;

    // A client let go with messages still on their way is updated for at most this long (frame time) so that
    // they arrive: a leave's announcement is sent just before the client is let go.
    static constexpr float kRetireSeconds = 10.0f;

    // Connects to the clan's channel (clanID + ":main") as that user, letting the old client go and dropping the
    // history; sends "chatSystemReloaded".
    void Reload(const std::string &clanID, const std::string &uniqueUserID);
    // Lets the client go (it finishes its sends first, see kRetireSeconds), and drops the filter when it is the
    // manager's own.
    void Shutdown();
    // Null is ignored. Shared: a filter replaced elsewhere stays valid here.
    void SetProfanityFilter(std::shared_ptr<CProfanityFilterConfig> filter);
    const std::shared_ptr<CProfanityFilterConfig> &GetProfanityFilter() const { return m_pProfanityFilter; }
    // Once per frame: polls the client, sends the availability events and moves one received message into the
    // history.
    void Update(float frameTime);
    // False without a client (messageID untouched). Otherwise censors the message's name and text in place,
    // sends its JSON and puts the client's answer (the new id, "ERROR" or "EMPTY_MESSAGE") into messageID.
    bool SendMessage(std::string &messageID, CChatMessage &message);
    bool IsAvailable() const;
    // Messages sent that the service has not taken yet, by the client or one let go.
    bool HasUnfinishedSends() const;
    // Appends, oldest first, the history messages after position and returns the position to pass next time
    // (position itself when there is none). Positions are opaque: pass 0 first, then only what this returned.
    // They grow in the order messages enter the history, whatever times the service gave them, and stay valid
    // across reloads.
    std::uint64_t GetMessagesSince(std::vector<CChatMessage> &messages, std::uint64_t position) const;

    // The connected channel; empty without a client.
    const std::string &GetChannel() const { return m_channel; }
    std::size_t GetHistorySize() const { return m_history.size(); }
    // Clients let go that still finish their sends.
    std::size_t GetRetiringCount() const { return m_retiring.size(); }
    // What clients made by the next Reload are given (tests put a clock there).
    void SetClientSeams(QXChat::SChatClientSeams seams) { m_clientSeams = std::move(seams); }

private:
    struct SEntry
    {
        std::uint64_t position;
        CChatMessage message;
        // What tells a message from another: the service's time, the sender and the sender's id.
        std::string key;
    };
    struct SPending
    {
        CChatMessage message;
        std::string key;
    };

    struct SRetiring
    {
        std::unique_ptr<QXChat::CChatClient> client;
        float left = kRetireSeconds;
    };
    // The current client leaves; kept while it still has sends to finish.
    void RetireClient();
    void UpdateRetiring(float frameTime);
    // A service message as a CChatMessage, censored and capped; false (logged) for unusable ids.
    bool Receive(const QXChat::SChatMessage &received, CChatMessage &out) const;
    void Censor(std::string &text) const;

    CEventManager *m_pEventManager;
    std::shared_ptr<CProfanityFilterConfig> m_pProfanityFilter;
    std::unique_ptr<QXChat::CChatClient> m_pChatClient;
    std::vector<SRetiring> m_retiring;
    bool m_bUnavailableReported = false;
    std::deque<SEntry> m_history;
    std::list<SPending> m_pending;
    // The keys of the messages in the history and the pending list.
    std::set<std::string> m_known;
    bool m_bOwnsFilter = true;
    std::uint64_t m_uLastPosition = 0;
    // The history's first drop since the reload was logged.
    bool m_bCapLogged = false;
    std::string m_channel;
    QXChat::SChatClientSeams m_clientSeams;
};
