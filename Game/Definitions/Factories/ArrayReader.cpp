/*
 * Walks a JSON array with one reader, switching it between the array and each element's object.
 */
#include "Game/Definitions/Factories/ArrayReader.h"

#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

namespace ArrayReader
{
void ForEachObject(JSON_PropertyReader &reader, const json_spirit::mArray &elements,
                   const std::function<void(const json_spirit::mObject &)> &read)
{
    for (int element = 0; element < static_cast<int>(elements.size()); ++element)
    {
        reader.Reset();
        reader.propertyArray = &elements;
        json_spirit::mObject object;
        reader.Read(element, object);
        reader.Reset();
        // The object lives for this pass only, so read must not keep references to it.
        reader.properties = &object;
        read(object);
    }
}
}
