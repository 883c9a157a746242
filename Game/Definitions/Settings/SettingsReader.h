#pragma once

#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <cstdint>
#include <vector>

// Helpers shared by the feature settings records: every key is optional, an absent key keeps the value, and
// a value of the wrong type ends the section's read at that key.
namespace SettingsReader
{
// Reads the key when present into a copy of the value; true when the value changed.
template <class T>
bool Read(JSON_PropertyReader &reader, const char *key, T &value)
{
    T read = value;
    if (!reader.TryRead(key, read))
        return false;
    const bool changed = read != value;
    value = read;
    return changed;
}

// A whole list of integers, replaced when the key is present.
bool Read(JSON_PropertyReader &reader, const char *key, std::vector<std::int32_t> &values);

// Runs readKeys(reader, changed) over the section. A reading error is logged and leaves loaded alone; the
// keys read before it keep their new values. Returns whether any value changed.
template <class ReadKeys>
bool ReadSection(const json_spirit::mObject &section, bool &loaded, ReadKeys readKeys)
{
    JSON_PropertyReader reader;
    reader.properties = &section;
    bool changed = false;
    try
    {
        readKeys(reader, changed);
        loaded = true;
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
    }
    return changed;
}
} // namespace SettingsReader
