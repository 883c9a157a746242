/*
 * Parses a text script into stepped byte records, one per line: a decimal step, one space, then
 * lowercase hex pairs. One bad line rejects the whole script and empties the output; empty text
 * succeeds with no records.
 */
#include "ScriptedStream.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
int Nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The decimal step before the line's space; false for anything else or a step past the limit.
bool ReadStep(const std::string &line, std::size_t space, std::uint64_t &step)
{
    // At most seven digits, so the conversion below cannot overflow; the first non-digit must be
    // the space itself, which rules out signs and leading blanks.
    if (space == 0 || space == std::string::npos || space > 7 || line.find_first_not_of("0123456789") != space)
        return false;
    step = std::strtoull(line.substr(0, space).c_str(), nullptr, 10);
    return step <= kMaxStreamStep;
}
} // namespace

bool ReadScriptedStream(const std::string &text, std::vector<SStreamRecord> &records, std::string &error)
{
    records.clear();
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();)
    {
        // A last line without a newline ends at the text's size. A trailing newline adds no line,
        // but a blank line elsewhere fails.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        SStreamRecord record;
        const std::size_t space = line.find(' ');
        const std::string hex = space == std::string::npos ? std::string() : line.substr(space + 1);
        // ReadStep must run before the order check, which reads the step it fills in. Equal steps
        // may repeat.
        bool good = records.size() < kMaxStreamRecords && ReadStep(line, space, record.step) &&
                    (records.empty() || record.step >= records.back().step) && !hex.empty() && hex.size() % 2 == 0 &&
                    hex.size() / 2 <= kMaxStreamRecordBytes;
        for (std::size_t i = 0; good && i < hex.size(); i += 2)
        {
            const int high = Nibble(hex[i]);
            const int low = Nibble(hex[i + 1]);
            good = high >= 0 && low >= 0;
            // "4a" gives 4 * 16 + 10 = 74. After a bad digit this byte is meaningless, but the
            // record is dropped below.
            record.bytes.push_back(static_cast<char>(high * 16 + low));
        }
        if (!good)
        {
            error = "line " + std::to_string(number) + ": not a record";
            records.clear();
            return false;
        }
        records.push_back(std::move(record));
    }
    error.clear();
    return true;
}
