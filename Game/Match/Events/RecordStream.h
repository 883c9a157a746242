#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

// Little-endian, unpadded field coding of the network-event records. A record lists its fields once, in wire
// order, as a static Fields(self, io) over either coder: io(value) for numbers, texts, points and fixed
// arrays, io.List(list, maximum) for counted lists, io.template Reserved<T>() for a field written as 0 and
// ignored when read.

// Unsigned integer of the same width, for the byte coding of every number type.
template <class T>
using tRecordBits =
    std::conditional_t<sizeof(T) == 1, std::uint8_t,
                       std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                          std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

// Reads fields from a peer's bytes. Every count is checked against the bytes left and the field's maximum
// before anything is allocated; the first field that does not fit stops the reading and fails the record, and
// the fields after it keep their values.
class CRecordReader
{
public:
    // The longest text a record accepts.
    static constexpr std::uint32_t kMaxTextBytes = 65535;

    // Measures the bytes left in the stream (it must be seekable, as string streams are).
    explicit CRecordReader(std::istream &in);

    template <class T>
    requires std::is_arithmetic_v<T>
    void operator()(T &value)
    {
        std::uint8_t raw[sizeof(T)];
        if (!Take(raw, sizeof(T)))
            return;
        tRecordBits<T> bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits = static_cast<tRecordBits<T>>(bits | (static_cast<tRecordBits<T>>(raw[i]) << (8 * i)));
        value = std::bit_cast<T>(bits);
    }

    void operator()(std::string &text);
    void operator()(CVec2 &point)
    {
        (*this)(point.x);
        (*this)(point.y);
    }
    template <class T, std::size_t N> void operator()(std::array<T, N> &values)
    {
        for (T &value : values)
            (*this)(value);
    }

    template <class T>
    requires std::is_arithmetic_v<T>
    void List(std::vector<T> &values, std::uint32_t maximum)
    {
        std::uint32_t count = 0;
        if (!ReadCount(count, maximum, sizeof(T)))
            return;
        values.assign(count, T{});
        for (T &value : values)
            (*this)(value);
    }
    // Like List, but a longer list (whose bytes are all there) is cut to its first maximum items and the rest
    // skipped.
    template <class T>
    void ListUpTo(std::vector<T> &values, std::uint32_t maximum)
    {
        std::uint32_t count = 0;
        if (!ReadCount(count, 0xFFFFFFFFu, sizeof(T)))
            return;
        const std::uint32_t kept = count < maximum ? count : maximum;
        values.assign(kept, T{});
        for (T &value : values)
            (*this)(value);
        Skip(static_cast<std::uint64_t>(count - kept) * sizeof(T));
    }
    // One byte per flag; any byte other than 0 is true.
    void List(std::vector<bool> &flags, std::uint32_t maximum);
    void List(std::vector<std::string> &texts, std::uint32_t maximum);

    template <class T> void Reserved()
    {
        T ignored{};
        (*this)(ignored);
    }

    bool Failed() const { return m_failed; }

private:
    bool Take(void *target, std::uint64_t count);
    bool Skip(std::uint64_t count);
    // A count that every item of itemBytes wire bytes, and the maximum, allow.
    bool ReadCount(std::uint32_t &count, std::uint32_t maximum, std::uint64_t itemBytes);

    std::istream &m_in;
    std::uint64_t m_left = 0;
    bool m_failed = false;
};

// Writes fields in the same order; texts and lists go out with their uint32 counts.
class CRecordWriter
{
public:
    explicit CRecordWriter(std::ostream &out) : m_out(out) {}

    template <class T>
    requires std::is_arithmetic_v<T>
    void operator()(const T &value)
    {
        const tRecordBits<T> bits = std::bit_cast<tRecordBits<T>>(value);
        char raw[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i)
            raw[i] = static_cast<char>(static_cast<std::uint8_t>(bits >> (8 * i)));
        m_out.write(raw, sizeof(T));
    }

    void operator()(const std::string &text);
    void operator()(const CVec2 &point)
    {
        (*this)(point.x);
        (*this)(point.y);
    }
    template <class T, std::size_t N> void operator()(const std::array<T, N> &values)
    {
        for (const T &value : values)
            (*this)(value);
    }

    template <class T>
    requires std::is_arithmetic_v<T>
    void List(const std::vector<T> &values, std::uint32_t)
    {
        (*this)(static_cast<std::uint32_t>(values.size()));
        for (const T &value : values)
            (*this)(value);
    }
    // The first maximum items only.
    template <class T>
    void ListUpTo(const std::vector<T> &values, std::uint32_t maximum)
    {
        const std::size_t kept = values.size() < maximum ? values.size() : maximum;
        (*this)(static_cast<std::uint32_t>(kept));
        for (std::size_t n = 0; n < kept; ++n)
            (*this)(values[n]);
    }
    void List(const std::vector<bool> &flags, std::uint32_t);
    void List(const std::vector<std::string> &texts, std::uint32_t);

    template <class T> void Reserved() { (*this)(T{}); }

private:
    std::ostream &m_out;
};
