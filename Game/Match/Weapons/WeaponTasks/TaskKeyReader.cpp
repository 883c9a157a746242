/*
 * Reads the keys of one task definition through a shared JSON reader, both for new tasks and for
 * upgrades that replace or adjust values. Most methods leave the lookup to the reader and report
 * whether the key supplied something; arrays, points and pairs get their own type and size checks,
 * which throw. Distances are read under a temporary scale that CReaderScale puts on the reader and
 * takes off again.
 */
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"

#include "Platform/Shared/Assert.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

namespace
{
constexpr std::uint32_t kReplaceOperation = 8;
constexpr std::size_t kPairSize = 2;

template <class T> bool ReadValue(JSON_PropertyReader &reader, bool present, const char *key, T &value, bool required)
{
    if (!required)
        return reader.TryRead(key, value);
    // A missing key raises for a new task; an upgrade keeps the value.
    reader.Read(key, value);
    // Read gives no result to pass on here, so the presence found beforehand tells the caller
    // whether the key was there.
    return present;
}

std::int32_t IntegerOf(const json_spirit::mValue &element, const char *key)
{
    if (element.type() != json_spirit::int_type)
        throw JSON_IncompatibleTypeException(key, "integers expected");
    // Fetched in 64 bits so that the range can be tested before narrowing: 2147483648 throws
    // instead of wrapping to a negative number.
    const std::int64_t wide = element.get_int64();
    if (wide < INT32_MIN || wide > INT32_MAX)
        throw JSON_IncompatibleTypeException(key, "integer out of range");
    return static_cast<std::int32_t>(wide);
}
}

CTaskKeyReader::CTaskKeyReader(JSON_PropertyReader &reader, const json_spirit::mObject &object, std::uint32_t operation,
                               const STaskNameTables &tables)
      : m_reader(reader), m_object(object), m_operation(operation), m_tables(tables)
{
}

bool CTaskKeyReader::IsReplace() const
{
    return m_operation == kReplaceOperation;
}

bool CTaskKeyReader::Has(const char *key) const
{
    return m_object.find(key) != m_object.end();
}

bool CTaskKeyReader::Number(const char *key, float &value, bool required)
{
    return ReadValue(m_reader, Has(key), key, value, required);
}

bool CTaskKeyReader::Distance(const char *key, float &value, bool required)
{
    // The scale lasts until this method returns or throws, so the keys read afterwards are not
    // affected.
    CReaderScale scale(m_reader, kDistanceScale);
    return Number(key, value, required);
}

bool CTaskKeyReader::Integer(const char *key, std::int32_t &value, bool required)
{
    return ReadValue(m_reader, Has(key), key, value, required);
}

bool CTaskKeyReader::Bool(const char *key, bool &value, bool required)
{
    return ReadValue(m_reader, Has(key), key, value, required);
}

bool CTaskKeyReader::Text(const char *key, std::string &value, bool required)
{
    return ReadValue(m_reader, Has(key), key, value, required);
}

bool CTaskKeyReader::Texts(const char *key, std::vector<std::string> &value)
{
    return m_reader.TryRead(key, value);
}

bool CTaskKeyReader::Names(const char *key, std::uint64_t &value, const SNameTable &table)
{
    return m_reader.TryReadFlags(key, value, table.convertor, table.table);
}

void CTaskKeyReader::Duration(std::int32_t &rounds, float &time, bool existing, bool otherLimit)
{
    Integer("DurationRound", rounds);
    Number("DurationTime", time);
    // A new task needs at least one limit: 0 rounds with a time of 2.5 passes, 0 rounds with a
    // time of 0 asserts unless the caller has another limit. An existing task is exempt, as its
    // limits were set earlier.
    if (!existing && rounds < 1 && !(time > 0.0f) && !otherLimit)
        QXAssert(false, "It's required to set the duration of the task.");
}

bool CTaskKeyReader::Array(const char *key, json_spirit::mArray &value)
{
    return m_reader.TryRead(key, value);
}

