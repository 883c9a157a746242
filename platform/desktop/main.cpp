#include "Editor/Screens/EditorScreens.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/ZorbsXR9Game.h"
#include "Loc/Loc.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/DeveloperScreens.h"
#include "platform/desktop/ShellOptions.h"
#include "platform/desktop/StderrLogOutput.h"
#include "platform/desktop/UIDriver.h"
#include "platform/desktop/UIScript.h"

#include <cstdio>
#include <memory>
#include <string>

namespace
{
// The exit code of a UI script that failed a line.
constexpr int kScriptFailedExitCode = 3;
// A scripted run steps the game by fixed frames, as the UI tests do.
constexpr double kScriptTimeStep = 1.0 / 60.0;
}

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
    CUIScript script;
    const bool scripted = !options.uiScriptPath.empty();
    if (scripted && !script.Load(options.uiScriptPath, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kScriptFailedExitCode;
    }
    script.SetMarkFolder(options.uiMarkFolder);

    CCore::SetThreadName("Main Thread");
    CCore::SetThreadID(THREAD_ID_MAIN);
    CStderrLogOutput logOutput;
    CDebugStream::Instance()->AddComponent(&logOutput);

    for (const std::string &refused : options.refusedScreens)
        DeveloperScreens::ReportRefused(refused);
    CDeveloperScreenOpener screenOpener(options.openScreens);
    // The map editor is built by its own library; the game's factory knows it only by this registration.
    EditorScreens::Register();

    int exitCode = 0;
    {
        CDesktopShell shell(options);
        auto game = std::make_unique<CZorbsXR9Game>();
        game->SetEditorMode(options.editor);
        if (!screenOpener.IsDone())
            shell.SetFrameObserver([&] { screenOpener.AfterFrame(*game); });
        // Without a language the game has no texts to show: the language reader has logged each file's fault.
        bool noLanguage = false;
        bool scriptPlayed = false;
        bool scriptFailed = false;
        if (scripted)
            game->SetFixedTimeStep(kScriptTimeStep);
        shell.SetLoopObserver([&](CDesktopShell &running, uint64_t framesRun) {
            const bool hasLanguage = game->m_pLoc != nullptr && game->m_pLoc->GetCurrentLanguage() != nullptr;
            if (framesRun == 0 && !noLanguage && !hasLanguage)
            {
                QX_PRINT("No language could be loaded from Assets/Loc: stopping");
                noLanguage = true;
                running.RequestQuit();
                return;
            }
            if (!scripted || scriptPlayed || noLanguage)
                return;
            // The whole script plays inside this pass of the loop, each of its frames one pass of the shell's.
            scriptPlayed = true;
            bool stopped = false;
            CUIDriver driver(*game, running.GetView(), framesRun, [&] { stopped = !running.RunOneFrame(*game); });
            const CUIScript::SResult result = script.Run(driver, [&] { return stopped; });
            if (!result.ok)
            {
                scriptFailed = true;
                const std::string failure = CUIScript::Describe(result);
                std::fprintf(stderr, "%s\n", failure.c_str());
                QX_PRINT("%s", failure.c_str());
            }
            running.RequestQuit();
        });
        // Confirming "leave the game" in the main menu ends the program cleanly.
        CMainMenuScreen::SetQuitHandler([&shell] { shell.RequestQuit(); });
        exitCode = shell.Run(*game);
        CMainMenuScreen::SetQuitHandler(nullptr);
        if (noLanguage)
            exitCode = 1;
        else if (scriptFailed)
            exitCode = kScriptFailedExitCode;
    }

    CDebugStream::Instance()->RemoveComponent(&logOutput);
    CCore::ClearThreadID();
    return exitCode;
}
