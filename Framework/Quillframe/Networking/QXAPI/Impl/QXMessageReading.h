#pragma once

#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Shared by the message readers: one guarded block per record, so nothing a member reader raises leaves
// a TryParse.
namespace QXReading
{
// Runs body (returning bool); a failure it raises is logged under the reading's name and gives false.
template <typename TBody> bool Guarded(const char *reading, int line, TBody &&body)
{
    try
    {
        return body();
    }
    catch (const std::exception &failure)
    {
        CDebugStream::Instance()->Print(__FILE__, reading, line, "%s", failure.what());
        return false;
    }
}

// The member; when absent, logs "object has no member called '<key>'" and raises the same text.
const json_spirit::mValue &RequireMember(const json_spirit::mObject &object, const std::string &key);
// The member's object; raises when it is absent or another kind.
const json_spirit::mObject &RequireObject(const json_spirit::mObject &object, const std::string &key);
// A string member where null stands for an empty text.
std::string StringOrEmpty(const json_spirit::mObject &object, const std::string &key);
// Reads each element into a fresh record with read. An element that is not an object fails the whole
// reading (it raises); an element whose own reading fails is logged and left out, so no caller sees a
// half-read record.
template <typename TRecord, typename TRead>
void ReadRecordList(const json_spirit::mArray &elements, std::vector<TRecord> &out, TRead read)
{
    for (const json_spirit::mValue &element : elements)
    {
        TRecord record;
        if (read(record, element.get_obj()))
            out.push_back(std::move(record));
        else
            QX_PRINT("A list element did not read whole and is left out");
    }
}

// Reads each member into a fresh record stored under the member's name, replacing an entry of that name. A
// member that is not an object fails the whole reading (it raises), keeping the entries stored before it; a
// member whose own reading fails is logged and left out, as in ReadRecordList.
template <typename TRecord, typename TRead>
void ReadRecordMap(const json_spirit::mObject &members, std::map<std::string, TRecord> &out, TRead read)
{
    for (const auto &[name, value] : members)
    {
        TRecord record;
        if (read(record, value.get_obj()))
            out[name] = std::move(record);
        else
            QX_PRINT("A map entry did not read whole and is left out: '%s'", name.c_str());
    }
}

json_spirit::mArray StringArray(const std::vector<std::string> &texts);
// Parses text that must hold a JSON object; false for empty text or anything else, without a log line.
bool ParseObjectText(const std::string &text, json_spirit::mValue &value);
}

#define QX_GUARDED_READING(body) QXReading::Guarded(__PRETTY_FUNCTION__, __LINE__, body)
