/*
 * Converts names to numbers through the JSON reader, then goes over the raw JSON again to log the
 * names the table lacks. The check comes after the read and only logs, so the target and the
 * returned result stay as the reader left them.
 */
#include "Game/Factories/FlagReader.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

namespace FlagReader
{
namespace
{
void ReportUnknown(const json_spirit::mObject *source, const std::string &key, const CFlagStringConvertor &convertor,
                   std::uint32_t table)
{
    // Either source may be unset or lack the key, as the value can come from the other one.
    if (source == nullptr)
        return;
    const auto found = source->find(key);
    if (found == source->end())
        return;
    const auto report = [&](const json_spirit::mValue &value) {
        // The type is tested first because get_str throws on a value that is not a string; in
        // ["A", 5] only "A" is looked up.
        if (value.type() == json_spirit::str_type && !convertor.GetCategoryHasString(table, value.get_str()))
            QX_PRINT("Unknown name \"%s\" for \"%s\" (table %u)", value.get_str().c_str(), key.c_str(), table);
    };
    if (found->second.type() == json_spirit::array_type)
    {
        for (const json_spirit::mValue &element : found->second.get_array())
            report(element);
    }
    else
    {
        report(found->second);
    }
}
}

bool Read(JSON_PropertyReader &reader, const std::string &key, std::uint64_t &target,
          const CFlagStringConvertor &convertor, std::uint32_t table)
{
    const bool adjusted = reader.Read(key, target, &convertor, table);
    ReportUnknown(reader.properties, key, convertor, table);
    ReportUnknown(reader.adjustments, key, convertor, table);
    return adjusted;
}

bool TryRead(JSON_PropertyReader &reader, const std::string &key, std::uint64_t &target,
             const CFlagStringConvertor &convertor, std::uint32_t table)
{
    const bool present = reader.TryRead(key, target, &convertor, table);
    // With the key in neither source there is no name to check.
    if (present)
    {
        ReportUnknown(reader.properties, key, convertor, table);
        ReportUnknown(reader.adjustments, key, convertor, table);
    }
    return present;
}
}
