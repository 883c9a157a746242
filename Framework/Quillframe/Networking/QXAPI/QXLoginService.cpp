/*
 * Turns login services and account actions into text and back through tables indexed by enum
 * value, and implements the parts of I_QXLoginService that are the same for every provider.
 * Observers and the event manager are held as bare pointers that nothing here deletes, so an
 * observer must be removed before it is destroyed.
 */
#include "Networking/QXAPI/QXLoginService.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Events/FrameworkAnalyticsEvent.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Checksum/Digest.h"

#include <algorithm>
#include <array>

namespace
{
// Row order must follow the enum values, since a row's index is cast straight to eQXLoginService;
// a new provider needs its row at the matching position and a larger array size.
struct SServiceName
{
    const char *name;
    const char *idPrefix;
};

// Indexed by eQXLoginService.
constexpr std::array<SServiceName, 7> kServices = {{
    {"cache", "cache_"},
    {"email", "tarsa_"},
    {"gamecenter", "gc_"},
    {"socialnet", "sn_"},
    {"altmobile", "am_"},
    {"desktop", "desk_"},
    {"apple", "apl_"},
}};

// Indexed by eQXServiceActionType.
constexpr std::array<const char *, 3> kActions = {"login", "create", "link"};

constexpr const char *kInBlackboard = "In Blackboard";
constexpr const char *kInvalid = "INVALID";
constexpr const char *kConfirmationVersion = "v2-";

// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }
}

std::string ServiceActionToString(const eQXServiceActionType &action)
{
    if (action == eQXServiceActionType_InBlackboard)
        return kInBlackboard;
    // The action 2 gives "link"; -1 and 3 both lie outside the table and give "INVALID".
    if (action < 0 || static_cast<size_t>(action) >= kActions.size())
        return kInvalid;
    return kActions[static_cast<size_t>(action)];
}

std::string LoginServiceToString(const eQXLoginService &service)
{
    if (service == eQXLoginService_InBlackboard)
        return kInBlackboard;
    if (service < 0 || static_cast<size_t>(service) >= kServices.size())
        return kInvalid;
    return kServices[static_cast<size_t>(service)].name;
}

// Compares names only, so "gamecenter" gives 2 while its id prefix "gc_" gives -1.
eQXLoginService LoginServiceFromString(const std::string &name)
{
    for (size_t i = 0; i < kServices.size(); ++i)
    {
        if (name == kServices[i].name)
            return static_cast<eQXLoginService>(i);
    }
    return eQXLoginService_None;
}

eQXLoginService LoginServiceFromID(const std::string &id)
{
    // Only the start counts: a provider's own id may contain another provider's name ("xcachex").
    for (size_t i = 0; i < kServices.size(); ++i)
    {
        // The first row that fits wins, so "gc_123" stops at row 2; check a new name or prefix
        // against all other rows for a shared start.
        if (StartsWith(id, kServices[i].name) || StartsWith(id, kServices[i].idPrefix))
            return static_cast<eQXLoginService>(i);
    }
    return eQXLoginService_None;
}

std::string I_QXLoginService::GetConfirmation(const std::string &identifier, const std::string &salt) const
{
    if (salt.empty())
    {
        QXAssert(false, "No salt for provider confirmation.");
        return "";
    }
    return kConfirmationVersion + Md5Hex(identifier + Md5Hex(salt));
}

void I_QXLoginService::AddObserver(I_QXLoginServiceObserver *observer)
{
    if (observer != nullptr && std::find(m_Observers.begin(), m_Observers.end(), observer) == m_Observers.end())
        m_Observers.push_back(observer);
}

void I_QXLoginService::RemoveObserver(I_QXLoginServiceObserver *observer) { m_Observers.remove(observer); }

void I_QXLoginService::NotifyObservers(int result)
{
    // An observer that stops waiting removes itself from the list while it is told.
    const std::list<I_QXLoginServiceObserver *> observers = m_Observers;
    for (I_QXLoginServiceObserver *observer : observers)
    {
        // The loop walks a copy, so the live list is searched again: an observer that an earlier
        // one removed in this round is skipped, and one added in this round waits for the next.
        if (std::find(m_Observers.begin(), m_Observers.end(), observer) != m_Observers.end())
            observer->OnLoginServiceResult(result);
    }
}

void I_QXLoginService::SendAnalyticsEvent(const char *name) const
{
    if (m_EventManager == nullptr)
        return;
    // Delivered before SendEvent returns, so the record may live on the stack.
    AnalyticsEventBuilder record(name);
    m_EventManager->SendEvent(new CFrameworkAnalyticsEvent(&record, false, false));
}
