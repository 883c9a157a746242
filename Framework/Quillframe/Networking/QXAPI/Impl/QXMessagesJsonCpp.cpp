#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"

namespace QXJSONCPP
{
void Write(const QXMessageUtilitySsCreate &request, Json::Value &out)
{
    out["index"] = request.index;
    out["payload"] = request.payload;
}

bool TryGetString(std::string &out, const Json::Value &value)
{
    if (!value.isString())
        return false;
    out = value.asString();
    return true;
}
}
