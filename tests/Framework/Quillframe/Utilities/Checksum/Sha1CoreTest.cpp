/*
 * Drives the SHA-1 core through Reset, Input and Result, with the running state held in a context
 * that the caller owns. The tests pin the return codes as well as the digests.
 */
#include "Utilities/Checksum/Digest.h"
#include "Utilities/Checksum/Sha1Core.h"

#include <gtest/gtest.h>

namespace
{
const unsigned char kAbc[] = {'a', 'b', 'c'};
const char kAbcDigest[] = "a9993e364706816aba3e25717850c26c9cd0d89d";
}

TEST(Sha1Core, NullArgumentsAreRefused)
{
    CSha1Core sha1;
    SSha1Context context;
    unsigned char digest[20];
    EXPECT_EQ(sha1.Reset(nullptr), shaNull);
    EXPECT_EQ(sha1.Input(nullptr, kAbc, 3), shaNull);
    EXPECT_EQ(sha1.Input(&context, nullptr, 3), shaNull);
    // A null pointer is accepted when the length is 0, as there is nothing to read.
    EXPECT_EQ(sha1.Input(&context, nullptr, 0), shaSuccess);
    EXPECT_EQ(sha1.Result(nullptr, digest), shaNull);
    EXPECT_EQ(sha1.Result(&context, nullptr), shaNull);
}

TEST(Sha1Core, ResultIsRepeatableAndInputAfterItIsAStateError)
{
    CSha1Core sha1;
    SSha1Context context;
    unsigned char digest[20];
    ASSERT_EQ(sha1.Reset(&context), shaSuccess);
    ASSERT_EQ(sha1.Input(&context, kAbc, 3), shaSuccess);
    ASSERT_EQ(sha1.Result(&context, digest), shaSuccess);
    EXPECT_EQ(BytesToHex(digest, 20), kAbcDigest);

    unsigned char again[20];
    // A second Result must not pad and hash the context again, or the digest would change.
    ASSERT_EQ(sha1.Result(&context, again), shaSuccess);
    EXPECT_EQ(BytesToHex(again, 20), kAbcDigest);

    EXPECT_EQ(sha1.Input(&context, kAbc, 3), shaStateError);
    // The refused Input leaves the context in error, so even Result, which worked twice before,
    // now fails.
    EXPECT_EQ(sha1.Result(&context, digest), shaStateError);

    // Reset clears the error and makes the context usable again.
    ASSERT_EQ(sha1.Reset(&context), shaSuccess);
    ASSERT_EQ(sha1.Input(&context, kAbc, 3), shaSuccess);
    ASSERT_EQ(sha1.Result(&context, digest), shaSuccess);
    EXPECT_EQ(BytesToHex(digest, 20), kAbcDigest);
}
