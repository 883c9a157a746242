// Every web-API record reader on arbitrary bytes: each must read or fail without fault, whatever the
// shape of the value it is handed. The jsoncpp readers take any value the bytes parse to.

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/QXMessagesBank.h"
#include "Networking/QXAPI/Impl/QXMessagesGuild.h"
#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"
#include "Networking/QXAPI/Impl/QXMessagesLeaderboard.h"
#include "Networking/QXAPI/Impl/QXMessagesPubSub.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/Impl/QXMessagesUtility.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <json/reader.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
// The result is dropped on purpose, since refusing the object is as good an outcome as reading it.
// The record is made anew for each call, so nothing one reader stored can affect the next.
template <typename TRecord> void Read(const json_spirit::mObject &object)
{
    TRecord record;
    QXJSON::TryParse(record, object);
}

// Unlike Read, this takes any parsed value and not just an object, so an array, a number or null
// also reaches the readers.
template <typename TRecord> void ReadJsonCpp(const Json::Value &value)
{
    TRecord record;
    QXJSONCPP::TryParse(record, value);
}

// Parses the bytes once and hands the same const value to each reader in turn. Bytes that do not
// parse end only this half of the run; the caller carries on with its own parsing.
void ReadJsonCppRecords(const uint8_t *data, size_t size)
{
    const Json::CharReaderBuilder builder;
    // newCharReader gives a raw pointer that the caller owns.
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    const char *text = reinterpret_cast<const char *>(data);
    // jsoncpp throws on some input, such as nesting deeper than its stack limit. Only the parse is
    // covered: an exception from a record reader below still escapes and counts as a crash.
    try
    {
        // The text is bounded by its end pointer, so the bytes need no closing zero. No error text
        // is asked for.
        if (!reader->parse(text, text + size, &value, nullptr))
            return;
    }
    catch (const std::exception &)
    {
        return;
    }
    ReadJsonCpp<QXResponseUtilitySsCreate>(value);
    ReadJsonCpp<QXResponseUtilitySsUpdate>(value);
    ReadJsonCpp<QXResponseTournamentSeasonOpenLeave>(value);
    ReadJsonCpp<QXResponseUtilityCountry>(value);
    ReadJsonCpp<QXResponseTournamentSeasonOpenView>(value);
    ReadJsonCpp<QXResponseTournamentSeasonOpen>(value);
    ReadJsonCpp<QXResponseTournamentSeasonOpenStage>(value);
    ReadJsonCpp<QXResponseTournamentSeasonOpenStageTournament>(value);
    ReadJsonCpp<QXResponseTournamentSeasonOpenPlayer>(value);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // This and the payload step come before the object check, so they see every input. The bytes
    // [1,2], for example, go through both and then stop at the type check, being an array.
    ReadJsonCppRecords(data, size);
    // A channel message's payload is outside text in its own right: the type-2 content is read from it.
    QXResponsePubsubUserReadChannelMessage message;
    // Assigned with its length, so zero bytes inside the input stay in the payload.
    message.messageData.payload.assign(reinterpret_cast<const char *>(data), size);
    // The constructor is what is exercised here; the finished object is not looked at.
    const QXResponsePubSubUserReadMessageType2 content(message, "fuzz");
    json_spirit::mValue value;
    // The type is looked at only after a successful read, and get_obj below would throw on a value
    // that is not an object.
    if (!json_spirit::read(reinterpret_cast<const char *>(data), size, value) || value.type() != json_spirit::obj_type)
        return 0;
    // A reference into value, which has to stay alive and unchanged until the last reader has run.
    const json_spirit::mObject &object = value.get_obj();
    // One object goes to every type below, so most fields a reader looks for may be missing or of
    // the wrong kind. A new record type is covered only once it has a line of its own here.
    Read<QXMessageSession>(object);
    Read<QXResponseUser>(object);
    Read<QXResponseLogin>(object);
    Read<QXResponseCreate>(object);
    Read<QXMessageResponseFile>(object);
    Read<QXMessageResponseFileStorage>(object);
    Read<QXEndpointFileOptions>(object);
    Read<QXResponsePubsubUserSend>(object);
    Read<QXResponsePubsubUserSendMessage>(object);
    Read<QXResponsePubsubUserRead>(object);
    Read<QXResponsePubsubUserReadChannel>(object);
    Read<QXResponsePubsubUserReadChannelMessage>(object);
    Read<QXResponsePubSubUserReadMessageType2>(object);
    Read<QXResponseUtilityTime>(object);
    Read<QXResponseUtilityGeoIP>(object);
    Read<QXResponseUtilitySearch>(object);
    Read<QXResponseStorageSaveBuffer>(object);
    Read<QXResponseStorageSaveBufferStorage>(object);
    Read<QXResponseUserOnline>(object);
    Read<QXResponseUserOnlineGamestate>(object);
    Read<QXResponseUserOnlineCheck>(object);
    Read<QXResponseUserCurrent>(object);
    Read<QXResponseUserSearch>(object);
    Read<QXMatch>(object);
    Read<QXResponseMatchmakingFindMatch>(object);
    Read<QXResponseMatchmakingRemoveMatch>(object);
    Read<QXResponseMatchmakingLeave>(object);
    Read<QXResponseMatchmakingRegion>(object);
    Read<QXResponseMatchmakingGet>(object);
    Read<QXResponseMatchmakingInviteSet>(object);
    Read<QXResponseMatchmakingInvite>(object);
    Read<QXResponseBankBalances>(object);
    Read<QXResponseBankBalancesWallets>(object);
    Read<QXResponseBankUpdate>(object);
    Read<QXResponseBankGlobalUpdate>(object);
    Read<QXResponseLeaderboardTop>(object);
    Read<QXResponseLeaderboardBanding>(object);
    Read<QXResponseLeaderboardSetMulti>(object);
    Read<QXResponseLeaderboardRanksMulti>(object);
    Read<QXResponseLeaderboardRanks>(object);
    Read<QXResponseLeaderboardEpoch>(object);
    Read<QXResponseGuildInfo>(object);
    Read<QXResponseGuildCreate>(object);
    Read<QXResponseGuildSearch>(object);
    Read<QXResponseGuildGetIdMulti>(object);
    Read<QXResponseGuildGetMember>(object);
    Read<QXResponseGuildMembersJoin>(object);
    Read<QXResponseGuildMembersFind>(object);
    Read<QXResponseGuildMembersList>(object);
    Read<QXResponseGuildMembersRemove>(object);
    Read<QXResponseGuildMembersAccept>(object);
    Read<QXResponseGuildMembersAcceptMulti>(object);
    Read<QXResponseGuildMembersPermissions>(object);
    Read<QXResponseGuildValidName>(object);
    Read<QXResponseGuildMigrateStatus>(object);
    // Zero lets the fuzzer keep the input in its corpus, as the early return above does too.
    return 0;
}
