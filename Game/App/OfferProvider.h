#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One offer of the offer provider: completing it pays its medallions into the device's offerwall wallet.
struct SOffer
{
    std::string id;
    std::string title;
    std::int64_t medallions = 0;
};

// Where the game lists offers and reports one completed; the payout itself arrives through the device's bank.
// The callbacks run once each, on the main thread; ok is false when the call failed or was refused.
class IOfferProvider
{
public:
    using tOffersCallback = std::function<void(bool ok, std::vector<SOffer> offers)>;
    // credited: false for an offer the wallet was already paid for.
    using tCompleteCallback = std::function<void(bool ok, bool credited)>;

    virtual ~IOfferProvider() = default;
    virtual void ListOffers(tOffersCallback callback) = 0;
    // accountHolder: the device wallet the offer pays into.
    virtual void CompleteOffer(const std::string &offerID, const std::string &accountHolder,
                               tCompleteCallback callback) = 0;
};
