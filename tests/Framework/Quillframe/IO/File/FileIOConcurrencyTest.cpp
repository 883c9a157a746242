#include "IO/File/BaseFileIO.h"

#include "Framework/Quillframe/IO/File/FileTestSupport.h"
#include "Utilities/Compression/ZipCpp.h"

#include <pthread.h>

#include <atomic>
#include <thread>

namespace
{
using namespace FileTest;

using CFileIOConcurrencyTest = CFileIOFixture;

// The texture loader reads through the Asset policy while the main thread adds
// archives and folders to it and re-reads an archive's directory.
TEST_F(CFileIOConcurrencyTest, ReaderSeesWholePoliciesWhileTheyChange)
{
    constexpr int kArchives = 20;
    WriteText(AssetRoot() + "Assets/base.txt", "base");
    const std::string shared = m_temp / "shared.zip";
    MakeZip(shared, {{"Assets/zipped.txt", "zipped"}, {"Assets/dir/", ""}, {"Assets/dir/in.txt", "in"}});
    ASSERT_TRUE(m_fileIO->OpenArchive(shared, 0, Read));
    m_fileIO->m_assetPolicy.AddLocation(Archive, shared);
    for (int i = 0; i < kArchives; ++i)
        MakeZip(m_temp / ("bundle" + std::to_string(i) + ".zip"), {{"Assets/b" + std::to_string(i) + ".txt", "b"}});

    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread reader([&] {
        pthread_setname_np(pthread_self(), "Test Reader");
        do
        {
            std::unique_ptr<IFile> base(m_fileIO->OpenFile("Assets/base.txt", m_fileIO->m_assetPolicy, Read));
            std::unique_ptr<IFile> zipped(m_fileIO->OpenFile("Assets/zipped.txt", m_fileIO->m_assetPolicy, Read));
            std::string text;
            if (!base || !base->ReadString(text) || text != "base")
                ++failures;
            if (!zipped || !zipped->ReadString(text) || text != "zipped")
                ++failures;
            if (!m_fileIO->FileExists("Assets/dir/in.txt", m_fileIO->m_assetPolicy))
                ++failures;
            std::vector<std::string> files;
            m_fileIO->FilesAndFoldersInDirectory("Assets/dir", m_fileIO->m_assetPolicy, &files, "", nullptr);
            if (files != std::vector<std::string>{"in.txt"})
                ++failures;
        } while (!done.load());
    });

    for (int i = 0; i < kArchives; ++i)
    {
        const std::string bundle = m_temp / ("bundle" + std::to_string(i) + ".zip");
        ASSERT_TRUE(m_fileIO->OpenArchive(bundle, 0, Read));
        m_fileIO->m_assetPolicy.AddLocation(Archive, bundle);
        m_fileIO->m_assetPolicy.AddLocation(Cache);
        m_fileIO->m_assetPolicy.AddLocation(Folder, m_temp / ("folder" + std::to_string(i % 3)));
        ASSERT_TRUE(C_ZipArchive::Find(shared)->Init(shared, 0, Read));
    }
    done = true;
    reader.join();

    EXPECT_EQ(failures.load(), 0);
    // Cache and the three folders once each, the bundles, the shared archive and Asset.
    EXPECT_EQ(m_fileIO->m_assetPolicy.GetLocations().size(), 1u + 3u + kArchives + 1u + 1u);
    std::unique_ptr<IFile> last(m_fileIO->OpenFile("Assets/b19.txt", m_fileIO->m_assetPolicy, Read));
    EXPECT_TRUE(last);
}
} // namespace
