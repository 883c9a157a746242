#include "IO/File/FilePolicy.h"

#include <gtest/gtest.h>

namespace
{
TEST(FilePolicy, NewPolicyIsUnnamedEmptyAndWritable)
{
    const CFilePolicy policy;
    EXPECT_EQ(policy.m_name, "Unnamed");
    EXPECT_TRUE(policy.GetLocations().empty());
    EXPECT_TRUE(policy.IsWritable());
}

TEST(FilePolicy, WritableOnlyWithoutArchiveOrAsset)
{
    CFilePolicy documents;
    documents.AddLocation(Document);
    EXPECT_TRUE(documents.IsWritable());
    documents.AddLocation(Asset);
    EXPECT_FALSE(documents.IsWritable());

    CFilePolicy folderAndArchive;
    folderAndArchive.AddLocation(Folder, "/some/folder");
    EXPECT_TRUE(folderAndArchive.IsWritable());
    folderAndArchive.AddLocation(Archive, "/some/data.jet");
    EXPECT_FALSE(folderAndArchive.IsWritable());
}

TEST(FilePolicy, FolderPathsEndInOneSlash)
{
    struct Case
    {
        const char *given;
        const char *stored;
    } cases[] = {{"/a/b", "/a/b/"}, {"/a/b/", "/a/b/"}, {"rel", "rel/"}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.given);
        CFilePolicy policy;
        policy.AddLocation(Folder, c.given);
        ASSERT_EQ(policy.GetLocations().size(), 1u);
        const SFileLocation entry = policy.GetLocations()[0];
        EXPECT_EQ(entry.kind, Folder);
        EXPECT_EQ(entry.location, -1);
        EXPECT_EQ(entry.path, c.stored);
    }

    CFilePolicy archive;
    archive.AddLocation(Archive, "/a/data.jet");
    EXPECT_EQ(archive.GetLocations()[0].path, "/a/data.jet");
}

TEST(FilePolicy, AdditionsGoToTheFront)
{
    CFilePolicy policy;
    policy.AddLocation(Document);
    policy.AddLocation(Folder, "/b");
    policy.AddLocation(Cache);
    const std::vector<SFileLocation> locations = policy.GetLocations();
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_EQ(locations[0], (SFileLocation{StorageLocation, Cache, ""}));
    EXPECT_EQ(locations[1], (SFileLocation{Folder, static_cast<eFileLocation>(-1), "/b/"}));
    EXPECT_EQ(locations[2], (SFileLocation{StorageLocation, Document, ""}));
}

// A repeated addition keeps the list free of duplicates but still searches the
// re-added location first, as the caches folder re-added after a download expects.
TEST(FilePolicy, RepeatedLocationMovesToTheFrontOnce)
{
    CFilePolicy policy;
    policy.AddLocation(Asset);
    policy.AddLocation(Cache);
    policy.AddLocation(Archive, "/bundle.zip");
    policy.AddLocation(Cache);
    policy.AddLocation(Cache);
    policy.AddLocation(Folder, "/f");
    policy.AddLocation(Folder, "/f/");

    const std::vector<SFileLocation> locations = policy.GetLocations();
    ASSERT_EQ(locations.size(), 4u);
    EXPECT_EQ(locations[0].path, "/f/");
    EXPECT_EQ(locations[1].location, Cache);
    EXPECT_EQ(locations[2].path, "/bundle.zip");
    EXPECT_EQ(locations[3].location, Asset);
}

TEST(FilePolicy, CopyHoldsTheSameLocations)
{
    CFilePolicy policy;
    policy.m_name = "Mine";
    policy.AddLocation(Asset);
    const CFilePolicy copy(policy);
    EXPECT_EQ(copy.m_name, "Mine");
    EXPECT_EQ(copy.GetLocations(), policy.GetLocations());
    EXPECT_FALSE(copy.IsWritable());

    CFilePolicy assigned;
    assigned = policy;
    EXPECT_EQ(assigned.GetLocations(), policy.GetLocations());
    EXPECT_FALSE(assigned.IsWritable());
}
} // namespace
