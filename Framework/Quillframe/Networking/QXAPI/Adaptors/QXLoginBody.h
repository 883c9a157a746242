#pragma once

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <string>

// The "data" object of an account call as compact JSON text.
template <typename TRequest> std::string WriteLoginBody(const TRequest &request)
{
    json_spirit::mObject object;
    QXJSON::Write(request, object);
    return json_spirit::write(json_spirit::mValue(object));
}
