#pragma once

#include <cstdint>

// Numeric ids of the texts in "Assets/Loc/en.xml": the n-th distinct key of
// that file has id n. Keep this list and the file in the same order; a test
// checks them against each other.
enum eLocID : uint32_t
{
    LOC_GENERIC_YES = 0,
    LOC_GENERIC_NO,
    LOC_GENERIC_OK,
    LOC_GENERIC_CANCEL,
    LOC_GENERIC_BACK,
    LOC_GENERIC_RETRY,
    LOC_GENERIC_LOADING,
    LOC_GENERIC_ERROR,
    LOC_GENERIC_NO_CONNECTION,
    LOC_DURATIONFORMAT_Second,
    LOC_DURATIONFORMAT_Seconds,
    LOC_DURATIONFORMAT_Minute,
    LOC_DURATIONFORMAT_Minutes,
    LOC_DURATIONFORMAT_Hour,
    LOC_DURATIONFORMAT_Hours,
    LOC_DURATIONFORMAT_Day,
    LOC_DURATIONFORMAT_Days,
    LOC_DURATIONFORMATSHORT_Second,
    LOC_DURATIONFORMATSHORT_Seconds,
    LOC_DURATIONFORMATSHORT_Minute,
    LOC_DURATIONFORMATSHORT_Minutes,
    LOC_DURATIONFORMATSHORT_Hour,
    LOC_DURATIONFORMATSHORT_Hours,
    LOC_DURATIONFORMATSHORT_Day,
    LOC_DURATIONFORMATSHORT_Days,
    LOC_TIMEFORMAT_D_H,
    LOC_TIMEFORMAT_H_M,
    LOC_TIMEFORMAT_M_S,
    LOC_TIMEFORMAT_S,
    LOC_DATEDISPLAY,
    LOC_ID_COUNT
};
