#include "Networking/QXAPI/Modules/QXModuleData.h"

#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace QXModuleData
{
std::string SpiritText(const json_spirit::mObject &object)
{
    return json_spirit::write(json_spirit::mValue(object));
}

bool ParseJsonCppObject(const std::string &text, Json::Value &value)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    bool parsed = false;
    try
    {
        parsed = reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
    }
    catch (const std::exception &)
    {
        // Nesting deeper than the reader allows.
    }
    return parsed && value.isObject();
}
}
