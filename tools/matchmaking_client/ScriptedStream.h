#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One record of a scripted side: its step from the start of play and its bytes.
struct SStreamRecord
{
    std::uint64_t step = 0;
    std::string bytes;
};

// A scripted side holds at most this many records, each of 1 to kMaxStreamRecordBytes bytes, within an hour of
// steps from the start of play.
constexpr std::size_t kMaxStreamRecords = 100000;
constexpr std::size_t kMaxStreamRecordBytes = 4096;
constexpr std::uint64_t kMaxStreamStep = 60ull * 60ull * 60ull;

// Reads a scripted side's text: one "STEP HEX" line a record (the record's bytes in lower-case hexadecimal),
// steps in order. False, with the first bad line's number and nothing read, on anything else.
bool ReadScriptedStream(const std::string &text, std::vector<SStreamRecord> &records, std::string &error);
