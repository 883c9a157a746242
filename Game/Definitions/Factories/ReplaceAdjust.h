#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

struct JSON_PropertyReader;

// The "Replace" and "Adjust" objects of an upgrade object, read together: the reader takes "Replace" as its
// properties and "Adjust" as its adjustments, so numbers add, bools OR and lists append.
struct SReplaceAdjust
{
    // Reads both from the object the reader is on and, when either is there, puts the reader on them (it must
    // not outlive this record then). False, the reader untouched, when neither is there.
    bool ReadAndPosition(JSON_PropertyReader &reader);

    json_spirit::mObject replace;
    json_spirit::mObject adjust;
    bool hasReplace = false;
    bool hasAdjust = false;
};
