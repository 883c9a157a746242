/*
 * Turns value types into the words used in accessor errors, and throws those errors with both
 * types named.
 */
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <stdexcept>

namespace json_spirit
{
const char *value_type_to_string(Value_type type)
{
    switch (type)
    {
    case obj_type:
        return "Object";
    case array_type:
        return "Array";
    case str_type:
        return "string";
    case bool_type:
        return "boolean";
    case int_type:
        return "integer";
    case real_type:
        return "real";
    case null_type:
        return "null";
    }
    // Reached only when type holds none of the seven enumerators.
    return "unknown type";
}

void throw_type_error(Value_type wanted, Value_type actual)
{
    // Calling get_str on an integer gives "get_value< string > called on integer Value".
    throw std::runtime_error(std::string("get_value< ") + value_type_to_string(wanted) + " > called on " +
                             value_type_to_string(actual) + " Value");
}
}
