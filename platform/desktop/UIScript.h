#pragma once

#include <functional>
#include <string>
#include <vector>

class CUIDriver;

// A UI script played through the UI driver, one verb a line ("#" starts a comment; a word with spaces is
// written in double quotes). Waits count seconds of game time, 60 frames a second:
//   wait-screen NAME [SECONDS]               until a screen of that name runs (default 30 s)
//   wait-gone NAME [SECONDS]                 until no screen of that name is open
//   wait-menu [SECONDS]                      until the main menu is idle with its buttons
//   close-prompt FILE [SECONDS]              once the main menu is idle: the prompt it shows after a match
//                                            (an event's information, the offerwall prompt, a promotion), if
//                                            any, pictured in FILE and closed by its button, until the menu is
//                                            idle again; nothing without a prompt
//   wait-quit [SECONDS]                      until the program ends by itself (the player chose to leave);
//                                            the script's last line
//   wait-text SCREEN TEXT VALUE [SECONDS]    until the screen's named text reads VALUE
//   wait-any-text SCREEN TEXT [SECONDS]      until the screen's named text reads anything
//   tap SCREEN WIDGET [SECONDS]              a touch at the widget's place, once it is enabled, on screen
//                                            and still; WIDGET may name alternatives A|B (the first enabled)
//   drag SCREEN WIDGET X Y                   a touch from the widget's place to (X, Y) in the window's pixels
//   drag-board SCREEN WIDGET X Y [X Y ...]   the same to (X, Y) of the local player's board, in the match's
//                                            units from the board's top-left corner (either side); with
//                                            more points, on from one to the next while the dragged tower
//                                            cannot stand there, let go at the first where it can (or the last)
//   key back                                 the back key
//   key enter                                the shown keyboard's enter key (it ends the text entry)
//   press-key KEY                            the keyboard's KEY (escape, return, keypad-enter, backspace)
//                                            pressed and released within one frame: both its events go
//                                            through the window system's queue the shell reads, as a quick
//                                            press or a scripted keyboard delivers them; one frame runs
//   type TEXT                                TEXT typed on the shown keyboard (a text entry's)
//   frames N                                 N frames
//   screenshot FILE                          the next frame as a PNG
//   log TEXT                                 the rest of the line to the log
//   read-text SCREEN TEXT                    "ui-script: SCREEN TEXT: <what it reads>" to the log and stdout
//                                            (on one line: line breaks read as spaces)
//   list SCREEN                              the screen's button and text names to the log
//   mark NAME [SCREEN TEXT]                  leaves the mark NAME in the mark folder (--ui-marks); with a
//                                            screen's named text, the mark holds what the text reads
//   wait-mark NAME [SECONDS]                 until the mark NAME is there (another program's script left it)
//   type-mark NAME                           the text the mark NAME holds typed on the shown keyboard
//   store-answer pay|cancel|fail|defer       the offline store's answer to the next purchase request
//   stop-at STEP[:N]                         from now on the program kills itself (SIGKILL) at the step of a
//                                            purchase or reward grant (its N-th time): Charged, QueueWritten,
//                                            StoreFinished, Granted, ProfileSaved, OfferwallCredited,
//                                            OfferwallSaved, OfferwallCompleted
//   quit                                     stops the script (as its end does)
// Main thread only.
class CUIScript
{
public:
    struct SLine
    {
        int number = 0;
        std::vector<std::string> words;
        // Everything after the verb, for "log".
        std::string rest;
    };

    struct SResult
    {
        bool ok = true;
        // The failed line's number and what failed.
        int line = 0;
        std::string failure;
    };

    // False with a message naming the line when a line is malformed or its verb unknown.
    bool Parse(const std::string &text, std::string &error);
    // Reads and parses the file; false with a message when it cannot be read or parsed.
    bool Load(const std::string &path, std::string &error);
    // The folder where "mark" leaves its marks and "wait-mark" looks; without one both fail.
    void SetMarkFolder(const std::string &folder) { m_markFolder = folder; }
    // Plays the lines in order until one fails, "quit" or the end; stopRequested, when given, ends a wait early
    // (a failure "stopped").
    SResult Run(CUIDriver &driver, const std::function<bool()> &stopRequested = {}) const;

    const std::vector<SLine> &GetLines() const { return m_lines; }
    // "ui-script: line N: <what failed>".
    static std::string Describe(const SResult &result);

private:
    std::vector<SLine> m_lines;
    std::string m_markFolder;
};
