/*
 * Fetches the offer list and reports completed offers over the web API, and checks what comes back
 * before the game sees it. Each request hands Send a path, a JSON body, a callback and a static
 * reader that fills a typed record from the answer's text. The readers go through Member, so a
 * missing or mistyped member is refused instead of throwing, and the same id rule holds for
 * received offers and for outgoing completions.
 */
#include "Game/App/OfferwallServiceProvider.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

namespace
{
// The type is compared before any getter runs, since json_spirit's getters throw on a value of
// another type. The pointer points into the object and is valid only while that lives.
const json_spirit::mValue *Member(const json_spirit::mObject &object, const char *key, json_spirit::Value_type type)
{
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == type ? &found->second : nullptr;
}

// An offer of the list; false when a member is missing, mistyped or out of bounds.
bool ReadOffer(const json_spirit::mValue &value, SOffer &offer)
{
    if (value.type() != json_spirit::obj_type)
        return false;
    const json_spirit::mObject &object = value.get_obj();
    const json_spirit::mValue *id = Member(object, "id", json_spirit::str_type);
    const json_spirit::mValue *title = Member(object, "title", json_spirit::str_type);
    const json_spirit::mValue *medallions = Member(object, "medallions", json_spirit::int_type);
    if (id == nullptr || title == nullptr || medallions == nullptr || !COfferwallServiceProvider::IsPlainId(id->get_str()) ||
        title->get_str().empty() || title->get_str().size() > COfferwallServiceProvider::kMaxTitleLength)
        return false;
    const std::int64_t amount = medallions->get_int64();
    if (amount <= 0 || amount > COfferwallServiceProvider::kMaxMedallions)
        return false;
    // Filled only after all checks, so a refused entry leaves the offer untouched.
    offer.id = id->get_str();
    offer.title = title->get_str();
    offer.medallions = amount;
    return true;
}
} // namespace

bool COfferwallServiceProvider::IsPlainId(const std::string &id)
{
    // The lambda takes unsigned char because std::isalnum is undefined for negative values, which
    // a plain char can hold for bytes above 127. Example: "ab-1_" passes, "a b" and an empty id do
    // not.
    return !id.empty() && id.size() <= kMaxIdLength && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-' || c == '_';
    });
}

bool COfferwallServiceProvider::ReadOffers(SOfferList &record, const std::string &data)
{
    // An answer that is not a JSON object with an "offers" array adds nothing to the record.
    json_spirit::mValue value;
    if (!json_spirit::read(data, value) || value.type() != json_spirit::obj_type)
        return false;
    const json_spirit::mValue *offers = Member(value.get_obj(), "offers", json_spirit::array_type);
    if (offers == nullptr)
        return false;
    // Entries are judged one by one: with 22 good, distinct offers the first 20 are kept and the
    // result is false.
    bool whole = true;
    for (const json_spirit::mValue &entry : offers->get_array())
    {
        SOffer offer;
        if (record.offers.size() >= kMaxOffers || !ReadOffer(entry, offer))
        {
            whole = false;
            continue;
        }
        // The first of two offers with one id is the one shown and completed.
        if (std::any_of(record.offers.begin(), record.offers.end(),
                        [&offer](const SOffer &listed) { return listed.id == offer.id; }))
        {
            whole = false;
            continue;
        }
        record.offers.push_back(std::move(offer));
    }
    return whole;
}

bool COfferwallServiceProvider::ReadCompletion(SCompletion &record, const std::string &data)
{
    json_spirit::mValue value;
    if (!json_spirit::read(data, value) || value.type() != json_spirit::obj_type)
        return false;
    const json_spirit::mValue *credited = Member(value.get_obj(), "credited", json_spirit::bool_type);
    if (credited == nullptr)
        return false;
    record.credited = credited->get_bool();
    return true;
}

void COfferwallServiceProvider::ListOffers(tOffersCallback callback)
{
    // The lambda's copies share one callback instead of copying it.
    auto shared = std::make_shared<tOffersCallback>(std::move(callback));
    Send<SOfferList>(
        kOffersPath, "{}",
        [shared](const QXError *error, SOfferList record) {
            if (error != nullptr)
                QX_PRINT("The offer provider's list could not be fetched");
            // An empty callback is allowed: calling an empty std::function would throw.
            if (*shared)
                (*shared)(error == nullptr, std::move(record.offers));
        },
        &COfferwallServiceProvider::ReadOffers);
}

void COfferwallServiceProvider::CompleteOffer(const std::string &offerID, const std::string &accountHolder,
                                          tCompleteCallback callback)
{
    // Checked before anything is sent; the callback still runs, here before CompleteOffer returns.
    if (!IsPlainId(offerID) || !IsPlainId(accountHolder))
    {
        QX_PRINT("An offer completion with an unusable offer or wallet was not sent");
        if (callback)
            callback(false, false);
        return;
    }
    json_spirit::mObject body;
    body["accountHolder"] = accountHolder;
    body["offerID"] = offerID;
    auto shared = std::make_shared<tCompleteCallback>(std::move(callback));
    Send<SCompletion>(
        kCompletePath, json_spirit::write(json_spirit::mValue(body)),
        [shared](const QXError *error, SCompletion record) {
            if (error != nullptr)
                QX_PRINT("The offer provider refused or did not answer an offer's completion");
            if (*shared)
                (*shared)(error == nullptr, record.credited);
        },
        &COfferwallServiceProvider::ReadCompletion);
}
