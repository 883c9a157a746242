/*
 * Runs the clan chat from repeated Update calls: Reload makes a client for one clan's channel, and
 * Update polls it, skips repeats and queues the rest. One queued message per Update then moves
 * into the history, which callers read by position through GetMessagesSince. The history, the
 * queue and the set of known keys must change together. A client replaced with sends under way
 * goes to a retiring list, which advances only while Update is called, after Shutdown too.
 */
#include "Game/Social/Guilds/ChatSystemManager.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr char kCensorMask = '*';
constexpr std::int32_t kNoClientState = -1;
constexpr std::int32_t kWorking = QXChat::CChatClient::eStatusOK;
constexpr std::size_t kMaxIDBytes = 64;

// Cut to at most limit bytes without splitting a UTF-8 sequence.
void CapUTF8(std::string &text, std::size_t limit)
{
    if (text.size() <= limit)
        return;
    std::size_t end = limit;
    // text[end] is the first byte to go; while it is a continuation byte, the cut lies inside a
    // character and moves back to its lead byte. With limit 4, "abc" plus a two-byte character (5
    // bytes in all) is cut to "abc".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

bool IsUsableID(const std::string &id)
{
    // The empty check is needed because IsIdCharacters accepts an empty text.
    return !id.empty() && id.size() <= kMaxIDBytes && NGuild::IsIdCharacters(id);
}
}

CChatSystemManager::CChatSystemManager(CEventManager *eventManager)
    : m_pEventManager(eventManager), m_pProfanityFilter(std::make_shared<CProfanityFilterConfig>())
{
}

CChatSystemManager::~CChatSystemManager()
{
    m_pChatClient.reset();
    m_pending.clear();
    m_history.clear();
    m_known.clear();
}

void CChatSystemManager::Reload(const std::string &clanID, const std::string &uniqueUserID)
{
    // Built before RetireClient, which lets the client go: afterwards oldState would always be
    // kNoClientState.
    AnalyticsEventBuilder reloaded("chatSystemReloaded");
    reloaded.AddAnalyticsString("clanId", clanID)
        .AddAnalyticsString("uniqueUserId", uniqueUserID)
        .AddAnalyticsInt("oldState", m_pChatClient ? m_pChatClient->GetStatus() : kNoClientState);
    QFAnalytics::Instance()->LogEvent(reloaded, true, 0, 2);
    RetireClient();
    m_bUnavailableReported = false;
    m_channel = clanID + ":main";
    m_pChatClient = std::make_unique<QXChat::CChatClient>(clanID, m_channel, uniqueUserID, m_clientSeams);
    // These three go together, but m_uLastPosition runs on: a reader up to date at position 40
    // gets the new channel's first message as 41, where a restart at 1 would hide it.
    m_history.clear();
    m_pending.clear();
    m_known.clear();
    m_bCapLogged = false;
}

void CChatSystemManager::RetireClient()
{
    if (m_pChatClient && m_pChatClient->HasUnfinishedSends())
        m_retiring.push_back({std::move(m_pChatClient), kRetireSeconds});
    m_pChatClient.reset();
}

void CChatSystemManager::UpdateRetiring(float frameTime)
{
    for (auto it = m_retiring.begin(); it != m_retiring.end();)
    {
        // What the old channel still receives is not shown.
        std::vector<QXChat::SChatMessage> ignored;
        it->client->Update(ignored);
        it->left -= frameTime;
        const bool finished = !it->client->HasUnfinishedSends();
        if (!finished && it->left > 0.0f)
        {
            ++it;
            continue;
        }
        if (!finished)
            QX_PRINT("Clan chat: messages of a closed channel were not sent within %.0f s and are dropped", kRetireSeconds);
        it = m_retiring.erase(it);
    }
}

void CChatSystemManager::Shutdown()
{
    // The history stays readable after this; only the client, the channel name and the manager's
    // own filter go.
    RetireClient();
    m_channel.clear();
    if (m_bOwnsFilter)
    {
        m_pProfanityFilter.reset();
        m_bOwnsFilter = false;
    }
}

void CChatSystemManager::SetProfanityFilter(std::shared_ptr<CProfanityFilterConfig> filter)
{
    if (!filter)
        return;
    m_pProfanityFilter = std::move(filter);
    m_bOwnsFilter = false;
}

