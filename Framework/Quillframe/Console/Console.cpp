/*
 * Holds waiting console text in one buffer and turns it into command calls. AddInput appends under
 * the mutex; Update takes lines out one at a time through TakeLine and hands them to Execute,
 * which matches the first word against the command list. ExecuteLine skips the buffer and runs its
 * line at once.
 */
#include "Console/Console.h"

#include <algorithm>
#include <cstring>
#include <mutex>

ConsoleVariable g_ButtonGeometryOutlines("button.geometry_outlines", "Flag to display button geometry outlines", "0");
ConsoleVariable g_RenderNoBatch("render.no_batch", "Flag if we should force a broken batch at every draw call", "0");
ConsoleVariable g_VeloSessionLogging("velo.session.logging", "Flag if we should allow VeLO session logging", "0");

namespace
{
struct SInputBuffer
{
    std::mutex mutex;
    char bytes[Console::kInputCapacity] = {};
    size_t count = 0;
};

SInputBuffer &Input()
{
    static SInputBuffer input;
    return input;
}

// Takes the first waiting line out of the buffer and splits it into args.
// False when nothing is waiting.
bool TakeLine(CommandArgs &args)
{
    SInputBuffer &input = Input();
    std::lock_guard<std::mutex> lock(input.mutex);
    if (input.count == 0)
        return false;

    const char *begin = input.bytes;
    const char *end = begin + input.count;
    const char *lineEnd = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
    const size_t lineLength = static_cast<size_t>(lineEnd - begin);
    // The second character of "\r\n" leaves an empty line behind, which gives no arguments and is
    // ignored by Execute.
    args.Tokenize(input.bytes, lineLength);

    // Drops the line with its terminator; the minimum covers a last line that has none. With
    // "help\nset" waiting, lineLength is 4 and 5 of the 8 bytes go, leaving "set".
    const size_t consumed = std::min(lineLength + 1, input.count);
    std::memmove(input.bytes, input.bytes + consumed, input.count - consumed);
    input.count -= consumed;
    return true;
}
}

namespace Console
{
bool AddInput(std::string_view text)
{
    SInputBuffer &input = Input();
    std::lock_guard<std::mutex> lock(input.mutex);
    // Subtracting from the capacity cannot wrap, since count never exceeds it.
    if (text.size() > kInputCapacity - input.count)
        return false;
    std::memcpy(input.bytes + input.count, text.data(), text.size());
    input.count += text.size();
    return true;
}

void Update()
{
    // The line is copied out before it runs, so a handler may queue more input.
    CommandArgs args;
    // The mutex is free while Execute runs, and lines that handlers queue are run by this same
    // loop.
    while (TakeLine(args))
        Execute(args);
}

void ExecuteLine(std::string_view line)
{
    CommandArgs args;
    args.Tokenize(line.data(), line.size());
    Execute(args);
}

void Execute(const CommandArgs &args)
{
    if (args.argc == 0)
        return;
    for (ConsoleCommand *command = ConsoleCommand::GetHead(); command != nullptr; command = command->GetNext())
    {
        if (std::strcmp(command->GetName(), args.argv[0]) == 0)
        {
            // Recently used commands are found first.
            ConsoleCommand::MoveToFront(command);
            // The search must end with this command, as its next link may now lead to the old
            // head.
            command->Execute(args);
            return;
        }
    }
}

// Unlike Execute, a lookup leaves the list order alone.
ConsoleCommand *FindCommand(const std::string &name)
{
    for (ConsoleCommand *command = ConsoleCommand::GetHead(); command != nullptr; command = command->GetNext())
    {
        if (name == command->GetName())
            return command;
    }
    return nullptr;
}

ConsoleVariable *FindVariable(const std::string &name)
{
    for (ConsoleVariable *variable = ConsoleVariable::GetHead(); variable != nullptr; variable = variable->GetNext())
    {
        if (name == variable->GetName())
            return variable;
    }
    return nullptr;
}
}
