/*
 * Hands out one block again and again while it is large enough, and replaces it when it is not.
 */
#include "Utilities/Encoding/ByteBuffer.h"

unsigned char *ByteBuffer::Resize(int size)
{
    if (size < 0)
        return nullptr;
    if (m_capacity < size)
    {
        // Releasing the old block first avoids holding both at once; its contents are not carried
        // over.
        m_data.reset();
        m_data = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(size));
        m_capacity = size;
    }
    m_size = size;
    return m_data.get();
}
