#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A virtual X display of the test's own (Xvfb on a free display number, started by Start and stopped by its
// process id), and what a person would see and do on it: a top-level window found by its title once it is
// shown and drawn, its picture, and its close (the "delete window" message a window manager's close button
// sends). Waits end at the event or at their deadline. Main thread only.
class CVirtualDisplay
{
public:
    CVirtualDisplay() = default;
    ~CVirtualDisplay();
    CVirtualDisplay(const CVirtualDisplay &) = delete;
    CVirtualDisplay &operator=(const CVirtualDisplay &) = delete;

    // False, with the reason, when Xvfb is not installed or does not start.
    bool Start(std::string &error);
    // ":N", for a program's DISPLAY.
    const std::string &GetName() const { return m_name; }

    // The id of a shown top-level window with this title whose picture holds more than one colour (it has
    // been drawn); 0 when none is by the deadline.
    std::uint64_t WaitForDrawnWindow(const std::string &title, double seconds);
    // The window's picture: RGBA rows from the top; false when it cannot be read.
    bool ReadPicture(std::uint64_t window, std::vector<std::uint8_t> &rgba, int &width, int &height);
    // Asks the window's program to close it, as a window manager's close button does.
    bool Close(std::uint64_t window);

private:
    void Stop();

    int m_pid = -1;
    std::string m_name;
    void *m_display = nullptr; // the test's own connection (Display *)
};
