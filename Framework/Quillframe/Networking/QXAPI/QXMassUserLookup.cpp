/*
 * Resolves identifiers to users in batches that keep themselves going: Lookup starts up to two
 * requests, and each answer, good or bad, sends the next batch until the queue is empty. With 60
 * identifiers, two requests take 25 each, the first answer sends the last 10 and the second finds
 * nothing left. Results are grouped by user id, once for the whole lookup and once for the reader
 * to empty.
 */
#include "Networking/QXAPI/QXMassUserLookup.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXModules.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>

namespace
{
constexpr const char *kSearchMethod = "provider";

void AddToEntry(std::map<std::string, QXMassUserLookup::SEntry> &found, const std::string &identifier,
                const QXResponseUser &user)
{
    // Two identifiers that lead to the same id share one entry: the later answer replaces the
    // user, and both identifiers are listed.
    QXMassUserLookup::SEntry &entry = found[user.qxapiID];
    entry.user = user;
    if (std::find(entry.identifiers.begin(), entry.identifiers.end(), identifier) == entry.identifiers.end())
        entry.identifiers.push_back(identifier);
}
}

QXMassUserLookup::QXMassUserLookup(IQXUserSearch *search)
      : m_Search(search), m_Alive(std::make_shared<QXMassUserLookup *>(this))
{
}

void QXMassUserLookup::Lookup(const std::list<std::string> &identifiers)
{
    for (const std::string &identifier : identifiers)
    {
        // Only answered identifiers are skipped. One still queued or in flight is queued again,
        // and AddToEntry keeps the repeat out of the entry.
        if (m_Resolved.count(identifier) == 0)
            m_Pending.push_back(identifier);
    }
    // Identifiers left over from a call that found no user module count too, so even an empty list
    // can start requests.
    if (m_Pending.empty())
        return;
    // Two requests side by side.
    SendBatch();
    SendBatch();
}

void QXMassUserLookup::SendBatch()
{
    if (m_Pending.empty())
        return;
    IQXUserSearch *search = m_Search;
    if (search == nullptr)
    {
        // Fetched anew for each batch, because QXManager::Init replaces the module holder.
        SQXModules *modules = QXManager::Instance()->GetModules();
        search = modules != nullptr ? modules->GetModuleUser() : nullptr;
    }
    if (search == nullptr)
    {
        // Nothing is counted in flight, so the reader is not left waiting for an answer that never comes.
        QX_PRINT("No user module to look users up with");
        return;
    }

    QXMessageUserSearch request;
    request.method = kSearchMethod;
    while (!m_Pending.empty() && request.keys.size() < kBatchSize)
    {
        // Taken off the queue before the answer is known; a failed batch is not put back.
        request.keys.push_back(m_Pending.back());
        m_Pending.pop_back();
    }
    request.includeOnlineStatus = false;
    json_spirit::mObject data;
    QXJSON::Write(request, data);

    // Counted before the call, so that an answer delivered from inside SearchUsers still finds its
    // request counted.
    ++m_InFlight;
    // The callback holds only a weak reference: once the lookup is destroyed, lock() gives null
    // and the answer is dropped.
    const std::weak_ptr<QXMassUserLookup *> alive = m_Alive;
    search->SearchUsers(json_spirit::write(json_spirit::mValue(data)),
                        [alive](const QXError *error, const std::string &responseData)
                        {
                            const std::shared_ptr<QXMassUserLookup *> lookup = alive.lock();
                            if (!lookup)
                                return;
                            QXResponseUserSearch response;
                            json_spirit::mValue value;
                            // A text that does not parse leaves the response empty; it is still
                            // passed on, so that the in-flight count drops and the queue moves on.
                            if (error == nullptr && QXReading::ParseObjectText(responseData, value))
                                QXJSON::TryParse(response, value.get_obj());
                            (*lookup)->OnSearchResult(error, response);
                        });
}

void QXMassUserLookup::OnSearchResult(const QXError *error, const QXResponseUserSearch &response)
{
    --m_InFlight;
    if (error == nullptr)
    {
        for (const auto &[identifier, user] : response.users)
        {
            // A user that did not read as far as its id cannot be told apart from others.
            if (user.qxapiID.empty())
                continue;
            m_Resolved.insert(identifier);
            AddToEntry(m_Found, identifier, user);
            // A known user found again by another identifier reappears here, with only the
            // identifiers that arrived since the reader emptied the map.
            AddToEntry(m_FoundSinceRead, identifier, user);
        }
    }
    SendBatch();
}
