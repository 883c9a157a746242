#pragma once

#include <cstdint>
#include <string>

class CBaseFileIO;

// The start of a process's nonces ("counter:start:boot"), kept in a small file of the Document storage. The
// servers count a device's nonces per "start:boot", and every process counts from 0: a process started within
// the second of the one before it must not take that one's start, or its first calls are refused as replays.
class QXStartTime
{
public:
    static constexpr const char *kFileName = "qx_start_time";
    static constexpr const char *kTemporaryName = "qx_start_time.tmp";
    static constexpr const char *kDamagedName = "qx_start_time.bad";

    // The start for a process beginning at now (seconds since 1970): max(now, the stored start + 1), stored in
    // its place, so a clock set back never brings back a start used before. A damaged file is kept aside and now
    // stored; one that cannot be moved aside, or that does not read now, is left as it is and now taken.
    // Main thread only.
    static int64_t Reserve(CBaseFileIO &fileIO, int64_t now);
    // The start in a stored file's text: up to 18 decimal digits, then at most a line end; false otherwise.
    static bool ReadStored(const std::string &text, int64_t &start);
};
