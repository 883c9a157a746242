/*
 * Supplies the shared part of the digest wrappers: HashString drives the derived class's Reset,
 * Update and ComputeHash in that order, and SelfTest runs the test text through it and throws on a
 * mismatch.
 */
#include "Utilities/Checksum/hashwrapper.h"

#include <utility>

hashException::hashException(int number, std::string message)
    : m_number(number)
    , m_message(std::move(message))
{
}

hashwrapper::hashwrapper()
    : m_testText("The quick brown fox jumps over the lazy dog")
{
}

// Goes through HashString and so calls Reset; run it before feeding a message, not in the middle
// of one.
void hashwrapper::SelfTest()
{
    const std::string computed = HashString(m_testText);
    const std::string expected = ExpectedTestHash();
    if (computed != expected)
        throw hashException(kSelfTestFailed,
                            "hash test-error: \"" + computed + "\" is not \"" + expected + "\" as supposed to be.");
}

std::string hashwrapper::HashString(std::string text)
{
    Reset();
    Update(reinterpret_cast<const unsigned char *>(text.data()), static_cast<unsigned int>(text.size()));
    return ComputeHash();
}
