// The tournament channel's fold on arbitrary messages: the input is a list of messages, each a header line
// "<type> <createdAt> <sender> <id>" and a payload line. Folding, evaluating and folding the same list again
// never crash, a second full fold of the same messages gives the same record document, and a fold of an
// answer already held holds no message id twice.

#include "Game/Social/Tournaments/Tournament.h"
#include "Game/Social/Tournaments/Tournament_PubSub.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Serialization/jsoncpp_archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using tMessage = QXResponsePubsubUserReadChannelMessage;

// At most this many messages per input, so one run stays short.
constexpr std::size_t kMaxMessages = 64;
// Evaluation times stay below this, so the bracket's deadlines stay in range.
constexpr std::uint64_t kMaxTime = 1ull << 40;

std::vector<tMessage> ReadMessages(const std::string &text)
{
    std::vector<tMessage> messages;
    std::istringstream lines(text);
    std::string header;
    std::string payload;
    while (messages.size() < kMaxMessages && std::getline(lines, header) && std::getline(lines, payload))
    {
        std::istringstream fields(header);
        tMessage message;
        fields >> message.type >> message.createdAt >> message.sender >> message.id;
        message.createdAt %= kMaxTime;
        message.messageData.payload = payload;
        messages.push_back(message);
    }
    return messages;
}

std::string Document(const Tournament::STournamentData &tournament)
{
    std::string text;
    jsoncpp_archive().Serialize(tournament, text, false);
    return text;
}

Tournament::STournamentData FoldAndEvaluate(const std::vector<tMessage> &messages)
{
    Tournament::STournamentData tournament("t-fuzz");
    Tournament::Tournament_PubSub::FoldChannel(messages, tournament);
    if (tournament.rules.IsValid())
        tournament = Tournament::AdvanceTournament(tournament, kMaxTime);
    return tournament;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    Tournament::Settings::service_senders = {"svc"};
    const std::vector<tMessage> messages = ReadMessages(std::string(reinterpret_cast<const char *>(data), size));
    const Tournament::STournamentData first = FoldAndEvaluate(messages);
    const Tournament::STournamentData second = FoldAndEvaluate(messages);
    if (Document(first) != Document(second))
        std::abort();
    // Folding the same answer into the folded record again holds no message id twice.
    Tournament::STournamentData again = first;
    again.lastUpdated = 1;
    Tournament::Tournament_PubSub::FoldChannel(messages, again);
    std::set<std::string> ids;
    for (const tMessage &held : again.queuedMessages)
        if (!ids.insert(held.id).second)
            std::abort();
    for (const auto &[round, matchups] : again.roundMessages)
        for (const auto &[matchup, maps] : matchups)
            for (const auto &[map, group] : maps)
                for (const tMessage &held : group.messages)
                    if (!ids.insert(held.id).second)
                        std::abort();
    return 0;
}
