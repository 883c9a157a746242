#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How the render thread draws.
enum eGraphicsMode
{
    eGraphicsMode_Window,      // an SDL window with an OpenGL ES 2.0 context
    eGraphicsMode_Surfaceless, // headless: an EGL context without a surface, drawing into an offscreen buffer
    eGraphicsMode_None,        // headless without any graphics API
};

struct SShellOptions
{
    eGraphicsMode graphics = eGraphicsMode_Window;
    // Frames to run before a clean exit; negative runs until quit.
    int64_t frames = -1;
    // Frames per second at most; 0 leaves the loop uncapped.
    double maxFrameRate = 60.0;
    // Folder holding "Assets" (or the "Assets" folder itself); empty for the one next to the executable.
    std::string assetFolder;
    // PNG file for the picture of the last frame of --frames (the first frame without it); empty for none.
    std::string screenshotPath;
    // The window's left edge in screen pixels; negative centres it.
    int64_t windowX = -1;
    // A UI script run through the game's input (one verb a line, see UIScript.h); empty for none.
    std::string uiScriptPath;
    // The folder the UI script's marks go to (scripts of programs run side by side meet there); empty for none.
    std::string uiMarkFolder;
    // Screens that no other screen opens (--open-screen, see DeveloperScreens.h), opened over the idle main
    // menu in this order.
    std::vector<std::string> openScreens;
    // Names given to --open-screen that it does not open: each is logged once and nothing opens for it.
    std::vector<std::string> refusedScreens;
    // Lines for the developer console (--console), run in this order in the first frame.
    std::vector<std::string> consoleLines;
    // Links handed to the game once its content is loaded, as a link opened from outside would be (a link to
    // watch a match opens the replay browser on it); a link the game does not handle is logged and left.
    std::vector<std::string> openLinks;
    // The map editor in place of the game (--editor): no splash, no menu, nothing online.
    bool editor = false;
    bool showHelp = false;
};

// Reads the command line. False with a message for an unknown option or a bad value.
// hasDisplay decides the default mode: without a display the shell runs headless.
// The longest link --open-link takes.
inline constexpr std::size_t kMaxOpenLinkLength = 2048;

bool ParseShellOptions(int argc, const char *const *argv, bool hasDisplay, SShellOptions &options, std::string &error);
const char *GetShellUsage();

// True when the Assets folder the program will read (see assetFolder above) is a
// folder that can be listed; otherwise false with a message naming it and why.
bool CheckAssetFolder(const std::string &assetFolder, std::string &error);

// True when an X11 or Wayland display is named in the environment.
bool HasDisplay();
