#pragma once

#include "Graphics/Render/DrawnLayout.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseButton;
class CBaseScreen;
class CDesktopView;
class CPowersManagementScreen;
class CSdlInputFeed;
class CZorbsBaseScreen;
class CZorbsXR9Game;

// Drives the real game application through its input, frame by frame: the UI tests' driver and the desktop
// program's scripted runs share it. Either it launches a game of its own headless in the platform shell's order
// (metrics, PreInit, render thread, LoadContent) and steps it with a fixed time step, or it is attached to a game
// the shell launched and runs the shell's frames. Screens are found by their registered names, buttons and texts
// by their names; a tap is a touch pressed and released through the input state at the button's place, never a
// direct call of the screen's handler. Main thread only.
class CUIDriver
{
public:
    struct SOptions
    {
        // The folder holding "Assets" (or the Assets folder itself); the defaults' (SetDefaults) when empty.
        std::string assetFolder;
        // Draws into an offscreen buffer (screenshots) when true; nothing is drawn otherwise.
        bool graphics = true;
        int width = 1136;
        int height = 640;
        // Launched as a tablet (its logical short side) instead of a phone.
        bool tablet = false;
        double timeStep = 1.0 / 60.0;
        // The safe-area insets in logical units (left, right, top, bottom in landscape).
        float safeAreaInsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Frames keep a device's pace: each starts once its time step has passed since the one before (a frame
        // late runs at once), so the match clock follows the wall clock as on a device. Two processes of one
        // match need it: unpaced, the one given more of a loaded machine runs ahead of the other.
        bool paced = false;
    };

    // Without graphics: nothing drawn, no texture uploaded.
    static SOptions Headless()
    {
        SOptions options;
        options.graphics = false;
        return options;
    }

    // Drawn on a display of the size (pixels), as a phone or a tablet.
    static SOptions Device(int width, int height, bool tablet)
    {
        SOptions options;
        options.width = width;
        options.height = height;
        options.tablet = tablet;
        return options;
    }

    // What a launching driver falls back on: tests set their source tree's Assets folder, the folder their
    // pictures go to, and a scratch folder per process for the saved data. Empty folders keep the program's
    // own (Assets beside it, pictures in the working folder, the user's data folders).
    struct SDefaults
    {
        std::string assetFolder;
        std::string outputFolder;
        bool scratchData = false;
        // A launched game draws every frame when 1; with n > 1 only every n-th frame and those its pictures show
        // (SaveScreenshot): the others, which nobody looks at, leave the draw pass out.
        int drawEveryNthFrame = 1;
        // Told the faults of each picture's text layout (see GetTextLayoutFaults) when it is saved.
        std::function<void(const std::string &path, const std::vector<std::string> &faults)> onLayoutFaults;
    };
    static void SetDefaults(const SDefaults &defaults);
    static SDefaults GetDefaults();

    CUIDriver();
    explicit CUIDriver(const SOptions &options);
    // Attached to a game launched elsewhere: runFrame runs one of its frames (the shell's), view is what it
    // draws into (screenshots), framesRun the frames it has run so far. Launch is not called.
    CUIDriver(CZorbsXR9Game &game, CDesktopView *view, uint64_t framesRun, std::function<void()> runFrame);
    // Stops and joins the tower warm-up thread, stops the render thread and destroys the game.
    ~CUIDriver();
    CUIDriver(const CUIDriver &) = delete;
    CUIDriver &operator=(const CUIDriver &) = delete;

    // LoadContent's result; the game exists either way.
    bool Launch();
    CZorbsXR9Game &GetGame() { return *m_game; }
    bool HasGraphics() const;
    // Stops the tower warm-up thread that the splash started and waits for it (nothing when there is none).
    void StopWarmUp();

