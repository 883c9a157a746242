#pragma once

#include "Utilities/Encryption/Encryption.h"

// The save scrambler of QFDATA containers and cached files (type 1). Its
// transform is fixed for good: every stored container on every device was
// written with it.
class CDorvaneEncryption : public IEncryption
{
public:
    static constexpr int kType = 1;

    CDorvaneEncryption();

    void Encrypt(void *data, size_t length) override;
    void Decrypt(void *data, size_t length) override;
};
