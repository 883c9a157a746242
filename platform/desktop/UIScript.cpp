/*
 * Plays text scripts that work the game's screens through a CUIDriver: taps, drags, key presses,
 * waits, pictures and marks for other programs. Load reads a file and hands it to Parse, which
 * checks each line's verb and word count and keeps the lines; Run then plays them in order through
 * a CScriptRun and ends at the first failure or at quit. Inside CScriptRun a step returns an empty
 * string when it worked and a message when it did not, and Run puts the line number to that
 * message. Waits are limited in frames, and a stop request ends them early. Scripts of separate
 * programs meet through marks, which are small files in a shared folder.
 */
#include "platform/desktop/UIScript.h"

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/UI/Screens/Menu/CrossPromoPopup.h"
#include "Game/UI/Screens/Menu/EventInfoPopup.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/OfferwallPromptPopup.h"
#include "Game/UI/Screens/Menu/MenuSlidingPage.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSubScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "IAP/StoreInterface.h"
#include "Input/Input.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "platform/desktop/UIDriver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <signal.h>
#include <unistd.h>

namespace
{
// Turns the seconds a script gives into a number of frames, so a wait's limit is a frame count and
// not clock time.
constexpr double kScriptFramesPerSecond = 60.0;
// Used when a line names no time: 30 seconds make 1800 frames.
constexpr double kDefaultWaitSeconds = 30.0;
// A widget counts as still once its place has not moved for this many frames.
constexpr int kStillFrames = 5;
// A drag first moves a little sideways, so the screen takes it for a drag, then goes to its end.
constexpr float kDragStartOffset = 40.0f;
// Moves per stretch of a drag, with one frame run after each.
constexpr int kDragSteps = 6;

// The bounds Parse holds a line to. Play indexes a line's words without checking their number, so
// each minimum must cover the words its branch reads unconditionally.
struct SVerb
{
    const char *name;
    std::size_t minWords;
    // For drag-board the 23 are the verb, the screen, the widget and up to ten points of two
    // numbers (3 + 20).
    std::size_t maxWords;
};

// Words counted with the verb.
constexpr SVerb kScriptVerbs[] = {
    {"wait-screen", 2, 3}, {"wait-text", 4, 5},    {"tap", 3, 4},      {"drag", 5, 5},        {"key", 2, 2},
    {"frames", 2, 2},      {"screenshot", 2, 2},   {"log", 1, 1},      {"quit", 1, 1},        {"read-text", 3, 3},
    {"wait-menu", 1, 2},   {"wait-gone", 2, 3},    {"list", 2, 2},     {"drag-board", 5, 23}, {"mark", 2, 4},
    {"wait-mark", 2, 3},   {"store-answer", 2, 2}, {"stop-at", 2, 2},  {"type", 2, 2},        {"press-key", 2, 2},
    {"wait-quit", 1, 2},   {"type-mark", 2, 2},    {"wait-any-text", 3, 4}, {"close-prompt", 2, 3},
};
// The prompts the idle menu may show after a match: the name it queues, the screen's own and the button a player
// closes it with.
struct SMenuPrompt
{
    // Looked up in the menu's queue, while the screen's name below is looked up among the open
    // screens; the two can differ, as the last row of the table shows.
    const char *queued;
    const char *screen;
    // A widget name as StillWidget takes it, so alternatives may be joined with '|' and are tried
    // from left to right.
    const char *close;
};
constexpr SMenuPrompt kMenuPrompts[] = {
    {CEventInfoPopup::kName, CEventInfoPopup::kName, "Later|OK"},
    {OfferwallPromptPopup::kName, OfferwallPromptPopup::kName, OfferwallPromptPopup::kCloseName},
    {"CrossPromoPopup", CCrossPromoPopup::kName, "Back"},
};
// What a mark may hold: a text of a screen, as another program's script types it.
constexpr std::size_t kMaxMarkText = 256;

// A mark's name: a file name of letters, digits, '-' and '_' only, so no line can reach outside its folder.
bool IsMarkName(const std::string &name)
{
    // An empty name would make the path the mark folder itself.
    if (name.empty() || name.size() > 64)
        return false;
    // The ranges are spelt out, so the locale has no say in what counts as a letter. With '.'
    // refused, no mark can bear the name of the \".part\" file that Mark writes on the way.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// True only when the whole text is one finite number: \"2.5\" passes, \"5s\" fails because reading
// ends before the text does, and \"inf\" or \"nan\", which from_chars accepts, fail at the last
// test. After false the value may still have been changed, so callers must not use it.
bool ReadNumber(const std::string &text, double &value)
{
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Splits a line into words; a double-quoted word keeps its spaces. False on an unclosed quote.
bool SplitWords(const std::string &line, std::vector<std::string> &words, std::string &rest)
{
    // Where the next unread character stands; each round skips blanks, then takes one word.
    std::size_t at = 0;
    while (at < line.size())
    {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at >= line.size())
            break;
        // One word is done and the second begins here, so the rest is the raw line from this point
        // with its quotes and inner spaces kept: log a \"b  c\" leaves a \"b  c\". The loop still
        // goes on to split it, so an unclosed quote fails a log line too.
        if (words.size() == 1)
            rest = line.substr(at);
        std::string word;
        if (line[at] == '"')
        {
            // There is no escape for a quote inside a quoted word. Two quotes side by side give an
            // empty word, which still counts as a word.
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string::npos)
                return false;
            word = line.substr(at + 1, close - at - 1);
            at = close + 1;
        }
        else
        {
            // A quote in the middle of a bare word is an ordinary character; it opens a quoted
            // word only at the word's start.
            const std::size_t end = line.find_first_of(" \t", at);
            word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? line.size() : end;
        }
        words.push_back(std::move(word));
    }
    return true;
}

int SecondsToFrames(double seconds)
{
    // Rounded up, so a short time above zero still gives a frame: 0.01 seconds are 0.6 frames and
    // become 1, while 0 stays 0.
    return static_cast<int>(std::ceil(seconds * kScriptFramesPerSecond));
}

// Plays single lines for one run. It keeps references to the driver, the stop function and the
// mark folder, so all three must outlive it, and it holds no state of its own from one line to the
// next.
class CScriptRun
{
public:
    CScriptRun(CUIDriver &driver, const std::function<bool()> &stop, const std::string &markFolder)
        : m_driver(driver), m_stop(stop), m_markFolder(markFolder)
    {
    }