    void RunFrames(int count);
    // From the next frame on, frames keep a device's pace (see SOptions::paced) or run as fast as they can.
    void SetPaced(bool paced)
    {
        m_options.paced = paced;
        m_nextFrameDue = 0.0;
    }
    // One frame with another time step (a stall, or steps chosen by a test's table).
    void RunFrameWithStep(double seconds);
    // Runs frames until the condition holds (checked before each frame) or maxFrames have run and the time they
    // take at the time step has passed (work on the application's other threads gets that long, up to two
    // minutes; frames past maxFrames are paced at the time step); true when it held.
    bool RunUntil(const std::function<bool()> &condition, int maxFrames);
    // Runs frames until the condition holds, for an event of the application's other threads or of another
    // process, or until that many seconds of wall time have passed (a safety net for a loaded machine, never the
    // thing tested). Frames run at once while the game clock leads the wall clock by less than leadSeconds since
    // the wait began, then at the time step: a timeout the game counts in its own time (a request's retries, a
    // connection's wait) gives the other side at least the time it has on a device, less the lead.
    bool RunUntilEvent(const std::function<bool()> &condition, double seconds, double leadSeconds = kEventLeadSeconds);
    static constexpr double kEventLeadSeconds = 1.0;
    // Runs frames until a screen of that registered name is running.
    bool RunUntilScreenRunning(const std::string &name, int maxFrames);
    // Runs frames until a popup of that registered name has slid in and takes taps.
    bool RunUntilPopupOpen(const std::string &name, int maxFrames);
    // Runs frames until the main menu's walk has stopped (its start-up tasks offline, else idle): the saved
    // profile has been read by then. False without a menu or when maxFrames ran out.
    bool RunUntilMenuSettled(int maxFrames);
    uint64_t GetFramesRun() const { return m_framesRun; }

    // Anywhere in the screen tree; null when there is none.
    CBaseScreen *FindScreen(const std::string &name) const;
    CZorbsBaseScreen *FindGameScreen(const std::string &name) const;
    // Among the screen's buttons (any screen that is a button delegate); the first of that name.
    CBaseButton *FindButton(const std::string &screen, const std::string &button) const;
    // Where a touch of the screen's named widget goes, in logical units: an enabled button's centre, else a named
    // place of the screen that is no button (a strip's item); false when there is neither.
    // "GameHudScreen" also names the towers the player placed: "PlacedTower_N" (the N-th, from 0) and its power
    // buttons ("Power_<type>", enabled while the power can be played), and
    // "PowersManagementScreen" the nodes of its tree by their buttons' names, and "GuildListScreen" its rows by their
    // clans' names ("Clan_<name>"). When given, why says what was missing.
    bool FindPlace(const std::string &screen, const std::string &widget, CVec2 &centre,
                   std::string *why = nullptr) const;
    // Where a point of the local player's board shows, in logical units: the point in the match's simulation
    // units from the top-left corner of the local side's board, so one point names the same spot of the own
    // board on either side. False (why says so) without a running match.
    bool LocalBoardToScreen(const CVec2 &onBoard, CVec2 &screen, std::string &why) const;
    // Whether a tower being placed (the placement screen's preview) could stand where it is now.
    bool CanPlaceTowerHere() const;
    // The text of a named text of the screen; empty when either is missing.
    std::string ReadText(const std::string &screen, const std::string &text) const;

    // One frame (buttons settle their places), then a touch pressed at the button's centre in one frame and
    // released in the next; false when the button cannot be found or has no place on screen.
    bool Tap(const std::string &screen, const std::string &button);
    // The same at a point in logical units.
    void TapAt(const CVec2 &point);
    // The halves of a tap, without running a frame: a touch pressed (and held) or released at the point.
    void PressAt(const CVec2 &point);
    void ReleaseAt(const CVec2 &point);
    // Moves the pressed touch to the point, without running a frame.
    void MoveTo(const CVec2 &point);
    // Later touches come from a mouse-like pointer (true) or a finger (false, the default).
    void UsePointer(bool pointer) { m_touchKind = pointer ? 1 : 0; }
    // The platform's back request, then one frame.
    void PressBack();
    // The back key (264) through the input state: down in one frame, up in the next.
    void PressBackKey();
    // A special key (256..274) pressed in one frame and released in the next, as the platform reports it.
    void PressSpecialKey(int code);
    // A character key (a digit, a letter) pressed in one frame and released in the next.
    void PressKey(char key);
    // Halves of a key press without running a frame: held until released.
    void HoldSpecialKey(int code);
    void ReleaseSpecialKey(int code);
    // A physical key pressed and released within one frame, as a quick finger or a scripted keyboard presses it:
    // its down and up events go into the window system's event queue, which the shell's event pump reads at the
    // start of the next frame (a driver that launched its game pumps the queue itself), and that one frame runs.
    // The names: escape, return, keypad-enter, backspace. False for another name or when the queue refuses the
    // events (why says which).
    bool PressKeyThroughEvents(const std::string &name, std::string &why);