void CChatSystemManager::Censor(std::string &text) const
{
    // Without a filter of its own the process default censors.
    CProfanityFilter::Censor(text, m_pProfanityFilter.get(), kCensorMask);
}

bool CChatSystemManager::SendMessage(std::string &messageID, CChatMessage &message)
{
    if (!m_pChatClient)
        return false;
    // Masked before ToJSON so that the channel gets the masked text; the caller's message changes
    // too.
    Censor(message.sName);
    Censor(message.sText);
    messageID = m_pChatClient->SendMessage(message.ToJSON());
    return true;
}

bool CChatSystemManager::IsAvailable() const
{
    return m_pChatClient && m_pChatClient->GetStatus() == kWorking;
}

bool CChatSystemManager::HasUnfinishedSends() const
{
    if (m_pChatClient && m_pChatClient->HasUnfinishedSends())
        return true;
    return std::any_of(m_retiring.begin(), m_retiring.end(),
                       [](const auto &retiring) { return retiring.client->HasUnfinishedSends(); });
}

bool CChatSystemManager::Receive(const QXChat::SChatMessage &received, CChatMessage &out) const
{
    if (!IsUsableID(received.id) || !IsUsableID(received.from))
    {
        QX_PRINT("Clan chat: a message with an unusable id or sender was dropped");
        return false;
    }
    out = CChatMessage(CChatMessage::eInvalid, std::string(), received.id, received.from, received.time, false);
    // A body that is no message leaves it as built.
    out.FromJSON(received.body);
    // Capping comes first, so the filter works on at most 64 bytes of name and 2048 of text.
    CapUTF8(out.sName, kMaxNameBytes);
    CapUTF8(out.sText, kMaxTextBytes);
    Censor(out.sName);
    Censor(out.sText);
    return true;
}

void CChatSystemManager::Update(float frameTime)
{
    UpdateRetiring(frameTime);
    if (!m_pChatClient)
        return;
    std::vector<QXChat::SChatMessage> received;
    m_pChatClient->Update(received);
    if (m_pChatClient->GetStatus() == kWorking)
    {
        if (m_bUnavailableReported)
        {
            m_bUnavailableReported = false;
            if (m_pEventManager != nullptr)
                m_pEventManager->SendEvent(new CChatSystemBecameAvailable());
        }
        for (const QXChat::SChatMessage &message : received)
        {
            // A poll may hand over again an event it already gave.
            std::string key = std::to_string(message.time) + "|" + message.from + "|" + message.id;
            // A usable id holds no '|', so the parts of a stored key such as "5|u1|m2" cannot run
            // together.
            if (m_known.count(key) != 0)
                continue;
            CChatMessage built(CChatMessage::eInvalid, std::string(), std::string(), std::string(), 0, false);
            if (Receive(message, built))
            {
                // Inserted before the key is moved into the queue; the other order would store a
                // moved-from string.
                m_known.insert(key);
                m_pending.push_back({std::move(built), std::move(key)});
            }
        }
    }
    else if (!m_bUnavailableReported)
    {
        m_bUnavailableReported = true;
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CChatSystemBecameUnavailable());
    }
    // Reached with a failing client as well, so messages queued earlier still come through, one
    // per call: 30 queued take 30 updates.
    if (m_pending.empty())
        return;
    m_history.push_back({++m_uLastPosition, std::move(m_pending.front().message), std::move(m_pending.front().key)});
    m_pending.pop_front();
    if (m_history.size() > kMaxHistory)
    {
        // The key is read before its entry goes. Once forgotten, the same message would be taken
        // as new if handed over again.
        m_known.erase(m_history.front().key);
        m_history.pop_front();
        if (!m_bCapLogged)
            QX_PRINT("Clan chat: the history is full at %zu messages; the oldest are dropped", kMaxHistory);
        m_bCapLogged = true;
    }
}

std::uint64_t CChatSystemManager::GetMessagesSince(std::vector<CChatMessage> &messages, std::uint64_t position) const
{
    // Entries lie in rising position, so the last one appended gives the return value: with 3, 4
    // and 5 stored, position 3 appends two messages and returns 5.
    std::uint64_t last = position;
    for (const SEntry &entry : m_history)
    {
        if (entry.position <= position)
            continue;
        messages.push_back(entry.message);
        last = entry.position;
    }
    return last;
}
