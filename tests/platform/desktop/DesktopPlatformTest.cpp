/*
 * Checks what the desktop platform object creates, that engine and game sources stay free of
 * desktop names, and how the store keeps unfinished payments on disk. The source check reads the
 * files under the source root as text, so it depends on that tree being present when the test
 * runs. The ledger test makes one store after another over the same temporary folder, so the file
 * is the link between them.
 */
#include "platform/desktop/DesktopPlatform.h"

#include "BaseApplication/AppClass.h"
#include "Graphics/Management/TextureLoaderListener.h"
#include "IAP/StoreInterface.h"
#include "Input/GameController.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/TempFolderFileIO.h"
#include "platform/desktop/DesktopGameController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

TEST(DesktopPlatform, CreatesTheDesktopPiecesAndAnUploaderOnlyWhenSomethingIsDrawn)
{
    for (bool withGraphics : {false, true})
    {
        SCOPED_TRACE(withGraphics);
        CDesktopPlatform platform(withGraphics);
        // The created object is a temporary that lives to the end of the statement, long enough
        // for the cast to look at its type.
        EXPECT_NE(dynamic_cast<CDesktopFileIO *>(platform.CreateFileIO("qf_platform_tests").get()), nullptr);
        EXPECT_NE(dynamic_cast<CDesktopGameController *>(platform.CreateGameController().get()), nullptr);
        EXPECT_EQ(platform.CreateTextureUploader() != nullptr, withGraphics);
    }
}

// Engine and game code reach the platform through IPlatform: only the shell and the desktop platform's own
// folders name desktop classes or include their headers.
TEST(DesktopPlatform, OnlyTheShellAndThePlatformFoldersNameDesktopClasses)
{
    const std::filesystem::path root = QF_SOURCE_DIR;
    const std::vector<std::string> platformFolders = {"Framework/Quillframe/Platform/Desktop/",
                                                      "Framework/Quillframe/Platform/OpenGL/"};
    // The first half finds whole identifiers, the second include lines with either kind of
    // bracket. An include of "Platform/Desktop/DesktopFileIO.h" is found by the second half alone,
    // as its file name has no leading C.
    const std::regex desktopName(
        R"(\b(CDesktop\w*|GLTextureLoader|CGLResourceHandler|CSdl\w*|SDL_\w+)\b|#\s*include\s*[<"](SDL|Platform/Desktop/|Platform/OpenGL/|platform/desktop/))");
    std::vector<std::string> found;
    size_t filesRead = 0;
    for (const char *top : {"Framework", "Game"})
    {
        // The directory iterator throws on a folder that does not exist.
        if (!std::filesystem::exists(root / top))
            continue;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(root / top))
        {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            // The generic form uses forward slashes on every system, as the folder names above do.
            const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
            bool inPlatform = false;
            // rfind from position 0 can only match at the start, so this is a prefix test. The
            // closing slash in each folder name keeps a sibling such as "Platform/DesktopTools/"
            // from being exempt.
            for (const std::string &folder : platformFolders)
                inPlatform = inPlatform || relative.rfind(folder, 0) == 0;
            if (inPlatform)
                continue;
            ++filesRead;
            std::ifstream file(entry.path());
            std::string line;
            // Every name the pattern finds holds one of these: the pattern runs only on lines that hold one.
            static const char *const kHints[] = {"CDesktop", "GLTextureLoader", "CGLResourceHandler", "CSdl", "SDL",
                                                 "Platform/Desktop/", "Platform/OpenGL/", "platform/desktop/"};
            for (int number = 1; std::getline(file, line); ++number)
            {
                // Plain searches are far cheaper than the regular expression on each line. A name
                // added to the pattern but not to the hints would be passed over here without
                // notice.
                const bool hinted = std::any_of(std::begin(kHints), std::end(kHints), [&](const char *hint) {
                    return line.find(hint) != std::string::npos;
                });
                if (hinted && std::regex_search(line, desktopName))
                    found.push_back(relative + ":" + std::to_string(number) + ": " + line);
            }
        }
    }
    // With a wrong root nothing would be read and nothing found, so the empty list below proves
    // something only if enough files were read.
    EXPECT_GT(filesRead, 100u);
    std::string report;
    for (const std::string &place : found)
        report += place + "\n";
    EXPECT_TRUE(found.empty()) << report;
}

namespace DesktopPlatformLedgerTests
{
class CLedgerApp : public CApp
{
public:
    std::string GetApplicationName() override { return "qf_ledger_test"; }
};

// Returns the bytes unchanged, or an empty string if the file cannot be opened, so a missing
// ledger shows up as a failed comparison.
std::string ReadWhole(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The program's store keeps its unfinished payments in the Document storage and a store made later hands them
// over; a ledger that does not read is moved aside (".bad", then ".bad.1") and a new one written; a driver's
// store keeps none.
TEST(DesktopPlatform, TheProgramsStoreKeepsItsLedgerAndMovesADamagedOneAside)
{
    CTempFolderFileIO files;
    std::filesystem::create_directories(files.PathOf(Document, ""));
    CLedgerApp app;
    // The app gets a bare pointer; `files` is declared first and so outlives it.
    app.m_pFileIO = &files;
    const std::string ledger = files.PathOf(Document, CDesktopPlatform::kStoreLedgerName);
    const std::string bad = files.PathOf(Document, CDesktopPlatform::kStoreLedgerDamagedName);
    {
        CDesktopPlatform driverPlatform(false);
        std::unique_ptr<CStoreInterface> store = driverPlatform.CreateStore(app);
        store->ScriptPayment("zwqvorn_smallenergy", "T-0");
        EXPECT_FALSE(std::filesystem::exists(ledger));
    }
    // The second argument turns the ledger on: the platform above, made without it, wrote no file.
    CDesktopPlatform platform(false, true);
    // This store is gone at the end of the statement, so the one made below can know T-1 only from
    // the file.
    platform.CreateStore(app)->ScriptPayment("zwqvorn_smallenergy", "T-1");
    // Fields are separated by tabs, and the paid line ends in a tab with an empty last field.
    EXPECT_EQ(ReadWhole(ledger), "next\t1\npaid\tzwqvorn_smallenergy\tT-1\t\n");
    EXPECT_EQ(platform.CreateStore(app)->GetUnfinishedTransactions(), std::vector<std::string>{"T-1"});

    // The file set aside in the first round stays in place, which is what forces the second round
    // on to ".bad.1".
    for (const std::string &aside : {bad, bad + ".1"})
    {
        SCOPED_TRACE(aside);
        // The paid line breaks off after its first field, with no transaction and no line end.
        std::ofstream(ledger, std::ios::binary | std::ios::trunc) << "next\t1\npaid\tcut";
        std::unique_ptr<CStoreInterface> store = platform.CreateStore(app);
        EXPECT_TRUE(store->GetUnfinishedTransactions().empty());
        EXPECT_EQ(ReadWhole(aside), "next\t1\npaid\tcut");
        // Moving the damaged ledger writes no new one: that waits for the next payment.
        EXPECT_FALSE(std::filesystem::exists(ledger));
        store->ScriptPayment("zwqvorn_smallenergy", "T-2");
        EXPECT_EQ(ReadWhole(ledger), "next\t1\npaid\tzwqvorn_smallenergy\tT-2\t\n");
    }
}
} // namespace DesktopPlatformLedgerTests