    // Empty when the line was played; else what failed.
    std::string Play(const CUIScript::SLine &line, bool &quit)
    {
        // Parse has checked the word count, so required words are read directly. An optional last
        // word that was left out is passed on as an empty string, which Deadline takes as the
        // default time.
        const std::vector<std::string> &w = line.words;
        const std::string &verb = w[0];
        if (verb == "wait-screen")
            return WaitScreen(w[1], w.size() > 2 ? w[2] : std::string());
        if (verb == "wait-menu")
            return WaitMenu(w.size() > 1 ? w[1] : std::string());
        if (verb == "close-prompt")
            return ClosePrompt(w[1], w.size() > 2 ? w[2] : std::string());
        if (verb == "wait-gone")
            return WaitGone(w[1], w.size() > 2 ? w[2] : std::string());
        if (verb == "list")
            return List(w[1]);
        if (verb == "wait-text")
            return WaitText(w[1], w[2], w[3], w.size() > 4 ? w[4] : std::string());
        if (verb == "wait-any-text")
            return WaitAnyText(w[1], w[2], w.size() > 3 ? w[3] : std::string());
        if (verb == "tap")
            return Tap(w[1], w[2], w.size() > 3 ? w[3] : std::string());
        if (verb == "drag")
            return Drag(w[1], w[2], {w[3], w[4]}, false);
        if (verb == "drag-board")
        {
            // The verb, the screen and the widget are three words, so whole pairs of numbers make
            // the total odd. Six words would leave a number without its partner.
            if (w.size() % 2 == 0)
                return "drag-board needs points of two numbers each";
            return Drag(w[1], w[2], std::vector<std::string>(w.begin() + 3, w.end()), true);
        }
        if (verb == "mark")
        {
            // The verb table can only give a range, 2 to 4, so the count in the middle is refused
            // here: a screen without the name of its text says nothing to read.
            if (w.size() == 3)
                return "mark holds a screen's text given both the screen and the text";
            return w.size() == 4 ? MarkText(w[1], w[2], w[3]) : Mark(w[1], std::string());
        }
        if (verb == "type-mark")
            return TypeMark(w[1]);
        if (verb == "wait-mark")
            return WaitMark(w[1], w.size() > 2 ? w[2] : std::string());
        if (verb == "key")
        {
            if (w[1] == "enter")
            {
                // Unlike back, enter belongs to the on-screen keyboard, so the line fails when
                // none is shown.
                if (!m_driver.IsKeyboardShown())
                    return "no keyboard on show for the enter key";
                m_driver.PressSpecialKey(CInput::eSpecialKey_Return);
                return {};
            }
            if (w[1] != "back")
                return "unknown key '" + w[1] + "' (back or enter)";
            m_driver.PressBackKey();
            return {};
        }
        if (verb == "wait-quit")
            return WaitQuit(w.size() > 1 ? w[1] : std::string());
        if (verb == "press-key")
        {
            std::string why;
            return m_driver.PressKeyThroughEvents(w[1], why) ? std::string() : why;
        }
        if (verb == "type")
            return m_driver.TypeText(w[1]) ? std::string() : "no keyboard on show to type '" + w[1] + "' into";
        if (verb == "frames")
        {
            double count = 0.0;
            // Refuses \"2.5\" and \"-1\"; \"0\" is allowed and runs no frame.
            if (!ReadNumber(w[1], count) || count < 0.0 || count != std::floor(count))
                return "frames needs a whole number, not '" + w[1] + "'";
            // One frame at a time, so a stop request is noticed after the current frame and not
            // after the whole count.
            for (int i = 0; i < static_cast<int>(count) && !Stopped(); ++i)
                m_driver.RunFrames(1);
            return Stopped() ? "stopped" : std::string();
        }
        if (verb == "screenshot")
        {
            // Only a picture that could not be written fails the line. Faults in the text layout
            // are logged and the script goes on.
            if (m_driver.SaveScreenshot(w[1]).empty())
                return "no picture written to '" + w[1] + "'";
            // The log names each fault of the picture's text layout.
            for (const std::string &fault : m_driver.GetTextLayoutFaults())
                QX_PRINT("ui-script: text layout fault in %s: %s", w[1].c_str(), fault.c_str());
            return {};
        }
        if (verb == "read-text")
        {
            // One line a reading: a text's line breaks read as spaces.
            std::string value = m_driver.ReadText(w[1], w[2]);
            std::replace(value.begin(), value.end(), '\n', ' ');
            const std::string read = "ui-script: " + w[1] + " " + w[2] + ": " + value;
            std::printf("%s\n", read.c_str());
            // Output to a pipe is usually held back in a buffer; the flush lets a program reading
            // along see each value as soon as it is read.
            std::fflush(stdout);
            QX_PRINT("%s", read.c_str());
            return {};
        }
        if (verb == "log")
        {
            // Passed as an argument and not as the format, so a percent sign in the script's text
            // is printed as it is.
            QX_PRINT("ui-script: %s", line.rest.c_str());
            return {};
        }
        if (verb == "store-answer")
            return StoreAnswer(w[1]);
        if (verb == "stop-at")
            return StopAt(w[1]);
        // Parse admits only verbs from the table, and the others have returned above, so what is
        // left is quit. A verb added to the table needs its own branch before this point, or it
        // would end the script here as a success.
        quit = true;
        return {};
    }

private:
    // An empty stop function means that no stop is ever asked for.
    bool Stopped() const { return m_stop && m_stop(); }

