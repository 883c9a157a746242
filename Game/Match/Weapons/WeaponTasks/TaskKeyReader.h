#pragma once

#include "Game/Match/Weapons/TargetingFilter.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>
#include <vector>

struct JSON_PropertyReader;

// The name tables task definitions are read through; the factories own the convertors.
struct STaskNameTables
{
    STargetingNameTables targeting;
    SNameTable collisionTypes;
    SNameTable drawLayers;
    SNameTable fireModes;
    SNameTable terrainKinds;
    SNameTable boostTargets;
    SNameTable targetingModes;
};

// Reads the keys of one task definition (or of an upgrade's operation object) with the factory's reader,
// positioned by the caller. Required keys raise the reader's exception when a new task lacks them; an
// upgrade (the reader keeps absent values) leaves them. Every read returns whether the key was given.
class CTaskKeyReader
{
public:
    // Distances in definitions are read at this scale.
    static constexpr float kDistanceScale = 0.625f;

    CTaskKeyReader(JSON_PropertyReader &reader, const json_spirit::mObject &object, std::uint32_t operation,
                   const STaskNameTables &tables);

    bool Number(const char *key, float &value, bool required = false);
    // A distance: both reader scales at 0.625 for the read.
    bool Distance(const char *key, float &value, bool required = false);
    bool Integer(const char *key, std::int32_t &value, bool required = false);
    bool Bool(const char *key, bool &value, bool required = false);
    bool Text(const char *key, std::string &value, bool required = false);
    bool Texts(const char *key, std::vector<std::string> &value);
    bool Names(const char *key, std::uint64_t &value, const SNameTable &table);
    // [a, b]; an array with fewer than two numbers is a reading error.
    bool Pair(const char *key, CVec2 &value, bool required = false);
    // The integers the reader yields for the key replace the list.
    bool Integers(const char *key, std::vector<std::int32_t> &value);
    // The integers are appended; a replacement empties the list first.
    bool AppendIntegers(const char *key, std::vector<std::int32_t> &value);
    // The "TargetingFilter" object of the definition, when given.
    bool Filter(CTargetingFilter &filter);
    // "DurationRound" and "DurationTime". A new task left without a limit (rounds below 1, time not above 0
    // and no other limit of its own) is reported.
    void Duration(std::int32_t &rounds, float &time, bool existing, bool otherLimit = false);
    // The array under the key, read by position afterwards; false when absent.
    bool Array(const char *key, json_spirit::mArray &value);
    // Elements [x, y] of an array read by position: the reader is pointed at the element.
    CVec2 PointAt(const json_spirit::mArray &array, std::size_t index, const char *key);

    bool IsNew() const { return m_operation == 0; }
    bool IsReplace() const;
    bool Has(const char *key) const;
    JSON_PropertyReader &GetReader() { return m_reader; }
    const json_spirit::mObject &GetObject() const { return m_object; }
    const STaskNameTables &GetTables() const { return m_tables; }

private:
    JSON_PropertyReader &m_reader;
    const json_spirit::mObject &m_object;
    std::uint32_t m_operation;
    const STaskNameTables &m_tables;
};

// Sets both scales of the reader and puts back the old ones when it goes, also on an exception.
class CReaderScale
{
public:
    CReaderScale(JSON_PropertyReader &reader, float scale);
    ~CReaderScale();
    CReaderScale(const CReaderScale &) = delete;
    CReaderScale &operator=(const CReaderScale &) = delete;

private:
    JSON_PropertyReader &m_reader;
    float m_propertyScale;
    float m_adjustmentScale;
};
