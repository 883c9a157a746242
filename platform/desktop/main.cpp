#include "Console/Console.h"
#include "Editor/Screens/EditorScreens.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Loc/Loc.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/DeveloperScreens.h"
#include "platform/desktop/ExitCodes.h"
#include "platform/desktop/ShellOptions.h"
#include "platform/desktop/StderrLogOutput.h"
#include "platform/desktop/UIDriver.h"
#include "platform/desktop/UIScript.h"

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>

namespace
{
// A scripted run steps the game by fixed frames, as the UI tests do.
constexpr double kScriptTimeStep = 1.0 / 60.0;
// Blocks from this size up (decoded images, the GL's texture copies) are mapped for themselves.
constexpr int kMapThresholdBytes = 1024 * 1024;
}

int main(int argc, char **argv)
{
    // A fixed threshold keeps every large block mapped, so its memory goes back to the system when it is freed:
    // with the default one, which rises to the largest block freed, a screen's decoded images and textures
    // were carved from the heaps and their pages kept after the screen let them go.
    mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
    SShellOptions options;
    std::string error;
    if (!ParseShellOptions(argc, argv, HasDisplay(), options, error))
    {
        std::fprintf(stderr, "%s\n%s", error.c_str(), GetShellUsage());
        return ExitCodes::kBadOptions;
    }
    if (options.showHelp)
    {
        std::fputs(GetShellUsage(), stdout);
        return 0;
    }
    if (!CheckAssetFolder(options.assetFolder, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return ExitCodes::kNotLoaded;
    }
    CUIScript script;
    const bool scripted = !options.uiScriptPath.empty();
    if (scripted && !script.Load(options.uiScriptPath, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return ExitCodes::kScriptLineFailed;
    }
    script.SetMarkFolder(options.uiMarkFolder);

    CCore::SetThreadName("Main Thread");
    CCore::SetThreadID(THREAD_ID_MAIN);
    CStderrLogOutput logOutput;
    CDebugStream::Instance()->AddComponent(&logOutput);

    for (const std::string &refused : options.refusedScreens)
        DeveloperScreens::ReportRefused(refused);
    // The first frame's update runs them.
    for (const std::string &line : options.consoleLines)
        if (!Console::AddInput(line + "\n"))
            QX_PRINT("--console: the line does not fit the console's input; not run: %.80s", line.c_str());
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
        // So does closing the map editor.
        EditorScreens::SetQuitHandler([&shell] { shell.RequestQuit(); });
        exitCode = shell.Run(*game);
        EditorScreens::SetQuitHandler(nullptr);
        CMainMenuScreen::SetQuitHandler(nullptr);
        if (noLanguage)
            exitCode = ExitCodes::kNotLoaded;
        else if (scriptFailed)
            exitCode = ExitCodes::kScriptLineFailed;
    }

    CDebugStream::Instance()->RemoveComponent(&logOutput);
    CCore::ClearThreadID();
    return exitCode;
}
