#pragma once

#include <string>
#include <vector>

class CZorbsXR9Game;

// The screens that no other screen opens, reached during development through the launch option
// "--open-screen NAME": the login screen, the link-account popup, the link prompt and the age gate.
namespace DeveloperScreens
{
// The names the option takes, in the order the usage lists them.
const std::vector<std::string> &GetOpenableNames();
bool IsOpenable(const std::string &name);
// The names joined by ", ".
std::string DescribeOpenable();
// A name from the command line as a log line shows it: printable characters only, at most 64 of them.
std::string Printable(const std::string &name);
// The one log line for a name the option does not open.
void ReportRefused(const std::string &name);
}

// Asks the main menu for the named screens once it is idle: each goes to the menu's popup queue by name with
// the record its opener fills, as a screen asks the menu for a popup, so the menu opens them one at a time in
// the order given, each once the one before has closed, and stays usable afterwards. Main thread only.
class CDeveloperScreenOpener
{
public:
    // Names outside the openable ones are skipped with a log line.
    explicit CDeveloperScreenOpener(std::vector<std::string> names);

    // After each frame of the game: queues the screens the first time the main menu is idle.
    void AfterFrame(CZorbsXR9Game &game);
    bool IsDone() const { return m_names.empty(); }

private:
    std::vector<std::string> m_names;
};
