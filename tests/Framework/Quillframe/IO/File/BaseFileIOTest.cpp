/*
 * Drives CBaseFileIO through the fixture's asset, document and cache roots and checks how a policy
 * turns a relative name into a file. A policy is a list of locations, and the tests show that one
 * added later is searched earlier. Names are checked before they are joined to a root, and writing
 * needs a policy whose locations are all writable. An archive location serves entries once
 * OpenArchive has opened that path. Results are checked against the files on disk and against
 * captured log lines, whose wording therefore counts.
 */
#include "IO/File/BaseFileIO.h"

#include "Framework/Quillframe/IO/File/FileTestSupport.h"
#include "Utilities/Compression/ZipCpp.h"

#include <sys/stat.h>

#include <algorithm>

namespace
{
using namespace FileTest;

using CBaseFileIOTest = CFileIOFixture;

// The caller keeps ownership and must have checked for null. A failed read is recorded and the
// test goes on with whatever text was returned.
std::string ReadAll(IFile *file)
{
    std::string text;
    EXPECT_TRUE(file->ReadString(text));
    return text;
}

// Works on a copy, so that tests compare which names were listed and do not depend on the order
// the file system returns them in.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CBaseFileIOTest, EngineHasFourNamedPolicies)
{
    // Compares addresses, not contents: GetPolicy has to return the engine's own member, so that a
    // location added to the member is also seen by code that looks the policy up by name.
    struct Case
    {
        const char *name;
        CFilePolicy *member;
        eFileLocation location;
        bool writable;
    } cases[] = {
        {"Asset", &m_fileIO->m_assetPolicy, Asset, false},
        {"Document", &m_fileIO->m_documentPolicy, Document, true},
        {"Cache", &m_fileIO->m_cachePolicy, Cache, true},
        {"External", &m_fileIO->m_externalPolicy, External, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_fileIO->GetPolicy(c.name), c.member);
        EXPECT_EQ(c.member->m_name, c.name);
        EXPECT_EQ(c.member->GetLocations(), (std::vector<SFileLocation>{{StorageLocation, c.location, ""}}));
        EXPECT_EQ(c.member->IsWritable(), c.writable);
    }
    // An unknown name gives null, not a default policy.
    EXPECT_EQ(m_fileIO->GetPolicy("Temp"), nullptr);
}

TEST_F(CBaseFileIOTest, RootsAndFullPaths)
{
    EXPECT_EQ(m_fileIO->GetRootPath(Asset), AssetRoot());
    EXPECT_EQ(m_fileIO->GetRootPath(Document), DocumentRoot());
    // External starts with an empty root, which is why a full path passes through GetFullPath
    // unchanged.
    EXPECT_EQ(m_fileIO->GetRootPath(External), "");
    EXPECT_EQ(m_fileIO->GetFullPath(External, "/x/y.txt"), "/x/y.txt");
    EXPECT_EQ(m_fileIO->GetFullPath(Document, "a.txt"), DocumentRoot() + "a.txt");

    // The first registration wins; a slash is always appended.
    m_fileIO->SetRootPath(Document, "/elsewhere");
    EXPECT_EQ(m_fileIO->GetRootPath(Document), DocumentRoot());
    // The root was still empty, so this registration takes effect. The slash is added without
    // looking at the end of the path: "/ext/" becomes "/ext//".
    m_fileIO->SetRootPath(External, "/ext/");
    EXPECT_EQ(m_fileIO->GetRootPath(External), "/ext//");
}

TEST_F(CBaseFileIOTest, FolderBeforeDocumentWinsWhenItHoldsTheFile)
{
    const std::string folder = m_temp / "folder";
    WriteText(DocumentRoot() + "both.txt", "document");
    WriteText(folder + "/both.txt", "folder");
    WriteText(DocumentRoot() + "docOnly.txt", "document only");

    CFilePolicy policy;
    policy.AddLocation(Document);
    // The newer location goes ahead of the older one, so the search order is the folder, then
    // Document. "both.txt" stops at the folder, while "docOnly.txt" is missing there and falls
    // through.
    policy.AddLocation(Folder, folder);

    // OpenFile returns a raw pointer that the caller owns, or null on failure, hence the
    // unique_ptr and the assert before use.
    std::unique_ptr<IFile> both(m_fileIO->OpenFile("both.txt", policy, Read));
    ASSERT_TRUE(both);
    EXPECT_EQ(ReadAll(both.get()), "folder");
    std::unique_ptr<IFile> docOnly(m_fileIO->OpenFile("docOnly.txt", policy, Read));
    ASSERT_TRUE(docOnly);
    EXPECT_EQ(ReadAll(docOnly.get()), "document only");
    // A file from a storage location reports its full path, which also proves which location
    // served it.
    EXPECT_EQ(docOnly->GetFileName(), DocumentRoot() + "docOnly.txt");
}

TEST_F(CBaseFileIOTest, MissingFileIsLoggedOnce)
{
    CLogCapture log;
    EXPECT_EQ(m_fileIO->OpenFile("nothing.txt", m_fileIO->m_documentPolicy, Read), nullptr);
    EXPECT_EQ(log.Count("Error loading file (nothing.txt) using Document policy."), 1u);
}

TEST_F(CBaseFileIOTest, ReadFailuresSayWhy)
{
    WriteText(AssetRoot() + "Assets/there.txt", "x");
    // create_directory makes just the last level, so the Assets folder must exist before this
    // line.
    fs::create_directory(AssetRoot() + "Assets/folder.txt");
    const std::string pipe = AssetRoot() + "Assets/pipe.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    CFilePolicy &assets = m_fileIO->m_assetPolicy;
    // An empty description means that the file can be read.
    EXPECT_EQ(m_fileIO->DescribeReadFailure("Assets/there.txt", assets), "");
    EXPECT_EQ(m_fileIO->DescribeReadFailure("Assets/none.txt", assets),
              "CFile::Open unable to open file ('" + AssetRoot() + "Assets/none.txt') : No such file or directory");
    EXPECT_EQ(m_fileIO->DescribeReadFailure("Assets/folder.txt", assets),
              "CFile::Open unable to open file ('" + AssetRoot() + "Assets/folder.txt') : Is a directory");
    EXPECT_EQ(m_fileIO->DescribeReadFailure("Assets/pipe.txt", assets),
              "CFile::Open unable to open file ('" + pipe + "') : Not a regular file");
    // FileExists agrees with what can be opened: the pipe is there on disk but does not count as a
    // file.
    EXPECT_FALSE(m_fileIO->FileExists("Assets/pipe.txt", assets));

    // A file missing at the first location but unusable at the second is reported by the second.
    const std::string folder = m_temp / "folder";
    fs::create_directories(folder + "/Assets/there.txt");
    CFilePolicy policy;
    policy.AddLocation(Document);
    policy.AddLocation(Folder, folder);
    // Document has no such name, so its "No such file or directory" must not hide the more telling
    // reason from the folder.
    EXPECT_EQ(m_fileIO->DescribeReadFailure("Assets/there.txt", policy),
              "CFile::Open unable to open file ('" + folder + "/Assets/there.txt') : Is a directory");
}

TEST_F(CBaseFileIOTest, WritingThroughAReadOnlyPolicyIsRefusedUpFront)
{
    CLogCapture log;
    for (eFileOpenMode mode : {Write, Append})
        EXPECT_EQ(m_fileIO->OpenFile("Assets/new.txt", m_fileIO->m_assetPolicy, mode), nullptr);
    // One line for each of the two modes. The refusal must also come before anything is created,
    // which the check on disk below confirms.
    EXPECT_EQ(log.Count("Attempted to open file (Assets/new.txt) in write mode using Asset policy which contains "
                        "non-writable locations or archives"),
              2u);
    EXPECT_FALSE(fs::exists(AssetRoot() + "Assets/new.txt"));

    WriteText(AssetRoot() + "Assets/keep.txt", "x");
    EXPECT_FALSE(m_fileIO->FileDelete("Assets/keep.txt", m_fileIO->m_assetPolicy));
    EXPECT_TRUE(log.Contains("Attempted to delete file (Assets/keep.txt) using Asset policy"));
    EXPECT_FALSE(m_fileIO->FileRename("Assets/keep.txt", "Assets/moved.txt", m_fileIO->m_assetPolicy));
    EXPECT_TRUE(log.Contains("Attempted to rename file (Assets/keep.txt) using Asset policy"));
    EXPECT_FALSE(m_fileIO->FileCopy("Assets/keep.txt", m_fileIO->m_assetPolicy, "Assets/copy.txt",
                                    m_fileIO->m_assetPolicy, IFile::NoSync));
    EXPECT_TRUE(log.Contains("Attempted to copy file (Assets/keep.txt) to (Assets/copy.txt) using Asset policy which "
                             "contains non-writeable locations or archives"));
    EXPECT_TRUE(fs::exists(AssetRoot() + "Assets/keep.txt"));
    EXPECT_FALSE(fs::exists(AssetRoot() + "Assets/moved.txt"));
}

TEST_F(CBaseFileIOTest, WritingCreatesFoldersAndDocumentFilesArePrivate)
{
    // Neither "one" nor "two" exists yet; opening for writing creates them.
    std::unique_ptr<IFile> file(m_fileIO->OpenFile("one/two/profile.json", m_fileIO->m_documentPolicy, Write));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->WriteString("{}", IFile::Sync));
    file->Close(IFile::Sync);
    EXPECT_EQ(ReadText(DocumentRoot() + "one/two/profile.json"), "{}");

