#pragma once

#include "Game/App/OfferProvider.h"
#include "Networking/QXAPI/Modules/QXModule.h"

#include <cstddef>
#include <string>
#include <vector>

// The desktop's offer provider: the web API's offerwall calls, signed for the session's user like every other
// call. Main thread only.
class COfferwallServiceProvider : public QXModule, public IOfferProvider
{
public:
    static constexpr const char *kOffersPath = "/offerwall/offers";
    static constexpr const char *kCompletePath = "/offerwall/complete";
    // Bounds on what an answer may list: more offers are dropped, an offer out of bounds is skipped.
    static constexpr std::size_t kMaxOffers = 20;
    static constexpr std::size_t kMaxIdLength = 64;
    static constexpr std::size_t kMaxTitleLength = 96;
    static constexpr std::int64_t kMaxMedallions = 100000;

    struct SOfferList
    {
        std::vector<SOffer> offers;
    };
    struct SCompletion
    {
        bool credited = false;
    };

    explicit COfferwallServiceProvider(QXModuleScheduler *scheduler = nullptr) : QXModule(scheduler) {}

    void ListOffers(tOffersCallback callback) override;
    void CompleteOffer(const std::string &offerID, const std::string &accountHolder,
                       tCompleteCallback callback) override;

    // The answers' readers: false when the answer was read only in part (an offer skipped, or not the answer's
    // shape); what was read stays in the record.
    static bool ReadOffers(SOfferList &record, const std::string &data);
    static bool ReadCompletion(SCompletion &record, const std::string &data);
    // An id the provider may be asked about: letters, digits, '-' and '_', at most kMaxIdLength.
    static bool IsPlainId(const std::string &id);
};