    // Turns a wait's optional time into frames. No text gives the default of 1800 frames, \"2.5\"
    // gives 150, and a negative number or other text gives an error and leaves frames as it was.
    std::string Deadline(const std::string &text, int &frames) const
    {
        double seconds = kDefaultWaitSeconds;
        if (!text.empty() && (!ReadNumber(text, seconds) || seconds < 0.0))
            return "a wait needs a number of seconds, not '" + text + "'";
        frames = SecondsToFrames(seconds);
        return {};
    }

    // The base of the waits here. A stop request is tested before the condition, so it ends the
    // wait at once, and tested again afterwards, so the wait then counts as failed even though the
    // driver's own run ended early. The caller reports it with its usual message.
    bool RunUntil(const std::function<bool()> &condition, int frames)
    {
        return m_driver.RunUntil([&] { return Stopped() || condition(); }, frames) && !Stopped();
    }

    // From now on the program kills itself (SIGKILL, as a crash or a killed process ends) at the named step.
    std::string StopAt(const std::string &step)
    {
        // A step the game does not know returns false and fails the line, so a misspelt step does
        // not pass as set.
        const bool set = m_driver.GetGame().SetStopAtStep(
            step,
            [](const char *at)
            {
                QX_PRINT("ui-script: stopped at the step %s: the program kills itself", at);
                // SIGKILL leaves no chance for exit handlers, so text still in stdio buffers would
                // be lost; a null argument flushes every open output stream.
                std::fflush(nullptr);
                ::kill(::getpid(), SIGKILL);
            });
        return set ? std::string() : "no step '" + step + "' to stop at";
    }

