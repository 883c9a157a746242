#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <functional>

struct JSON_PropertyReader;

namespace ArrayReader
{
// Reads each element of the array as an object, in order, and calls read with the reader put on it. The
// reader's exceptions (an element that is not an object, or any raised by read) end the walk.
void ForEachObject(JSON_PropertyReader &reader, const json_spirit::mArray &elements,
                   const std::function<void(const json_spirit::mObject &)> &read);
}
