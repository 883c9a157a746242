#pragma once

#include <string>

// Thrown by hashwrapper::SelfTest when a digest does not match its known value.
class hashException
{
public:
    hashException(int number, std::string message);

    int error_number() const { return m_number; }
    const std::string &error_message() const { return m_message; }

private:
    int m_number;
    std::string m_message;
};

// Base of the digest wrappers: Reset, Update as often as needed, then
// ComputeHash for the lower-case hexadecimal digest; or HashString for one text.
class hashwrapper
{
public:
    static constexpr int kSelfTestFailed = 2;

    hashwrapper();

    // Finishes the digest and returns its hexadecimal text.
    virtual std::string ComputeHash() = 0;
    virtual std::string ToHexText(const unsigned char *digest) = 0;
    virtual void Update(const unsigned char *data, unsigned int length) = 0;
    virtual void Reset() = 0;
    // The digest of the test text "The quick brown fox jumps over the lazy dog".
    virtual std::string ExpectedTestHash() = 0;
    virtual ~hashwrapper() = default;
    // Throws hashException (number 2) when the test text does not hash as expected.
    virtual void SelfTest();
    virtual std::string HashString(std::string text);

protected:
    std::string m_testText;
};