    // The offline store's answer to the next purchase request.
    std::string StoreAnswer(const std::string &word)
    {
        static const struct
        {
            const char *word;
            CStoreInterface::eAnswer answer;
        } kAnswers[] = {{"pay", CStoreInterface::eAnswer::Pay},
                        {"cancel", CStoreInterface::eAnswer::Cancel},
                        {"fail", CStoreInterface::eAnswer::Fail},
                        {"defer", CStoreInterface::eAnswer::Defer},
                        {"silent", CStoreInterface::eAnswer::Silent}};
        CStoreInterface *store = m_driver.GetGame().m_pStoreInterface;
        if (store == nullptr)
            return "the game has no store";
        // The words must match exactly; anything else falls out of the loop to the error, which
        // lists the known ones.
        for (const auto &known : kAnswers)
        {
            if (word == known.word)
            {
                store->ScriptAnswer(known.answer);
                return {};
            }
        }
        return "unknown store answer '" + word + "' (pay, cancel, fail, defer or silent)";
    }

    std::string WaitScreen(const std::string &name, const std::string &seconds)
    {
        int frames = 0;
        if (std::string error = Deadline(seconds, frames); !error.empty())
            return error;
        const bool running = RunUntil(
            [&] {
                // The screen is looked up anew at each check, since it may open or close during
                // the wait. Being open is not enough: in any state other than running the wait
                // goes on.
                const CBaseScreen *screen = m_driver.FindScreen(name);
                return screen != nullptr && screen->GetState() == CBaseScreen::eState_Running;
            },
            frames);
        return running ? std::string() : "no screen '" + name + "' running within " + std::to_string(frames) + " frames";
    }

    std::string WaitGone(const std::string &name, const std::string &seconds)
    {
        int frames = 0;
        if (std::string error = Deadline(seconds, frames); !error.empty())
            return error;
        // Met whenever no such screen is found, so a screen that had not been opened at all also
        // counts as gone.
        if (RunUntil([&] { return m_driver.FindScreen(name) == nullptr; }, frames))
            return {};
        return "screen '" + name + "' still open after " + std::to_string(frames) + " frames";
    }

    // Until the program ends by itself (the player chose to leave): the script's last line.
    std::string WaitQuit(const std::string &seconds)
    {
        int frames = 0;
        if (std::string error = Deadline(seconds, frames); !error.empty())
            return error;
        // Calls the driver directly and not the class's own RunUntil, which counts a stop as a
        // failure. Here the stop is the very thing waited for.
        if (m_driver.RunUntil([&] { return Stopped(); }, frames))
            return {};
        return "the program still runs after " + std::to_string(frames) + " frames";
    }

    // Until the main menu is idle with its buttons (its start-up tasks done, no sub-screen over it).
    std::string WaitMenu(const std::string &seconds)
    {
        int frames = 0;
        if (std::string error = Deadline(seconds, frames); !error.empty())
            return error;
        const bool idle = RunUntil(
            [&] {
                // The cast of a null pointer gives null, so a menu that is not open yet simply
                // keeps the wait going.
                const auto *menu = dynamic_cast<const CMainMenuScreen *>(m_driver.FindScreen(CMainMenuScreen::kName));
                return menu != nullptr && menu->GetMenuState() == CMainMenuScreen::eIdle;
            },
            frames);
        return idle ? std::string() : "the main menu is not idle within " + std::to_string(frames) + " frames";
    }

    // Once the menu is idle: the prompt it queued or shows, if any, pictured and closed by its button as a player
    // closes it, until the menu is idle again; nothing when there is none (the menu queues a prompt as it
    // becomes idle, so none comes later).
    std::string ClosePrompt(const std::string &picture, const std::string &seconds)
    {
        // The time given applies to each stage anew, not to the whole: the menu, the prompt's
        // opening, its button, its closing and the menu again. With 10 seconds each stage may take
        // 600 frames, so the line may take 3000.
        if (std::string error = WaitMenu(seconds); !error.empty())
            return error;
        const auto *menu = dynamic_cast<const CMainMenuScreen *>(m_driver.FindScreen(CMainMenuScreen::kName));
        const SMenuPrompt *shown = nullptr;
        // A prompt counts when it is already open or still only queued. The loop does not end at a
        // match, so if several match, the last in the table is taken.
        for (const SMenuPrompt &prompt : kMenuPrompts)
            if (m_driver.FindScreen(prompt.screen) != nullptr || (menu != nullptr && menu->IsPopupQueued(prompt.queued)))
                shown = &prompt;
        if (shown == nullptr)
            return {};
        int frames = 0;
        if (std::string error = Deadline(seconds, frames); !error.empty())
            return error;
        // A prompt with nothing to show closes itself.
        const auto gone = [&] {
            // Both tests are needed: a prompt that is still queued has no screen yet, and without
            // the second test it would be taken for closed before it ever opened.
            return m_driver.FindScreen(shown->screen) == nullptr &&
                   (menu == nullptr || !menu->IsPopupQueued(shown->queued));
        };
        if (!RunUntil([&] { return TakesTouches(shown->screen) || gone(); }, frames))
            return "the prompt '" + std::string(shown->screen) + "' takes no touch within " + std::to_string(frames) +
                   " frames";
        // The wait above ends for either of two reasons; asking again tells them apart.
        if (gone())
        {
            QX_PRINT("ui-script: prompt %s closed itself", shown->screen);
            return WaitMenu(seconds);
        }
        CVec2 centre;
        // Finding the button at rest comes before the picture, so the picture shows the prompt in
        // its final place, and the tap comes last because it closes what is to be pictured.
        if (std::string error = StillWidget(shown->screen, shown->close, centre, frames); !error.empty())
            return error;
        if (m_driver.SaveScreenshot(picture).empty())
            return "no picture written to '" + picture + "'";
        QX_PRINT("ui-script: prompt %s closed", shown->screen);
        m_driver.TapAt(centre);
        if (std::string error = WaitGone(shown->screen, seconds); !error.empty())
            return error;
        return WaitMenu(seconds);
    }

