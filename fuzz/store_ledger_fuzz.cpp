// The offline store's ledger file: a text that loads gives a ledger whose own text loads again to the same text,
// within the limits; any other text leaves the store as it was.
#include "IAP/StoreInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    CStoreInterface store(nullptr);
    const std::string before = store.GetLedgerText();
    if (!store.LoadLedger(text))
    {
        if (store.GetLedgerText() != before)
            std::abort();
        return 0;
    }
    const std::string written = store.GetLedgerText();
    CStoreInterface again(nullptr);
    if (!again.LoadLedger(written) || again.GetLedgerText() != written)
        std::abort();
    if (store.GetUnfinishedTransactions().size() > CStoreInterface::kMaxLedgerPayments)
        std::abort();
    return 0;
}
