// The offer provider's answers as the desktop reads them: the offer list and a completion. Whatever arrives, the
// list holds at most the most offers, each with a plain id, a bounded title and a reward within bounds, no id twice.

#include "Game/App/OfferwallServiceProvider.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    COfferwallServiceProvider::SOfferList list;
    COfferwallServiceProvider::ReadOffers(list, text);
    if (list.offers.size() > COfferwallServiceProvider::kMaxOffers)
        std::abort();
    std::set<std::string> ids;
    for (const SOffer &offer : list.offers)
    {
        if (!COfferwallServiceProvider::IsPlainId(offer.id) || offer.title.empty() ||
            offer.title.size() > COfferwallServiceProvider::kMaxTitleLength || offer.medallions <= 0 ||
            offer.medallions > COfferwallServiceProvider::kMaxMedallions || !ids.insert(offer.id).second)
            std::abort();
    }
    COfferwallServiceProvider::SCompletion completion;
    COfferwallServiceProvider::ReadCompletion(completion, text);
    return 0;
}
