// Every web-API record reader on arbitrary bytes: each must read or fail without fault, whatever the
// shape of the object it is handed.

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/QXMessagesPubSub.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/Impl/QXMessagesUtility.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
template <typename TRecord> void Read(const json_spirit::mObject &object)
{
    TRecord record;
    QXJSON::TryParse(record, object);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    json_spirit::mValue value;
    if (!json_spirit::read(reinterpret_cast<const char *>(data), size, value) || value.type() != json_spirit::obj_type)
        return 0;
    const json_spirit::mObject &object = value.get_obj();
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
    return 0;
}
