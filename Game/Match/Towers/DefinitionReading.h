#pragma once

#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstddef>
#include <string>
#include <vector>

// Helpers for reading parts of definitions with the JSON reader's rules and exceptions.
namespace DefinitionReading
{
// Element i of the array, which must itself be an array.
inline const json_spirit::mArray &ArrayAt(const json_spirit::mArray &array, std::size_t index, const std::string &key)
{
    const std::string name = key + "[" + std::to_string(index) + "]";
    if (index >= array.size())
        throw JSON_PropertyException(name, "No property or adjustment could be found at this index");
    if (array[index].type() != json_spirit::array_type)
        throw JSON_IncompatibleTypeException(name, "not an array");
    return array[index].get_array();
}

// Every element of the array read as T; a mistyped element raises the reader's exception.
template <class T>
std::vector<T> ValuesOf(const json_spirit::mArray &array)
{
    JSON_PropertyReader reader;
    reader.propertyArray = &array;
    std::vector<T> values(array.size());
    for (std::size_t index = 0; index < array.size(); ++index)
    {
        T value {};
        reader.Read(static_cast<int>(index), value);
        values[index] = value;
    }
    return values;
}

// Puts the reader on the object alone for its lifetime and then back on the sources it had, also when a
// read raises.
class CRepositionedReader
{
public:
    CRepositionedReader(JSON_PropertyReader &reader, const json_spirit::mObject &object)
          : m_reader(reader), m_saved(reader)
    {
        reader.Reset();
        reader.properties = &object;
    }
    ~CRepositionedReader()
    {
        m_reader.properties = m_saved.properties;
        m_reader.adjustments = m_saved.adjustments;
        m_reader.propertyArray = m_saved.propertyArray;
        m_reader.adjustmentArray = m_saved.adjustmentArray;
    }
    CRepositionedReader(const CRepositionedReader &) = delete;
    CRepositionedReader &operator=(const CRepositionedReader &) = delete;

private:
    JSON_PropertyReader &m_reader;
    JSON_PropertyReader m_saved;
};
} // namespace DefinitionReading