    // What the user types, through the shown keyboard (the text entry's) as its platform reports it: the
    // modifier keys 256, 257, 259 and 260 go with it as held while the input state holds them. False when no
    // keyboard is shown. No frame runs.
    bool TypeText(const std::string &text);
    bool PressBackspace();
    // True while a keyboard is on show.
    static bool IsKeyboardShown();
    // The clipboard the game reads and writes.
    static void SetClipboardText(const std::string &text);
    static std::string GetClipboardText();

    // Runs one frame, during which the render thread draws what the frame before it drew, and writes that
    // picture as a PNG named fileName in the output folder (fileName itself without one): objects changed
    // after the last frame ran show only after one more frame. When not every frame is drawn (SDefaults), a
    // drawn frame runs first. The full path, or empty when nothing could be
    // drawn or written.
    std::string SaveScreenshot(const std::string &fileName);
    // The screen as it stands drawn twice, with its texts and without them, as pictures named fileName and
    // bareName in the output folder, with where the first one drew its texts: what lies under each text, for
    // checks of its contrast. The frames between run a still step (kStillStep), so nothing else moves, and one
    // more frame draws the texts again for the next picture. False when either picture could not be drawn or
    // written.
    struct SStillPictures
    {
        std::string withTexts;
        std::string withoutTexts;
        DrawnLayout::SFrame layout;
    };
    bool SaveStillPictures(const std::string &fileName, const std::string &bareName, SStillPictures &pictures);
    static constexpr double kStillStep = 1.0e-6;
    // The faults of the texts' layout in the last picture saved (DrawnLayout::FindFaults): texts over one
    // another or cut by the window's edge. Empty before the first picture and without graphics.
    const std::vector<std::string> &GetTextLayoutFaults() const { return m_layoutFaults; }
    // The folder where pictures go (made on first use): the defaults' output folder, else a temporary one.
    static std::string GetTestOutputFolder();
    // The folder that holds the game's saved data and cache in this process (made on first launch).
    static std::string GetScratchFolder();

private:
    // Where a picture of that name goes.
    std::string PicturePath(const std::string &fileName) const;
    // Runs one frame (of the given step, else the time step) while the render thread draws the last one into a
    // picture at path; false when it was not drawn or written.
    bool DrawPicture(const std::string &path, double step);
    bool FindPlacedTower(const std::string &indexText, CVec2 &centre, std::string &why) const;
    static void KeepInsideWindow(const CBaseButton &button, CVec2 &centre);
    static const CBaseButton *FindTreeNode(const CPowersManagementScreen &screen, const std::string &name);
    void RunFrame();

    SOptions m_options;
    // Owned when the driver launched the game; m_game and m_view point at what it drives either way.
    std::unique_ptr<CZorbsXR9Game> m_ownedGame;
    std::unique_ptr<CDesktopView> m_ownedView;
    CZorbsXR9Game *m_game = nullptr;
    CDesktopView *m_view = nullptr;
    std::function<void()> m_runFrame;
    uint64_t m_framesRun = 0;
    bool m_renderThreadStarted = false;
    int m_touchToken = 0;
    int m_touchKind = 0;
    // The next frames run their draw pass whatever the defaults say (a picture's frame and the one before).
    bool m_drawFrames = false;
    std::vector<std::string> m_layoutFaults;
    // When the next paced frame is due (seconds of the steady clock); 0 before the first.
    double m_nextFrameDue = 0.0;
    // A launched game's reader of the window system's events, made on the first key pressed through them.
    std::unique_ptr<CSdlInputFeed> m_eventFeed;
    bool m_eventsStarted = false;
};
