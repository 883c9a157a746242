#pragma once

#include <cstddef>

// One command line split into arguments. The arguments point into the
// object's own copy of the line, so it must outlive every use of them.
struct CommandArgs
{
    static constexpr int kMaxArgs = 32;
    static constexpr size_t kBufferSize = 2048;
    // Longer lines are cut; one byte stays for the terminator.
    static constexpr size_t kMaxLineLength = kBufferSize - 1;

    // Splits the line at white space; a double quote at the start of an
    // argument keeps white space up to the closing quote. The line ends at
    // its length or its first zero byte; at most kMaxArgs arguments are made.
    void Tokenize(const char *line, size_t length);

    int argc = 0;
    const char *argv[kMaxArgs] = {};
    char buffer[kBufferSize] = {};
};

using ConsoleCommandHandler = void (*)(const CommandArgs &args);

// A named console command. Declare one as a static object: its constructor puts
// it at the front of the global command list during static initialisation, and
// it stays registered for the whole run.
class ConsoleCommand
{
public:
    // name and description must outlive the command (string literals).
    ConsoleCommand(const char *name, const char *description, ConsoleCommandHandler handler);
    ConsoleCommand(const ConsoleCommand &) = delete;
    ConsoleCommand &operator=(const ConsoleCommand &) = delete;

    const char *GetName() const { return m_name; }
    const char *GetDescription() const { return m_description; }
    void Execute(const CommandArgs &args) const { m_handler(args); }

    ConsoleCommand *GetNext() const { return m_next; }

    // Head of the global command list (most recently used first).
    static ConsoleCommand *GetHead();
    // Moves the command to the front of the list. Main thread only.
    static void MoveToFront(ConsoleCommand *command);

private:
    const char *m_name;
    const char *m_description;
    ConsoleCommandHandler m_handler;
    ConsoleCommand *m_next = nullptr;
};