    // The screen's button and text names, for whoever writes a script.
    std::string List(const std::string &screen)
    {
        const CZorbsBaseScreen *found = m_driver.FindGameScreen(screen);
        if (found == nullptr)
            return "no screen '" + screen + "' to list";
        std::string line = "ui-script: " + screen + " buttons:";
        // Empty places in the button list are skipped. The result reads like \"buttons: Play
        // Back(disabled); texts: Title\".
        for (const CBaseButton *button : found->GetButtons())
            if (button != nullptr)
                line += " " + button->GetName() + (button->IsDisabled() ? "(disabled)" : "");
        line += "; texts:";
        for (const auto &[name, text] : found->GetNamedTexts())
            line += " " + name;
        QX_PRINT("%s", line.c_str());
        return {};
    }

    std::string WaitText(const std::string &screen, const std::string &text, const std::string &value,
                         const std::string &seconds)
    {
        int frames = 0;
        if (std::string error = Deadline(seconds, frames); !error.empty())
            return error;
        // The whole text must be equal, with no trimming. A text with a line break in it cannot
        // match, because a word of a script line holds none.
        if (RunUntil([&] { return m_driver.ReadText(screen, text) == value; }, frames))
            return {};
        // Read once more after the wait, so the message shows what the text says at the end.
        return "text '" + text + "' of '" + screen + "' reads '" + m_driver.ReadText(screen, text) + "', not '" +
               value + "', after " + std::to_string(frames) + " frames";
    }

    // Until the screen's named text reads something (a name the script cannot know beforehand).
    std::string WaitAnyText(const std::string &screen, const std::string &text, const std::string &seconds)
    {
        int frames = 0;
        if (std::string error = Deadline(seconds, frames); !error.empty())
            return error;
        if (RunUntil([&] { return !m_driver.ReadText(screen, text).empty(); }, frames))
            return {};
        return "text '" + text + "' of '" + screen + "' reads nothing after " + std::to_string(frames) + " frames";
    }

    // The screen runs, and a popup or a menu page has slid in (before that it takes no touch, and a page's
    // buttons keep the places they had before the slide).
    bool TakesTouches(const std::string &name) const
    {
        // Decides whether a touch on this screen would count now. Kinds of screen with more to
        // check than the running state are tested in turn below, and a plain screen passes once it
        // runs.
        const CBaseScreen *screen = m_driver.FindScreen(name);
        if (screen == nullptr || screen->GetState() != CBaseScreen::eState_Running)
            return false;
        if (const auto *page = dynamic_cast<const CMenuSlidingPage *>(screen))
            return page->GetPageState() == CMenuSlidingPage::ePageIdle;
        // A tournament page takes touches once it has slid in and no other page waits to replace it; the
        // tournament screen's own buttons (BACK, FORWARD) while no page change is under way.
        const auto *tournamentPage = dynamic_cast<const CTournamentSubScreen *>(screen);
        // A page leads to its parent, and the tournament screen stands for itself, so one set of
        // tests serves both. When neither cast gives a tournament, the popup test below decides.
        const auto *tournament = tournamentPage != nullptr ? tournamentPage->GetParentScreen()
                                                           : dynamic_cast<const CTournamentScreen *>(screen);
        if (tournament != nullptr)
        {
            const CTournamentSubScreen *current = tournament->GetCurrentPage();
            // A page asked for by name must also be the current one. When the tournament screen
            // itself is asked for, only a pending page change refuses it here.
            if (tournament->HasPendingPage() || (tournamentPage != nullptr && current != tournamentPage))
                return false;
            // With no page at all the tournament's own buttons may be touched; otherwise the
            // current page must be running and allow navigation.
            return current == nullptr || (current->GetState() == CBaseScreen::eState_Running && current->CanNavigate());
        }
        const auto *popup = dynamic_cast<const CPopupScreenBase *>(screen);
        return popup == nullptr || popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
    }

