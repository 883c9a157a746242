#pragma once

#include "Console/ConsoleCommand.h"
#include "Console/ConsoleVariable.h"

#include <cstddef>
#include <string>
#include <string_view>

// The console's input buffer and interpreter. Commands and variables are found
// and executed on the main thread; input may be fed from any thread.
namespace Console
{
// Bytes the input buffer can hold while they wait for the next update.
constexpr size_t kInputCapacity = 4096;

// Queues text for the next update. Lines end with "\n" or "\r"; a last line
// without one is executed too. Text that does not fit into the free space is
// refused as a whole (false) so no line is ever executed half.
bool AddInput(std::string_view text);

// Once per frame on the main thread: executes every line waiting in the input
// buffer, in order.
void Update();

// Splits the line and runs the command named by its first word; unknown
// commands are ignored silently.
void ExecuteLine(std::string_view line);
void Execute(const CommandArgs &args);

ConsoleCommand *FindCommand(const std::string &name);
ConsoleVariable *FindVariable(const std::string &name);
}

// Engine variables that several areas read; their owners use these objects
// instead of declaring the names a second time.
extern ConsoleVariable g_ButtonGeometryOutlines; // "button.geometry_outlines"
extern ConsoleVariable g_RenderNoBatch;          // "render.no_batch"
extern ConsoleVariable g_VeloSessionLogging;     // "velo.session.logging"
