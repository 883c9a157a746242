#pragma once

#include <cstddef>
#include <string>

// An in-place, length-preserving byte scrambler. It keeps stored data from a
// casual look; it is not a cipher and proves nothing about who wrote the data.
class IEncryption
{
public:
    IEncryption(const std::string &name, const int &type);
    virtual ~IEncryption() = default;

    virtual void Encrypt(void *data, size_t length) = 0;
    // Exactly undoes Encrypt on the same bytes.
    virtual void Decrypt(void *data, size_t length) = 0;

    const std::string &GetName() const { return m_name; }
    int GetType() const { return m_type; }

private:
    std::string m_name;
    int m_type;
};