CVec2 CTaskKeyReader::PointAt(const json_spirit::mArray &array, std::size_t index, const char *key)
{
    // The index is tested first, since the type check reads the element. Both failures raise the
    // same error.
    if (index >= array.size() || array[index].type() != json_spirit::array_type)
        throw JSON_IncompatibleTypeException(key, "points [x, y] expected");
    const json_spirit::mArray &point = array[index].get_array();
    if (point.size() < kPairSize)
        throw JSON_PropertyException(key, "a point needs two numbers");
    // A fresh reader is used, so the scales and adjustments set on m_reader play no part in
    // points. Elements after the second are ignored.
    JSON_PropertyReader positioned;
    positioned.propertyArray = &point;
    CVec2 value;
    positioned.Read(0, value.x);
    positioned.Read(1, value.y);
    return value;
}

bool CTaskKeyReader::Pair(const char *key, CVec2 &value, bool required)
{
    const json_spirit::mObject *properties = m_reader.properties;
    const json_spirit::mObject *adjustments = m_reader.adjustments;
    // Returns null for a missing source or key, but throws when the key exists and is no array of
    // at least two elements. A malformed pair is therefore never mistaken for an absent one.
    const auto arrayIn = [&](const json_spirit::mObject *source) -> const json_spirit::mArray *
    {
        if (source == nullptr)
            return nullptr;
        const auto found = source->find(key);
        if (found == source->end())
            return nullptr;
        if (found->second.type() != json_spirit::array_type)
            throw JSON_IncompatibleTypeException(key, "a pair [a, b] expected");
        if (found->second.get_array().size() < kPairSize)
            throw JSON_PropertyException(key, "a pair needs two numbers");
        return &found->second.get_array();
    };
    const json_spirit::mArray *base = arrayIn(properties);
    const json_spirit::mArray *adjustment = arrayIn(adjustments);
    if (base == nullptr && adjustment == nullptr)
    {
        // A missing required pair is tolerated when the reader allows missing keys; value then
        // stays as it was and the result is false.
        if (required && !m_reader.allowMissing)
            throw JSON_PropertyException(key, "No property or adjustment could be found by this name");
        return false;
    }
    // Numbers by position, combined like any other: a replacement takes them, an adjustment adds them.
    JSON_PropertyReader positioned = m_reader;
    // Works on a copy, so m_reader keeps its own sources. Reset comes before the assignments so
    // that it cannot undo them.
    positioned.Reset();
    positioned.propertyArray = base;
    positioned.adjustmentArray = adjustment;
    // Once a pair has been found, both of its numbers are required.
    positioned.allowMissing = false;
    positioned.Read(0, value.x);
    positioned.Read(1, value.y);
    return true;
}

bool CTaskKeyReader::Integers(const char *key, std::vector<std::int32_t> &value)
{
    json_spirit::mArray elements;
    if (!m_reader.TryRead(key, elements))
        return false;
    // Collected separately, so an element that throws leaves the caller's list untouched.
    std::vector<std::int32_t> read;
    for (const json_spirit::mValue &element : elements)
        read.push_back(IntegerOf(element, key));
    value = std::move(read);
    return true;
}

bool CTaskKeyReader::AppendIntegers(const char *key, std::vector<std::int32_t> &value)
{
    std::vector<std::int32_t> read;
    if (!Integers(key, read))
        return false;
    // With [1, 2] stored and [3] read, a replacement leaves [3] and other operations give [1, 2,
    // 3]. Duplicates are kept. An empty array in a replacement clears the list, whereas a missing
    // key returned earlier and changed nothing.
    if (IsReplace())
        value.clear();
    value.insert(value.end(), read.begin(), read.end());
    return true;
}

bool CTaskKeyReader::Filter(CTargetingFilter &filter)
{
    return filter.ReadDefinitionFilter(m_reader, m_object, m_tables.targeting);
}

// Saves both scales before overwriting them, so scopes can be nested: the inner one puts back the
// outer one's values. The reader is held by reference and must outlive this object.
CReaderScale::CReaderScale(JSON_PropertyReader &reader, float scale)
      : m_reader(reader), m_propertyScale(reader.propertyScale), m_adjustmentScale(reader.adjustmentScale)
{
    reader.propertyScale = scale;
    reader.adjustmentScale = scale;
}

CReaderScale::~CReaderScale()
{
    m_reader.propertyScale = m_propertyScale;
    m_reader.adjustmentScale = m_adjustmentScale;
}
