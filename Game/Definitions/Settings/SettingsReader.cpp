/*
 * Reads a list of integers as a whole, as the vector overload of SettingsReader::Read.
 */
#include "Game/Definitions/Settings/SettingsReader.h"

namespace SettingsReader
{
bool Read(JSON_PropertyReader &reader, const char *key, std::vector<std::int32_t> &values)
{
    json_spirit::mArray elements;
    if (!reader.TryRead(key, elements))
        return false;
    JSON_PropertyReader elementReader;
    elementReader.propertyArray = &elements;
    // The elements go into a new list, so an error thrown midway leaves values as it was.
    std::vector<std::int32_t> read(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i)
        elementReader.Read(static_cast<int>(i), read[i]);
    const bool changed = read != values;
    values = std::move(read);
    return changed;
}
} // namespace SettingsReader