    // Waits until the widget is enabled, on screen and has kept its place a few frames (slides have ended).
    // The widget, or the first enabled of alternatives named "A|B|...", once it stands still on screen.
    std::string StillWidget(const std::string &screen, const std::string &widget, CVec2 &centre,
                            int frames = SecondsToFrames(kDefaultWaitSeconds))
    {
        const SScreenMetrics *metrics = GetScreenMetrics();
        std::vector<std::string> names;
        // Splits the name at each '|': \"Later|OK\" has its bar at 5, so it gives \"Later\" and,
        // from 6 on, \"OK\". A name without a bar gives just itself.
        for (std::size_t from = 0;;)
        {
            const std::size_t bar = widget.find('|', from);
            names.push_back(widget.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
        CVec2 last;
        // One past the last index, so it equals no name before the first sighting.
        std::size_t lastName = names.size();
        int still = 0;
        std::string why;
        const bool found = RunUntil(
            [&] {
                const int before = still;
                // Cleared first, so every way out of this check without a sighting starts the
                // count over; the old count is kept aside for the comparison below.
                still = 0;
                if (!TakesTouches(screen))
                {
                    why = "its screen takes no touch";
                    return false;
                }
                for (std::size_t at = 0; at < names.size(); ++at)
                {
                    CVec2 now;
                    std::string missing;
                    // A name that is not found, or is off screen, passes the turn to the next
                    // alternative, and the reason noted last is the one the failure message gives.
                    if (!m_driver.FindPlace(screen, names[at], now, &missing))
                    {
                        why = missing.empty() ? "it is missing or disabled" : missing;
                        continue;
                    }
                    // Only the centre, where the touch will land, has to be on screen; the
                    // widget's edges may reach beyond it. The bounds are in logical units, as are
                    // the places.
                    if (now.x < 0.0f || now.y < 0.0f || now.x > static_cast<float>(metrics->logicalWidth) ||
                        now.y > static_cast<float>(metrics->logicalHeight))
                    {
                        why = "its centre (" + std::to_string(static_cast<int>(now.x)) + ", " +
                              std::to_string(static_cast<int>(now.y)) + ") is off screen";
                        continue;
                    }
                    // The first sighting counts 1 and each further one at exactly the same place
                    // adds 1, so the fifth in a row meets kStillFrames. A moved centre or another
                    // alternative starts again at 1: places A, A, B, B, B, B, B count 1, 2, 1, 2,
                    // 3, 4, 5.
                    still = (before > 0 && at == lastName && now.x == last.x && now.y == last.y) ? before + 1 : 1;
                    last = now;
                    lastName = at;
                    break;
                }
                return still >= kStillFrames;
            },
            frames);
        if (!found)
            return "no enabled widget '" + widget + "' of '" + screen + "' on screen (" + why + ")";
        // Written only on success; after an error the caller's centre is unchanged.
        centre = last;
        return {};
    }

    std::string Tap(const std::string &screen, const std::string &widget, const std::string &seconds)
    {
        int frames = 0;
        if (std::string error = Deadline(seconds, frames); !error.empty())
            return error;
        CVec2 centre;
        if (std::string error = StillWidget(screen, widget, centre, frames); !error.empty())
            return error;
        // What the tap leads to is not checked, so a script that depends on it needs a wait in its
        // next line.
        m_driver.TapAt(centre);
        return {};
    }

    // To a point in the window's pixels, or (onBoard) of the local player's board in the match's units. Given
    // several points of the board (x y x y ...), the finger moves on from one to the next while the tower it
    // drags cannot stand where it is, as a person looks for a spot, and lets go at the first where it can (or
    // the last).
    std::string Drag(const std::string &screen, const std::string &widget, const std::vector<std::string> &numbers,
                     bool onBoard)
    {
        // Window pixels per logical unit, with 1 used when the metrics give none. At a scale of 2
        // the pixel (300, 400) becomes (150, 200).
        const float scale = GetScreenMetrics()->pixelsPerLogicalUnit > 0.0f ? GetScreenMetrics()->pixelsPerLogicalUnit
                                                                            : 1.0f;
        std::vector<CVec2> points;
        // All numbers are read, the widget found and the targets worked out before the press, so
        // an error in any of them fails the line with no finger down.
        for (std::size_t at = 0; at + 1 < numbers.size(); at += 2)
        {
            double x = 0.0;
            double y = 0.0;
            if (!ReadNumber(numbers[at], x) || !ReadNumber(numbers[at + 1], y))
                return std::string(onBoard ? "drag-board needs points of the board" : "drag needs a point in pixels") +
                       ", not '" + numbers[at] + " " + numbers[at + 1] + "'";
            points.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
        CVec2 from;
        // These verbs have no word for a time, so the default wait applies.
        if (std::string error = StillWidget(screen, widget, from); !error.empty())
            return error;
        std::vector<CVec2> targets;
        for (const CVec2 &point : points)
        {
            // The division is for a point in pixels; a point on the board gets its place from the
            // driver's conversion instead.
            CVec2 to(point.x / scale, point.y / scale);
            std::string why;
            if (onBoard && !m_driver.LocalBoardToScreen(point, to, why))
                return "no board to drag onto (" + why + ")";
            targets.push_back(to);
        }
        // Out of the widget across its panel's list: sideways out of a phone's column, up out of a tablet's row
        // along the bottom.
        const CVec2 toward = targets.front() - from;
        const bool row = GetScreenMetrics()->deviceClass == SScreenMetrics::kDeviceTablet;
        // On a phone with the target to the left the offset is (-40, 2); on a tablet with the
        // target above it is (2, -40). A target straight in line counts as right or down.
        const CVec2 start =
            from + (row ? CVec2(2.0f, toward.y < 0.0f ? -kDragStartOffset : kDragStartOffset)
                        : CVec2(toward.x < 0.0f ? -kDragStartOffset : kDragStartOffset, 2.0f));
        // Frames run between the touches, so the game handles the press and the first move
        // separately. From here to the release nothing returns early and no stop request is looked
        // at, so the finger is always lifted again.
        m_driver.PressAt(from);
        m_driver.RunFrames(1);
        m_driver.MoveTo(start);
        m_driver.RunFrames(3);
        CVec2 at = start;
        for (std::size_t index = 0; index < targets.size(); ++index)
        {
            const CVec2 to = targets[index];
            for (int step = 1; step <= kDragSteps; ++step)
            {
                const float t = static_cast<float>(step) / static_cast<float>(kDragSteps);
                // Even steps from where the finger stands to the target: from x 0 to x 60 it
                // passes 10, 20, 30, 40, 50 and 60.
                m_driver.MoveTo(at + (to - at) * t);
                m_driver.RunFrames(1);
            }
            at = to;
            // The end of the list is tested first, so the last point is taken whether or not the
            // tower fits. A plain drag has one target and so never asks about a tower.
            if (index + 1 == targets.size() || m_driver.CanPlaceTowerHere())
                break;
            QX_PRINT("ui-script: no room for the tower at (%.0f, %.0f); on to the next point", points[index].x,
                     points[index].y);
        }
        m_driver.ReleaseAt(at);
        m_driver.RunFrames(2);
        return {};
    }

    std::string MarkPath(const std::string &name, std::string &path) const
    {
        // Path is filled in only when both the folder and the name pass, and the mark verbs all
        // get their path through here.
        if (m_markFolder.empty())
            return "no folder for marks (--ui-marks)";
        if (!IsMarkName(name))
            return "'" + name + "' is no mark name (letters, digits, '-' and '_')";
        path = m_markFolder + "/" + name;
        return {};
    }

    // Leaves a mark another program's script can wait for, holding the text (empty for a plain mark). Written
    // aside and renamed into place, so a waiting script never reads half a text.
    std::string Mark(const std::string &name, const std::string &text)
    {
        std::string path;
        if (std::string error = MarkPath(name, path); !error.empty())
            return error;
        // In the same folder as the mark, so the rename stays within one file system and can
        // replace an older mark of that name in one step.
        const std::string written = path + ".part";
        {
            // The braces around the stream close the file before it is renamed.
            std::ofstream file(written, std::ios::binary | std::ios::trunc);
            // The flush is part of the test: a full disk may show only when the buffer is written
            // out, and closing in the destructor would not report it.
            if (!file || !(file << text) || !file.flush())
                return "the mark '" + name + "' cannot be written";
        }
        std::error_code error;
        // The form with an error code reports a failure through it instead of throwing.
        std::filesystem::rename(written, path, error);
        if (error)
            return "the mark '" + name + "' cannot be written";
        QX_PRINT("ui-script: mark %s%s%s", name.c_str(), text.empty() ? "" : ": ", text.c_str());
        return {};
    }

    // A mark holding what the screen's named text reads now (a tournament's code, say).
    std::string MarkText(const std::string &name, const std::string &screen, const std::string &text)
    {
        // Reads once without waiting, so a text that is filled in later needs a wait-any-text line
        // first.
        const std::string value = m_driver.ReadText(screen, text);
        if (value.empty())
            return "text '" + text + "' of '" + screen + "' reads nothing to mark";
        // The same limit that TypeMark reads by, so a text marked here can be typed there. It
        // counts bytes, not letters.
        if (value.size() > kMaxMarkText)
            return "text '" + text + "' of '" + screen + "' is too long for a mark";
        return Mark(name, value);
    }

    // The text a mark holds, typed on the shown keyboard.
    std::string TypeMark(const std::string &name)
    {
        std::string path;
        if (std::string error = MarkPath(name, path); !error.empty())
            return error;
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return "no mark '" + name + "' to type";
        // One byte more than allowed, so a file that is too long shows itself: 257 bytes read
        // means too long, while 256 is just within the limit.
        std::string text(kMaxMarkText + 1, '\0');
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A file shorter than the buffer puts the stream in a failed state, so the number of bytes
        // read is used and not the stream's state.
        text.resize(static_cast<std::size_t>(file.gcount()));
        // A plain mark is an empty file: it can be waited for but not typed.
        if (text.empty() || text.size() > kMaxMarkText)
            return "the mark '" + name + "' holds no text to type";
        return m_driver.TypeText(text) ? std::string() : "no keyboard on show to type the mark '" + name + "' into";
    }

    std::string WaitMark(const std::string &name, const std::string &seconds)
    {
        int frames = 0;
        if (std::string error = Deadline(seconds, frames); !error.empty())
            return error;
        std::string path;
        if (std::string error = MarkPath(name, path); !error.empty())
            return error;
        std::error_code error;
        // Looks only for the file, not at its text, so a mark that is already there meets the
        // wait. With the error code a folder that cannot be read counts as no mark yet instead of
        // throwing.
        if (RunUntil([&] { return std::filesystem::exists(path, error); }, frames))
            return {};
        return "no mark '" + name + "' within " + std::to_string(frames) + " frames";
    }

    CUIDriver &m_driver;
    const std::function<bool()> &m_stop;
    const std::string &m_markFolder;
};
}

// Checks the whole script before any of it plays, but only verbs and word counts; numbers, screens
// and names are judged when their line is played. On failure the lines before the bad one stay in
// the list, so a caller must heed the result.
bool CUIScript::Parse(const std::string &text, std::string &error)
{
    m_lines.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw))
    {
        // Blank lines and remarks are counted too, so the number matches what an editor shows.
        ++number;
        // The text may come from a file with Windows line ends; a carriage return left in place
        // would become part of the last word.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        SLine line;
        line.number = number;
        if (!SplitWords(raw, line.words, line.rest))
        {
            error = "ui-script: line " + std::to_string(number) + ": unclosed quote";
            return false;
        }
        // A remark is a line whose first word starts with '#'; further along the line the sign is
        // an ordinary character.
        if (line.words.empty() || line.words[0].rfind('#', 0) == 0)
            continue;
        const SVerb *verb = nullptr;
        for (const SVerb &known : kScriptVerbs)
            if (line.words[0] == known.name)
                verb = &known;
        if (verb == nullptr)
        {
            error = "ui-script: line " + std::to_string(number) + ": unknown verb '" + line.words[0] + "'";
            return false;
        }
        // "log" takes the rest of the line as it is.
        const std::size_t count = verb->name == std::string("log") ? 1 : line.words.size();
        // For example \"tap Menu\" has 2 words where tap needs 3, so it is refused here and Play
        // never sees it.
        if (count < verb->minWords || count > verb->maxWords)
        {
            error = "ui-script: line " + std::to_string(number) + ": wrong number of words for '" + line.words[0] + "'";
            return false;
        }
        m_lines.push_back(std::move(line));
    }
    return true;
}

bool CUIScript::Load(const std::string &path, std::string &error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "ui-script: cannot read '" + path + "'";
        return false;
    }
    std::ostringstream text;
    // An empty file adds nothing and parses as a script without lines, which is no error.
    text << file.rdbuf();
    return Parse(text.str(), error);
}

// Changes nothing in the script itself, so the same script can be run again. Lines after a failure
// or after quit are not played, and when no line fails the result goes back just as it was
// created.
CUIScript::SResult CUIScript::Run(CUIDriver &driver, const std::function<bool()> &stopRequested) const
{
    CScriptRun run(driver, stopRequested, m_markFolder);
    SResult result;
    for (const SLine &line : m_lines)
    {
        bool quit = false;
        std::string failure = run.Play(line, quit);
        if (!failure.empty())
        {
            result.ok = false;
            result.line = line.number;
            result.failure = std::move(failure);
            return result;
        }
        if (quit)
            break;
    }
    return result;
}

// Meant for a failed result, since Run sets the line and the message only then.
std::string CUIScript::Describe(const SResult &result)
{
    return "ui-script: line " + std::to_string(result.line) + ": " + result.failure;
}
