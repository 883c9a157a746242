/*
 * Checks archives that are cut into numbered part files and read back as one stream. The tests
 * cover the part names, whole archives opened through C_ZipArchive or the file layer, and the
 * minizip callbacks themselves. The callbacks are called directly through the filled function
 * table, on three small parts in which each digit equals its offset in the stream.
 */
#include "Utilities/Compression/SplitZip.h"

#include "Framework/Quillframe/IO/File/FileTestSupport.h"
#include "IO/File/BaseFileIO.h"
#include "Utilities/Compression/ZipCpp.h"

#include <ioapi.h>

namespace
{
using namespace FileTest;

// Makes lowercase text from a linear congruential generator with a fixed seed, so each call with
// the same size gives the same bytes. Such letters compress far less than repeated text, which
// leaves enough data to cut into parts.
std::string SomeText(size_t size)
{
    std::string text(size, ' ');
    uint32_t state = 12345;
    for (char &c : text)
    {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the higher ones are
        // used.
        c = static_cast<char>('a' + (state >> 16) % 26);
    }
    return text;
}

TEST(SplitZip, PartNames)
{
    EXPECT_EQ(SplitZip::PartPath("/x/data.jet", 1), "/x/data.jet.0001");
    EXPECT_EQ(SplitZip::PartPath("b", 12), "b.0012");
}

class CSplitZipTest : public CFileIOFixture
{
};

TEST_F(CSplitZipTest, ThreePartArchiveReadsBackWhole)
{
    const std::string path = AssetRoot() + "Assets/split.jet";
    const std::string big = SomeText(50000);
    // The entries are enciphered with the password that m_fileIO itself reports, since the
    // OpenFile calls below pass none.
    MakeZip(path, {{"a/b.txt", "split entry"}, {"a/big.txt", big}}, m_fileIO->GetArchivePassword().c_str());
    SplitFile(path, 3);
    ASSERT_TRUE(fs::exists(path + ".0003"));

    ASSERT_TRUE(m_fileIO->OpenArchive(path, 3, Read));
    // OpenFile is given only an entry name, so the policy has to list this archive as a place to
    // look.
    m_fileIO->m_assetPolicy.AddLocation(Archive, path);
    for (const auto &[name, content] : {std::pair<std::string, std::string>{"a/b.txt", "split entry"},
                                        {"a/big.txt", big}})
    {
        SCOPED_TRACE(name);
        std::unique_ptr<IFile> file(m_fileIO->OpenFile(name, m_fileIO->m_assetPolicy, Read));
        ASSERT_TRUE(file);
        std::string text;
        EXPECT_TRUE(file->ReadString(text));
        EXPECT_EQ(text, content);
    }
}

TEST_F(CSplitZipTest, MissingPartKeepsTheArchiveClosed)
{
    const std::string path = m_temp / "gap.zip";
    MakeZip(path, {{"a.txt", SomeText(3000)}});
    SplitFile(path, 3);
    // Removing the middle part leaves a gap between two parts that do exist.
    fs::remove(path + ".0002");
    EXPECT_EQ(C_ZipArchive::Open(path, 3, Read), nullptr);
    EXPECT_EQ(C_ZipArchive::Open(path, 0, Read), nullptr);
}

TEST(SplitZipFunctions, StreamSpansParts)
{
    CTempFolder temp;
    const std::string path = temp / "stream";
    // Parts of 4, 3 and 3 bytes cover the offsets 0 to 3, 4 to 6 and 7 to 9. No file is written
    // under the plain path.
    WriteText(path + ".0001", "0123");
    WriteText(path + ".0002", "456");
    WriteText(path + ".0003", "789");

    zlib_filefunc64_def functions = {};
    SplitZip::FillFileFunctions(functions, 3);
    // Mode 0 asks neither to read nor for an existing file, and the open is refused.
    EXPECT_EQ(functions.zopen64_file(functions.opaque, path.c_str(), 0),
              nullptr);
    voidpf stream = functions.zopen64_file(functions.opaque, path.c_str(),
                                           ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
    ASSERT_NE(stream, nullptr);

    char buffer[16] = {};
    // One read has to cross both part borders.
    EXPECT_EQ(functions.zread_file(functions.opaque, stream, buffer, 10), 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(functions.ztell64_file(functions.opaque, stream), 10u);
    // At the end of the last part a read returns 0 bytes.
    EXPECT_EQ(functions.zread_file(functions.opaque, stream, buffer, 4), 0u);

    struct Case
    {
        ZPOS64_T start;
        ZPOS64_T offset;
        int origin;
        ZPOS64_T tell;
        char next;
    } cases[] = {
        {0, 4, ZLIB_FILEFUNC_SEEK_SET, 4, '4'}, // the first part's size is the start of the second
        {9, 0, ZLIB_FILEFUNC_SEEK_SET, 0, '0'},
        {0, 8, ZLIB_FILEFUNC_SEEK_SET, 8, '8'},
        {1, 2, ZLIB_FILEFUNC_SEEK_CUR, 3, '3'},
        {2, 5, ZLIB_FILEFUNC_SEEK_CUR, 7, '7'}, // from part one into part three
        {5, 1, ZLIB_FILEFUNC_SEEK_CUR, 6, '6'},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.offset);
        // Going to start from the beginning first makes each case independent of where the last
        // one stopped. For {5, 1, CUR} the stream goes to 5, then to 6, the last byte of part two.
        ASSERT_EQ(functions.zseek64_file(functions.opaque, stream, c.start, ZLIB_FILEFUNC_SEEK_SET), 0);
        EXPECT_EQ(functions.zseek64_file(functions.opaque, stream, c.offset, c.origin), 0);
        EXPECT_EQ(functions.ztell64_file(functions.opaque, stream), c.tell);
        // Reading a byte shows that the right part is in use, which the reported position alone
        // would not.
        EXPECT_EQ(functions.zread_file(functions.opaque, stream, buffer, 1), 1u);
        EXPECT_EQ(buffer[0], c.next);
    }

    EXPECT_EQ(functions.zseek64_file(functions.opaque, stream, 0, ZLIB_FILEFUNC_SEEK_END), 0);
    EXPECT_EQ(functions.ztell64_file(functions.opaque, stream), 10u);
    // Offset 10, the end itself, is a valid position; 11 lies beyond it and is refused.
    EXPECT_EQ(functions.zseek64_file(functions.opaque, stream, 11, ZLIB_FILEFUNC_SEEK_SET), -1);
    // The stream is read-only: a write transfers nothing and, as the next check shows, sets no
    // error.
    EXPECT_EQ(functions.zwrite_file(functions.opaque, stream, "x", 1), 0u);
    EXPECT_EQ(functions.zerror_file(functions.opaque, stream), 0);
    EXPECT_EQ(functions.zerror_file(functions.opaque, nullptr), -101010);
    EXPECT_EQ(functions.zclose_file(functions.opaque, stream), 0);
}
} // namespace
