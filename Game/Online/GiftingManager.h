#pragma once

#include "Game/Match/Managers/GiftData.h"
#include "Networking/QXAPI/Impl/QXMessagesPubSub.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CGameSystemPointers;
struct GameTime;
struct QXError;

// Fetches the gifts of the player's inbox channel and appends one pending gift per reward to the profile's gift
// queue; it grants nothing. Each gift is queued exactly once: a message is taken only when it was created after
// the profile's "inbox" stamp, and the stamp and the queue change together and are saved in one profile save.
// One read at a time. Main thread only.
class CGiftingManager
{
public:
    static constexpr const char *kInboxChannel = "inbox";
    static constexpr std::int64_t kDefaultPollSeconds = 300;
    static constexpr std::uint64_t kGiftMessageType = 2;

    // Server milliseconds.
    using tServerClock = std::function<std::uint64_t()>;
    // Sends one read of a channel of the signed-in user; the callback is called once, on the main thread.
    using tChannelReader =
        std::function<void(const QXMessagePubsubRead &, std::function<void(const QXError *, QXResponsePubsubUserRead)>)>;

    CGiftingManager();
    virtual ~CGiftingManager();
    CGiftingManager(const CGiftingManager &) = delete;
    CGiftingManager &operator=(const CGiftingManager &) = delete;

    // Called by the main menu once per frame; time.wallClock is the frame's wall-clock time in whole seconds.
    void Update(const GameTime &time);
    // Called when a login opened the session: the inbox gets its first stamp if it has none.
    void EnsureInboxStamp();
    void ReadFinishedGiftChannel(const QXError *error, QXResponsePubsubUserRead response);
    // Appends one pending gift per reward of the message; saving is left to the caller. Rewards that cannot be
    // read are reported and skipped alone.
    void HandleGift(const QXResponsePubSubUserReadMessageType2 &message, std::uint64_t createdAt);
    // The pending gifts of one message, one per reward that reads and is not empty.
    static std::vector<SGiftData> ReadGifts(const QXResponsePubSubUserReadMessageType2 &message,
                                            std::uint64_t createdAt);

    // From the server settings' "SKU_polling" "gifting_poll_time".
    void SetPollInterval(std::int64_t seconds) { m_pollInterval = seconds; }
    std::int64_t GetPollInterval() const { return m_pollInterval; }
    bool IsReadInFlight() const { return m_readInFlight; }
    // Empty: the web-API manager's server time.
    void SetServerClock(tServerClock clock) { m_serverClock = std::move(clock); }
    // Empty: the web-API manager's pub/sub module.
    void SetChannelReader(tChannelReader reader) { m_reader = std::move(reader); }

    CGameSystemPointers *m_pSystemPointers = nullptr;

private:
    std::uint64_t ServerTimeMS() const;
    // The inbox stamp, given the server time first when it has none. True when it was given one.
    bool EnsureStamp(std::uint64_t &stamp);
    void SaveProfile();

    std::int64_t m_lastPoll = 0;
    bool m_readInFlight = false;
    std::int64_t m_pollInterval = kDefaultPollSeconds;
    tServerClock m_serverClock;
    tChannelReader m_reader;
    // A read's callback may come after the manager is gone: it holds a weak reference to this.
    std::shared_ptr<CGiftingManager *> m_alive;
};
