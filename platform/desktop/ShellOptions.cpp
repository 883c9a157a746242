/*
 * Turns the command line into an options record and answers what has to be known before the game
 * starts: the usage text, whether a display is named and whether the asset folder can be listed.
 * ParseShellOptions reads the words once from left to right, so a repeated single-value option
 * keeps its last value, while repeatable ones gather in order. It does not look at the file system
 * for the paths it stores; CheckAssetFolder does that for the assets.
 */
#include "platform/desktop/ShellOptions.h"

#include "Platform/Desktop/DesktopFileIO.h"
#include "platform/desktop/DeveloperScreens.h"

#include <dirent.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace
{
// The whole text must be a number: "60" passes, while "60fps" stops at the "f" and fails, as does
// an empty text. from_chars ignores the locale, so the decimal sign is a point everywhere, and it
// takes no leading space or plus sign.
bool ParseNumber(const char *text, double &value)
{
    const char *end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

// Follows the same whole-text rule, so "12.5" fails at the point. A number too large for 64 bits
// is an error as well and leaves the value as it was.
bool ParseInteger(const char *text, int64_t &value)
{
    const char *end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}
}

const char *GetShellUsage()
{
    // The option, verb and screen names are written out by hand here, so a change to what is
    // accepted needs the same change in this text.
    return "Usage: zorbstdvorn [options]\n"
           "  --headless        no window; draw offscreen through EGL (the default without a display)\n"
           "  --no-gl           no window and no graphics at all\n"
           "  --frames N        run N frames, then exit\n"
           "  --max-fps N       frames per second at most (default 60, 0 for no cap)\n"
           "  --assets DIR      folder that holds the Assets folder (default: next to the program)\n"
           "  --screenshot FILE save the last frame of --frames (else the first frame) as a PNG file\n"
           "  --window-x N      the window's left edge at N pixels (default: centred)\n"
           "  --ui-script FILE  play the UI script (wait-menu, wait-screen, wait-text, wait-gone, tap, drag,\n"
           "                    drag-board, key back, key enter, type, frames, screenshot, log, read-text, list,\n"
           "                    mark, wait-mark, quit), then exit: 0 when it finished, 3 at a failed line\n"
           "  --ui-marks DIR    the folder where the UI script's marks go (mark, wait-mark)\n"
           "  --open-screen NAME once the main menu is idle, open a screen that no menu button opens over it\n"
           "                    (LoginScreen, LinkAccountPopup, LinkPromptPopup, AgeGatePromptPopup); given more\n"
           "                    than once, they open one after another, each once the one before has closed\n"
           "  --console LINE    run LINE in the developer console in the first frame (help, print, set,\n"
           "                    list_cmd, list_var, load_texture, unload_texture); given more than once, in order\n"
           "  --open-link URL   hand a link to the game as if opened from outside (vorntv://watch/MATCH, or a\n"
           "                    web link whose path is watch/MATCH on the game's own hosts)\n"
           "  --editor          open the map editor in place of the game; nothing online starts\n"
           "  --help            show this text\n";
}

bool HasDisplay()
{
    // A variable that is set but empty counts as not set.
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

bool ParseShellOptions(int argc, const char *const *argv, bool hasDisplay, SShellOptions &options, std::string &error)
{
    // Starting from the defaults keeps a reused record free of earlier values. After a failure it
    // holds whatever was read before the bad word.
    options = SShellOptions();
    if (!hasDisplay)
        options.graphics = eGraphicsMode_Surfaceless;

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // A value option given as the last word matches no branch and ends in the final else,
        // hence "incomplete" in that message. The next word is taken as the value even if it
        // starts with a dash: "--frames -1" gets as far as the range check and is refused there.
        const bool hasValue = i + 1 < argc;
        if (argument == "--headless")
        {
            // Only the window mode is lowered, so --no-gl wins over --headless in either order.
            if (options.graphics == eGraphicsMode_Window)
                options.graphics = eGraphicsMode_Surfaceless;
        }
        else if (argument == "--no-gl")
        {
            options.graphics = eGraphicsMode_None;
        }
        else if (argument == "--frames" && hasValue)
        {
            if (!ParseInteger(argv[++i], options.frames) || options.frames < 0)
            {
                error = "--frames needs a whole number of at least 0";
                return false;
            }
        }
        else if (argument == "--max-fps" && hasValue)
        {
            // The negated comparison also refuses "nan", which from_chars can read: every
            // comparison with it is false, so a test for less than 0 would let it through.
            if (!ParseNumber(argv[++i], options.maxFrameRate) || !(options.maxFrameRate >= 0.0))
            {
                error = "--max-fps needs a number of at least 0";
                return false;
            }
        }
        else if (argument == "--assets" && hasValue)
        {
            options.assetFolder = argv[++i];
        }
        else if (argument == "--screenshot" && hasValue)
        {
            options.screenshotPath = argv[++i];
        }
        else if (argument == "--window-x" && hasValue)
        {
            if (!ParseInteger(argv[++i], options.windowX) || options.windowX < 0)
            {
                error = "--window-x needs a whole number of at least 0";
                return false;
            }
        }
        else if (argument == "--ui-script" && hasValue)
        {
            options.uiScriptPath = argv[++i];
        }
        else if (argument == "--ui-marks" && hasValue)
        {
            options.uiMarkFolder = argv[++i];
        }
        else if (argument == "--open-screen" && hasValue)
        {
            // A name that cannot be opened does not fail the parse; it is set aside for the log
            // and reading goes on.
            const std::string name = argv[++i];
            (DeveloperScreens::IsOpenable(name) ? options.openScreens : options.refusedScreens).push_back(name);
        }
        else if (argument == "--console" && hasValue)
        {
            options.consoleLines.push_back(argv[++i]);
        }
        else if (argument == "--open-link" && hasValue)
        {
            const std::string link = argv[++i];
            // CLinkChannel applies the same limit, so a link accepted here is also short enough
            // for a running game to take.
            if (link.empty() || link.size() > kMaxOpenLinkLength)
            {
                error = "--open-link needs a link of 1 to " + std::to_string(kMaxOpenLinkLength) + " characters";
                return false;
            }
            options.openLinks.push_back(link);
        }
        else if (argument == "--editor")
        {
            options.editor = true;
        }
        else if (argument == "--help" || argument == "-h")
        {
            // Reading goes on after this, so a bad option later in the line still makes the parse
            // fail.
            options.showHelp = true;
        }
        else
        {
            error = "Unknown or incomplete option: " + argument;
            return false;
        }
    }
    return true;
}

bool CheckAssetFolder(const std::string &assetFolder, std::string &error)
{
    // Resolved exactly as the program's file access will resolve it.
    const CDesktopFileIO fileIO("zorbstdvorn", assetFolder);
    const std::string folder = fileIO.GetRootPath(Asset) + "Assets";
    // Opening the folder tests at once that it exists, is a folder and may be read; for a plain
    // file the message ends in the system's "not a directory" text.
    DIR *listing = opendir(folder.c_str());
    if (listing == nullptr)
    {
        error = "No usable Assets folder at '" + folder + "': " + std::strerror(errno);
        return false;
    }
    closedir(listing);
    return true;
}