    struct stat status;
    ASSERT_EQ(stat((DocumentRoot() + "one/two/profile.json").c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions: 0600 is read and write for the
    // owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // An existing file with wider permissions is narrowed when it is written again.
    WriteText(DocumentRoot() + "wide.txt", "old");
    // Sets the wide mode explicitly, because the mode of a newly written file depends on the umask
    // of the process.
    chmod((DocumentRoot() + "wide.txt").c_str(), 0644);
    std::unique_ptr<IFile> wide(m_fileIO->OpenFile("wide.txt", m_fileIO->m_documentPolicy, Write));
    ASSERT_TRUE(wide);
    // Nothing is written: opening the file for writing is enough to narrow its permissions.
    wide->Close(IFile::NoSync);
    ASSERT_EQ(stat((DocumentRoot() + "wide.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(CBaseFileIOTest, NamesThatLeaveTheirRootAreRefused)
{
    // A secret beside the roots that no rooted name may reach.
    WriteText(m_temp / "secret.txt", "secret");
    WriteText(DocumentRoot() + "inside..name.txt", "dots in a name are fine");
    const std::string secret = m_temp / "secret.txt";

    // Climbing names, an empty name and an absolute path. "a/.." would lead back to the root
    // itself, but it is refused too, since a ".." segment is not allowed even where it would not
    // leave the root.
    const char *refused[] = {"../../secret.txt", "a/../../../secret.txt", "..", "a/..", "", secret.c_str()};
    for (const char *name : refused)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_fileIO->FileExists(name, m_fileIO->m_documentPolicy));
        EXPECT_EQ(m_fileIO->OpenFile(name, m_fileIO->m_documentPolicy, Read), nullptr);
        EXPECT_EQ(m_fileIO->OpenFile(name, m_fileIO->m_cachePolicy, Write), nullptr);
        EXPECT_FALSE(m_fileIO->FileDelete(name, m_fileIO->m_documentPolicy));
        // The source exists, so a failure here comes from the destination name. The check after
        // the loop shows that the source was not moved.
        EXPECT_FALSE(m_fileIO->FileRename("inside..name.txt", name, m_fileIO->m_documentPolicy));
        EXPECT_FALSE(m_fileIO->FileExists(name, m_fileIO->m_assetPolicy));
        EXPECT_EQ(m_fileIO->CreateEmptyFile(name, m_fileIO->m_documentPolicy, 4).code, 2);
    }
    EXPECT_EQ(ReadText(secret), "secret");
    EXPECT_TRUE(m_fileIO->FileExists("inside..name.txt", m_fileIO->m_documentPolicy));

    // A Folder location follows the same rule as the named roots, although its own path is
    // absolute.
    CFilePolicy folder;
    folder.AddLocation(Folder, DocumentRoot());
    EXPECT_FALSE(m_fileIO->FileExists("../../../secret.txt", folder));
    EXPECT_TRUE(m_fileIO->FileExists("inside..name.txt", folder));

    // External takes full paths.
    EXPECT_TRUE(m_fileIO->FileExists(secret, m_fileIO->m_externalPolicy));
}

TEST_F(CBaseFileIOTest, ArchivePathsMayNotClimb)
{
    EXPECT_EQ(m_fileIO->OpenArchive(AssetRoot() + "AssetBundles/../../x.zip", 0, Read), nullptr);
    EXPECT_EQ(m_fileIO->OpenArchive("", 0, Read), nullptr);
}

// Archive paths are judged by where they lead, not by how they are written: a root given as "../x" opens its
// bundles, while a path or link that leads out of its root is refused.
TEST_F(CBaseFileIOTest, ArchivePathsMustResolveInsideTheirRoot)
{
    fs::create_directories(AssetRoot() + "AssetBundles");
    MakeZip(AssetRoot() + "AssetBundles/inside.zip", {{"a.txt", "a"}});
    // A real archive, so the rows that lead to it fail because of where they lead and not because
    // the file is missing or broken.
    MakeZip(m_temp / "outside.zip", {{"a.txt", "a"}});
    fs::create_symlink(m_temp / "outside.zip", AssetRoot() + "AssetBundles/link.zip");
    // Turns the absolute root into one relative to the current folder, which may start with "..".
    // Refusing such text outright would also refuse the good bundle in the second row.
    const std::string relativeAssets = fs::path(AssetRoot()).lexically_relative(fs::current_path()).string();
    CDesktopFileIO relativeFileIO("qftest", relativeAssets);

    // The link row shows that links are followed before the path is judged: its text lies inside
    // the root, its target does not. The last row has no root in front and resolves against the
    // current folder.
    struct Case
    {
        CBaseFileIO &fileIO;
        std::string path;
        bool opens;
    } cases[] = {
        {*m_fileIO, AssetRoot() + "AssetBundles/inside.zip", true},
        {relativeFileIO, relativeFileIO.GetFullPath(Asset, "AssetBundles/inside.zip"), true},
        {*m_fileIO, AssetRoot() + "AssetBundles/../../outside.zip", false},
        {relativeFileIO, relativeFileIO.GetFullPath(Asset, "../outside.zip"), false},
        {*m_fileIO, AssetRoot() + "AssetBundles/link.zip", false},
        {*m_fileIO, "outside.zip", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.fileIO.OpenArchive(c.path, 0, Read) != nullptr, c.opens);
    }
}

// The program started with "--assets ." has "./" as its asset root.
TEST_F(CBaseFileIOTest, CurrentFolderAsRootServesTheFilesBelowIt)
{
    WriteText(AssetRoot() + "Assets/config.ini", "[x]");
    const fs::path previous = fs::current_path();
    fs::current_path(AssetRoot());
    CDesktopFileIO here("qftest", ".");
    // The current folder belongs to the whole process and "." depends on it, so the lookup runs
    // before it is restored. The result is kept and checked afterwards, so the restore does not
    // depend on the outcome.
    const bool found = here.FileExists("Assets/config.ini", here.m_assetPolicy);
    fs::current_path(previous);
    EXPECT_TRUE(found);
}

// The check is static and works on the text alone, so this test needs no fixture or files.
TEST(BaseFileIONames, SafeRelativeNames)
{
    // ".." counts only as a whole segment: "a..b" and "..a/b" pass, while "a/../b" fails although
    // it would resolve to "b". A trailing slash is allowed. The last name is built with its
    // length, 3, because a C string would end at the zero byte and the file system would see just
    // "a".
    struct Case
    {
        std::string name;
        bool safe;
    } cases[] = {
        {"a.txt", true},       {"a/b/c.txt", true}, {"a..b", true},        {"..a/b", true},  {"a/b/", true},
        {"", false},           {"/a", false},       {"..", false},         {"../a", false},  {"a/../b", false},
        {"a/..", false},       {"a/../", false},    {std::string("a\0b", 3), false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CBaseFileIO::IsSafeRelativeName(c.name), c.safe);
    }
}

TEST_F(CBaseFileIOTest, DeleteRemovesFromEveryLocationAndReportsTotalFailure)
{
    CFilePolicy policy;
    policy.AddLocation(Document);
    policy.AddLocation(Cache);
    WriteText(DocumentRoot() + "x.bin", "1");
    WriteText(CacheRoot() + "x.bin", "2");

    EXPECT_TRUE(m_fileIO->FileDelete("x.bin", policy));
    EXPECT_FALSE(fs::exists(DocumentRoot() + "x.bin"));
    EXPECT_FALSE(fs::exists(CacheRoot() + "x.bin"));

    CLogCapture log;
    // Both copies are gone by now, so no location has anything to delete and the call fails.
    EXPECT_FALSE(m_fileIO->FileDelete("x.bin", policy));
    EXPECT_TRUE(log.Contains("Unable to delete file (x.bin)"));
}

TEST_F(CBaseFileIOTest, RenameMovesAtEachLocationAndReportsTotalFailure)
{
    WriteText(DocumentRoot() + "old.txt", "content");
    EXPECT_TRUE(m_fileIO->FileRename("old.txt", "new.txt", m_fileIO->m_documentPolicy));
    EXPECT_EQ(ReadText(DocumentRoot() + "new.txt"), "content");
    EXPECT_FALSE(fs::exists(DocumentRoot() + "old.txt"));

    CLogCapture log;
    EXPECT_FALSE(m_fileIO->FileRename("old.txt", "other.txt", m_fileIO->m_documentPolicy));
    EXPECT_TRUE(log.Contains("Unable to rename file (old.txt) to (other.txt)"));
}

TEST_F(CBaseFileIOTest, CopyTransfersEveryByteInChunks)
{
    // i * 7 + 3 runs through all 256 byte values, zero included, so a copy that handled the data
    // as text would show. No power of two above 64 divides 40000, so a larger chunk size of that
    // kind leaves a short last chunk that must be copied as well.
    std::string bytes(40000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    WriteText(CacheRoot() + "big.bin", bytes);

    EXPECT_TRUE(m_fileIO->FileCopy("big.bin", m_fileIO->m_cachePolicy, "copies/big.bin", m_fileIO->m_documentPolicy,
                                   IFile::NoSync));
    EXPECT_EQ(ReadText(DocumentRoot() + "copies/big.bin"), bytes);

    // An empty source has no bytes to pass on, and CFile reports a write of zero bytes as an
    // error. The copy must still succeed and leave an empty file.
    WriteText(CacheRoot() + "empty.bin", "");
    EXPECT_TRUE(m_fileIO->FileCopy("empty.bin", m_fileIO->m_cachePolicy, "empty.bin", m_fileIO->m_documentPolicy,
                                   IFile::Sync));
    EXPECT_TRUE(fs::exists(DocumentRoot() + "empty.bin"));

    CLogCapture log;
    EXPECT_FALSE(m_fileIO->FileCopy("none.bin", m_fileIO->m_cachePolicy, "x.bin", m_fileIO->m_documentPolicy,
                                    IFile::NoSync));
    EXPECT_TRUE(log.Contains("Cannot open source file (none.bin) for copying"));
    // The source exists this time, so the failure and its message belong to the destination.
    EXPECT_FALSE(m_fileIO->FileCopy("big.bin", m_fileIO->m_cachePolicy, "../escape.bin",
                                    m_fileIO->m_documentPolicy, IFile::NoSync));
    EXPECT_TRUE(log.Contains("Cannot open destination file (../escape.bin) for copying"));
}

// An "Asset" to "Cache" copy of a file the Asset policy already finds in the cache, and a copy whose
// destination folder is a link to the source's: the file is already in place and must survive whole.
TEST_F(CBaseFileIOTest, CopyOntoTheSourceFileKeepsIt)
{
    WriteText(CacheRoot() + "Assets/level.json", "cached level");
    m_fileIO->m_assetPolicy.AddLocation(Cache);
    // The link gives the same file a second path, so comparing path texts would miss that source
    // and destination are one.
    fs::create_symlink(CacheRoot() + "Assets", m_temp / "linked");
    CFilePolicy linked;
    linked.AddLocation(Folder, m_temp / "linked");

    struct Case
    {
        const char *label;
        const char *to;
        const CFilePolicy &toPolicy;
    } cases[] = {
        {"same name, same folder", "Assets/level.json", m_fileIO->m_cachePolicy},
        {"through a linked folder", "level.json", linked},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        // Opening a file for writing empties it, so a plain copy would destroy its own source
        // before reading it. The content is checked in both rounds because the second one starts
        // from the file the first one left.
        EXPECT_TRUE(m_fileIO->FileCopy("Assets/level.json", m_fileIO->m_assetPolicy, c.to, c.toPolicy, IFile::Sync));
        EXPECT_EQ(ReadText(CacheRoot() + "Assets/level.json"), "cached level");
    }
}

TEST_F(CBaseFileIOTest, ListingMergesLocationsAndDropsDuplicates)
{
    WriteText(DocumentRoot() + "levels/shared.json", "d");
    WriteText(DocumentRoot() + "levels/mine.json", "d");
    WriteText(DocumentRoot() + "levels/sub/x.json", "d");
    WriteText(CacheRoot() + "levels/shared.json", "c");
    WriteText(CacheRoot() + "levels/notes.txt", "c");

    CFilePolicy policy;
    policy.AddLocation(Document);
    policy.AddLocation(Cache);

    CLogCapture log;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    // "shared.json" is in both roots but is listed once, with one log line for the duplicate.
    // "sub" appears as a folder and its x.json does not, because the listing does not descend.
    m_fileIO->FilesAndFoldersInDirectory("levels", policy, &files, "", &folders);
    EXPECT_EQ(Sorted(files), (std::vector<std::string>{"mine.json", "notes.txt", "shared.json"}));
    EXPECT_EQ(folders, (std::vector<std::string>{"sub"}));
    EXPECT_EQ(log.Count("Found duplicate file/folder: 'shared.json' @ Path: 'levels'."), 1u);

    EXPECT_EQ(m_fileIO->FoldersInDirectory("levels", policy), (std::vector<std::string>{"sub"}));

    std::vector<std::string> json;
    // The folder name works with or without its trailing slash, and a null list means that folders
    // are not wanted.
    m_fileIO->FilesAndFoldersInDirectory("levels/", policy, &json, "json", nullptr);
    EXPECT_EQ(Sorted(json), (std::vector<std::string>{"mine.json", "shared.json"}));
}

TEST_F(CBaseFileIOTest, ArchiveListingNeedsTheDotOfTheExtension)
{
    const std::string zip = m_temp / "list.zip";
    // The entry that ends in a slash is a folder inside the archive; the listing returns it as
    // "deep", without the slash.
    MakeZip(zip, {{"levels/a.json", "{}"}, {"levels/b.txt", "b"}, {"levels/deep/", ""}});
    WriteText(DocumentRoot() + "levels/c.json", "{}");
    ASSERT_TRUE(m_fileIO->OpenArchive(zip, 0, Read));

    CFilePolicy policy;
    policy.AddLocation(Document);
    policy.AddLocation(Archive, zip);

    // Storage files match with or without the dot, archive entries need it. So "json" finds c.json
    // alone, ".json" adds a.json from the archive, and an empty extension filters nothing. Folders
    // are listed whatever the extension.
    struct Case
    {
        const char *extension;
        std::vector<std::string> files;
    } cases[] = {
        {"json", {"c.json"}},
        {".json", {"a.json", "c.json"}},
        {"", {"a.json", "b.txt", "c.json"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.extension);
        std::vector<std::string> files;
        std::vector<std::string> folders;
        m_fileIO->FilesAndFoldersInDirectory("levels/", policy, &files, c.extension, &folders);
        EXPECT_EQ(Sorted(files), c.files);
        EXPECT_EQ(folders, (std::vector<std::string>{"deep"}));
    }
}

TEST_F(CBaseFileIOTest, ArchiveLocationServesEntriesAndFolderOnlyNamesDoNotExist)
{
    const std::string zip = m_temp / "entries.zip";
    // The entries are locked with the password that the engine currently holds, so they open
    // without any further setup.
    MakeZip(zip, {{"a/b.txt", "bee"}, {"a/c/", ""}, {"top.txt", "top"}}, m_fileIO->GetArchivePassword().c_str());
    CFilePolicy policy;
    policy.AddLocation(Archive, zip);

    // Not opened yet: nothing to find.
    EXPECT_FALSE(m_fileIO->FileExists("a/b.txt", policy));
    ASSERT_TRUE(m_fileIO->OpenArchive(zip, 0, Read));

    EXPECT_TRUE(m_fileIO->FileExists("a/b.txt", policy));
    EXPECT_TRUE(m_fileIO->FileExists("top.txt", policy));
    // Archive names are compared with the stored entries as written: "a/c/" is an entry, while
    // "a/c" and "a" are not, even though other entries lie below "a".
    EXPECT_TRUE(m_fileIO->FileExists("a/c/", policy));
    EXPECT_FALSE(m_fileIO->FileExists("a/c", policy));
    EXPECT_FALSE(m_fileIO->FileExists("a", policy));

    std::unique_ptr<IFile> file(m_fileIO->OpenFile("a/b.txt", policy, Read));
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadAll(file.get()), "bee");
    // A file from an archive reports its entry name, not a path on disk.
    EXPECT_EQ(file->GetFileName(), "a/b.txt");
}

// The data archive sits in front of the bundle's own folder: the archived copy wins,
// and a later Cache location overrides both.
TEST_F(CBaseFileIOTest, PasswordArchiveOverridesAssetsAndCacheOverridesArchive)
{
    const std::string zip = AssetRoot() + "Assets/data.jet";
    MakeZip(zip, {{"a/b.txt", "from archive"}}, m_fileIO->GetArchivePassword().c_str());
    WriteText(AssetRoot() + "a/b.txt", "from assets");
    ASSERT_TRUE(m_fileIO->OpenArchive(zip, 0, Read));
    // Added after the built-in Asset location, so it is searched first. The path must be the one
    // given to OpenArchive, since the location finds the opened archive by it.
    m_fileIO->m_assetPolicy.AddLocation(Archive, zip);

    std::unique_ptr<IFile> archived(m_fileIO->OpenFile("a/b.txt", m_fileIO->m_assetPolicy, Read));
    ASSERT_TRUE(archived);
    EXPECT_EQ(ReadAll(archived.get()), "from archive");

    m_fileIO->m_assetPolicy.AddLocation(Cache);
    // Written after the location was added: the search takes place at each OpenFile, so new cache
    // files take effect at once.
    WriteText(CacheRoot() + "a/b.txt", "from cache");
    std::unique_ptr<IFile> cached(m_fileIO->OpenFile("a/b.txt", m_fileIO->m_assetPolicy, Read));
    ASSERT_TRUE(cached);
    EXPECT_EQ(ReadAll(cached.get()), "from cache");
}

TEST_F(CBaseFileIOTest, WrongArchivePasswordDoesNotServeTheEntry)
{
    const std::string zip = m_temp / "locked.zip";
    MakeZip(zip, {{"a/b.txt", "secret text that is long enough to inflate"}}, "another-pw");
    // Opening succeeds whatever the password, as a zip's list of entries is not encrypted. A wrong
    // password shows when an entry is opened, and must give null rather than scrambled bytes.
    ASSERT_TRUE(m_fileIO->OpenArchive(zip, 0, Read));
    CFilePolicy policy;
    policy.AddLocation(Archive, zip);
    EXPECT_EQ(m_fileIO->OpenFile("a/b.txt", policy, Read), nullptr);

    // The password is applied when an entry is opened, so the archive need not be opened again
    // after a change.
    m_fileIO->SetArchivePassword("another-pw");
    std::unique_ptr<IFile> file(m_fileIO->OpenFile("a/b.txt", policy, Read));
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadAll(file.get()), "secret text that is long enough to inflate");
}

TEST_F(CBaseFileIOTest, CreateEmptyFileUsesTheLastStorageLocation)
{
    CFilePolicy policy;
    policy.AddLocation(Cache);
    policy.AddLocation(Document);
    // The search order is now the folder, Document, Cache. Cache is the last storage location and
    // receives the file; the folder is not a storage location and is passed over.
    policy.AddLocation(Folder, m_temp / "f");

    SFileIOResult result = m_fileIO->CreateEmptyFile("blank.bin", policy, 1000);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "Successfully created empty file");
    EXPECT_EQ(ReadText(CacheRoot() + "blank.bin"), std::string(1000, '\0'));

    result = m_fileIO->CreateEmptyFile("private.bin", m_fileIO->m_documentPolicy, 10);
    EXPECT_EQ(result.code, 0);
    struct stat status;
    ASSERT_EQ(stat((DocumentRoot() + "private.bin").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    CFilePolicy folderOnly;
    folderOnly.AddLocation(Folder, m_temp / "f");
    result = m_fileIO->CreateEmptyFile("blank.bin", folderOnly, 10);
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.message, "Cannot create an empty file unless the policy provides a file location");

    result = m_fileIO->CreateEmptyFile("new/folder/blank.bin", m_fileIO->m_cachePolicy, 10);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(fs::file_size(CacheRoot() + "new/folder/blank.bin"), 10u);

    // A plain file takes the name that the next call needs as a folder, so the folder cannot be
    // made and the system's reason reaches the message.
    WriteText(CacheRoot() + "plain", "a file, not a folder");
    result = m_fileIO->CreateEmptyFile("plain/blank.bin", m_fileIO->m_cachePolicy, 10);
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.message, "Unable to open file (error: Not a directory)");
}

TEST_F(CBaseFileIOTest, FreeDiskSpace)
{
    EXPECT_GT(m_fileIO->GetFreeDiskSpace(m_temp.Path().string()), 0u);
    CLogCapture log;
    // Failure is reported as 0 bytes free, so the log line is what tells an error from a full
    // disk. Code 2 is ENOENT, for the missing folder.
    EXPECT_EQ(m_fileIO->GetFreeDiskSpace(m_temp / "no/such/folder"), 0u);
    EXPECT_TRUE(log.Contains("Error obtaining system memory info: Domain = \"POSIX\", Code = 2"));
}
} // namespace
