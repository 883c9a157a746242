#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/ZorbsXR9Game.h"
#include "Loc/Loc.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/ShellOptions.h"
#include "platform/desktop/StderrLogOutput.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char **argv)
{
    SShellOptions options;
    std::string error;
    if (!ParseShellOptions(argc, argv, HasDisplay(), options, error))
    {
        std::fprintf(stderr, "%s\n%s", error.c_str(), GetShellUsage());
        return 2;
    }
    if (options.showHelp)
    {
        std::fputs(GetShellUsage(), stdout);
        return 0;
    }
    if (!CheckAssetFolder(options.assetFolder, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    CCore::SetThreadName("Main Thread");
    CCore::SetThreadID(THREAD_ID_MAIN);
    CStderrLogOutput logOutput;
    CDebugStream::Instance()->AddComponent(&logOutput);

    int exitCode = 0;
    {
        CDesktopShell shell(options);
        auto game = std::make_unique<CZorbsXR9Game>();
        // Without a language the game has no texts to show: the language reader has logged each file's fault.
        bool noLanguage = false;
        shell.SetLoopObserver([&](CDesktopShell &running, uint64_t framesRun) {
            const bool hasLanguage = game->m_pLoc != nullptr && game->m_pLoc->GetCurrentLanguage() != nullptr;
            if (framesRun != 0 || noLanguage || hasLanguage)
                return;
            QX_PRINT("No language could be loaded from Assets/Loc: stopping");
            noLanguage = true;
            running.RequestQuit();
        });
        // Confirming "leave the game" in the main menu ends the program cleanly.
        CMainMenuScreen::SetQuitHandler([&shell] { shell.RequestQuit(); });
        exitCode = shell.Run(*game);
        CMainMenuScreen::SetQuitHandler(nullptr);
        if (noLanguage)
            exitCode = 1;
    }

    CDebugStream::Instance()->RemoveComponent(&logOutput);
    CCore::ClearThreadID();
    return exitCode;
}
