/*
 * Implements the bounds-checked reader and the matching writer for record fields. The reader keeps
 * a budget of bytes left, which every read or skip draws on, and a failure flag that is never
 * cleared once reading has begun. Callers can thus read all fields in a row and test Failed() once
 * at the end.
 */
#include "Game/Match/Events/RecordStream.h"

CRecordReader::CRecordReader(std::istream &in) : m_in(in)
{
    // A stream that cannot tell its size reads as empty.
    const std::istream::pos_type start = in.tellg();
    if (start == std::istream::pos_type(-1))
    {
        m_failed = true;
        return;
    }
    // Counts from the current position, not from the start: 100 bytes with 4 already read leave
    // 96.
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(start);
    m_failed = end == std::istream::pos_type(-1) || end < start || !in;
    if (!m_failed)
        m_left = static_cast<std::uint64_t>(end - start);
}

bool CRecordReader::Take(void *target, std::uint64_t count)
{
    // Refused before the stream is touched: with 3 bytes left, a 4-byte number fails and consumes
    // nothing.
    if (m_failed || count > m_left)
    {
        m_failed = true;
        return false;
    }
    m_in.read(static_cast<char *>(target), static_cast<std::streamsize>(count));
    m_failed = static_cast<std::uint64_t>(m_in.gcount()) != count;
    m_left -= count;
    return !m_failed;
}

bool CRecordReader::Skip(std::uint64_t count)
{
    if (m_failed || count > m_left)
    {
        m_failed = true;
        return false;
    }
    m_in.ignore(static_cast<std::streamsize>(count));
    m_failed = static_cast<std::uint64_t>(m_in.gcount()) != count;
    m_left -= count;
    return !m_failed;
}

bool CRecordReader::ReadCount(std::uint32_t &count, std::uint32_t maximum, std::uint64_t itemBytes)
{
    (*this)(count);
    // The product is taken in 64 bits, since 0x40000000 items of 4 bytes would wrap to 0 in 32.
    // The bytes left no longer include the count itself.
    if (!m_failed && (count > maximum || static_cast<std::uint64_t>(count) * itemBytes > m_left))
        m_failed = true;
    return !m_failed;
}

void CRecordReader::operator()(std::string &text)
{
    std::uint32_t count = 0;
    if (!ReadCount(count, kMaxTextBytes, 1))
        return;
    // Read into a local first, so a failed read leaves text unchanged.
    std::string read(count, '\0');
    if (Take(read.data(), count))
        text = std::move(read);
}

void CRecordReader::List(std::vector<bool> &flags, std::uint32_t maximum)
{
    std::uint32_t count = 0;
    if (!ReadCount(count, maximum, 1))
        return;
    flags.assign(count, false);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // vector<bool> cannot hand out a bool reference, so the flag goes through a byte.
        std::uint8_t byte = 0;
        (*this)(byte);
        flags[i] = byte != 0;
    }
}

void CRecordReader::List(std::vector<std::string> &texts, std::uint32_t maximum)
{
    std::uint32_t count = 0;
    // Each text takes at least its 4-byte count.
    if (!ReadCount(count, maximum, sizeof(std::uint32_t)))
        return;
    // The count check covers only the smallest size of the texts; one that does not fit fails the
    // record and leaves the rest empty.
    texts.assign(count, std::string());
    for (std::string &text : texts)
        (*this)(text);
}

// The count is in bytes: "ab" goes out as 02 00 00 00 61 62.
void CRecordWriter::operator()(const std::string &text)
{
    (*this)(static_cast<std::uint32_t>(text.size()));
    m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The maximum is accepted only so that one Fields function can drive both coders.
void CRecordWriter::List(const std::vector<bool> &flags, std::uint32_t)
{
    (*this)(static_cast<std::uint32_t>(flags.size()));
    for (const bool flag : flags)
        (*this)(static_cast<std::uint8_t>(flag ? 1 : 0));
}

void CRecordWriter::List(const std::vector<std::string> &texts, std::uint32_t)
{
    (*this)(static_cast<std::uint32_t>(texts.size()));
    for (const std::string &text : texts)
        (*this)(text);
}
