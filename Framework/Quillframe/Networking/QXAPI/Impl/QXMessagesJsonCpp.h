#pragma once

#include <json/value.h>

#include <string>

// Request of "/utility/ss/create", written with jsoncpp: the payload is copied unchanged.
struct QXMessageUtilitySsCreate
{
    std::string index;
    Json::Value payload;
};

namespace QXJSONCPP
{
void Write(const QXMessageUtilitySsCreate &request, Json::Value &out);
// True and out := the text when value is a string; false and out unchanged otherwise.
bool TryGetString(std::string &out, const Json::Value &value);
}
