// The stored device-id file: whatever it holds, reading gives a well-formed id that the file starts with, or
// nothing.
#include "Networking/Services/attribution/VendorIdentifier.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string identifier;
    const bool read = QXVendorIdentifier::ReadStored(text, identifier);
    if (read != !identifier.empty())
        std::abort();
    if (read && (!QXVendorIdentifier::IsWellFormed(identifier) || text.compare(0, identifier.size(), identifier) != 0))
        std::abort();
    return 0;
}
