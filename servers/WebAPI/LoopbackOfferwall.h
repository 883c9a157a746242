#pragma once

#include "servers/WebAPI/LoopbackWebAPI.h"

#include <cstdint>
#include <functional>
#include <string>

class CLoopbackBank;

// The offer provider as the local servers stand in for it: "/offerwall/offers" answers the offers it lists
// ({"offers":[{"id","title","medallions"}]}), "/offerwall/complete" ({"accountHolder": a device wallet,
// "offerID"}) pays a completed offer into that device's wallet of the bank (CLoopbackBank::CreditProvider),
// once per device and offer, answering {"credited":true} (false for a repeat). The caller is the user of the
// call's session; only an offer of the list and a device wallet that user holds are paid (403 "ERR_NOT_OWNER",
// 404 "ERR_UNKNOWN_OFFER"). Its family asks the bank, a later one.
class CLoopbackOfferwall
{
public:
    static constexpr const char *kOffersPath = "/offerwall/offers";
    static constexpr const char *kCompletePath = "/offerwall/complete";
    static constexpr const char *kChangePrefix = "offer-";

    struct SOffer
    {
        const char *id;
        const char *title;
        int64_t medallions;
    };
    static constexpr SOffer kOffers[] = {
        {"watch-map-preview", "Watch the preview of a new map", 25},
        {"play-three-matches", "Play three matches this week", 50},
        {"visit-clans", "Visit the clans and find one to join", 75},
    };

    // Registers the handlers on api; both must outlive this.
    CLoopbackOfferwall(CLoopbackWebAPI &api, CLoopbackBank &bank);
    // The user of a call's session ("" for none).
    void SetSessionResolver(std::function<std::string(const std::string &session)> resolver);

private:
    SWebAPIReply Offers(const SWebAPICall &call);
    SWebAPIReply Complete(const SWebAPICall &call);

    CLoopbackWebAPI::CFamily m_api;
    CLoopbackBank &m_bank;
    std::function<std::string(const std::string &)> m_sessionResolver;
};
