#pragma once

#include <memory>

// A reusable output area: grows when asked for more than it holds and never
// shrinks. Resizing does not keep the contents.
class ByteBuffer
{
public:
    // Makes room for size bytes and returns the data (null for a negative size).
    unsigned char *Resize(int size);

    unsigned char *Data() const { return m_data.get(); }
    int Size() const { return m_size; }
    int Capacity() const { return m_capacity; }

private:
    std::unique_ptr<unsigned char[]> m_data;
    int m_size = 0;
    int m_capacity = 0;
};
