// The tournament record documents of the tournament channel's messages on arbitrary text: every reader must
// read or refuse cleanly, and a record once read writes a document that reads back to the same document.

#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Serialization/jsoncpp_archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
template <class T>
std::string Write(const T &record)
{
    std::string text;
    if (!jsoncpp_archive().Serialize(record, text, false))
        std::abort();
    return text;
}

// Read, written, read again into a fresh record and written again: the two documents agree.
template <class T>
void CheckRoundTrip(const std::string &text)
{
    T record;
    if (!jsoncpp_archive().Deserialize(record, text))
        return;
    const std::string written = Write(record);
    T again;
    if (!jsoncpp_archive().Deserialize(again, written) || Write(again) != written)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    CheckRoundTrip<Tournament::STournamentData>(text);
    CheckRoundTrip<Tournament::STournamentState>(text);
    CheckRoundTrip<Tournament::SBracketPosition>(text);
    CheckRoundTrip<Tournament::SBracketChange>(text);
    CheckRoundTrip<Tournament::SBracketResult>(text);
    Tournament::SBracketRelayResult relay;
    jsoncpp_archive().Deserialize(relay, text);
    return 0;
}
