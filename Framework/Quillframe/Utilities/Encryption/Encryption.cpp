/*
 * Stores the name and type number that a concrete scrambler passes up.
 */
#include "Utilities/Encryption/Encryption.h"

IEncryption::IEncryption(const std::string &name, const int &type)
    : m_name(name)
    , m_type(type)
{
}
