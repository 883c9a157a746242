#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <string>

// JSON text to the object a record reader takes; an empty object, and a test failure, for anything else.
inline json_spirit::mObject RecordObject(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

// The text a record's writer gives, as it goes into an envelope's "data". Include this after the records' headers:
// the writer overloads are looked up where the template is defined.
template <typename TRecord> std::string RecordText(const TRecord &record)
{
    json_spirit::mObject out;
    QXJSON::Write(record, out);
    return json_spirit::write(json_spirit::mValue(out));
}
