/*
 * Splits command lines into arguments, keeps the linked list of registered commands and supplies
 * the built-in ones. Each command links itself in front of s_commandHead when constructed, and
 * MoveToFront relinks nodes later, so the list needs no storage besides the commands themselves.
 * The built-in handlers look names up through Console and report with QX_PRINT.
 */
#include "Console/ConsoleCommand.h"

#include "Console/Console.h"
#include "Platform/Shared/DebugStream.h"

#include <cctype>
#include <cstring>

namespace
{
// Constant-initialised, so it is empty before any static command registers.
constinit ConsoleCommand *s_commandHead = nullptr;

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
}

void CommandArgs::Tokenize(const char *line, size_t length)
{
    argc = 0;
    if (line == nullptr)
        length = 0;
    if (length > kMaxLineLength)
        length = kMaxLineLength;
    if (const void *zero = length > 0 ? std::memchr(line, '\0', length) : nullptr)
        length = static_cast<size_t>(static_cast<const char *>(zero) - line);
    if (length > 0)
        std::memcpy(buffer, line, length);
    // length is at most kBufferSize - 1 here, so the terminator fits; it also ends the last
    // argument.
    buffer[length] = '\0';

    size_t i = 0;
    // The line set x "a b" yields argc 3 with set, x and a b. Separators are overwritten with zero
    // bytes, which makes each argument a C string in place.
    while (i < length && argc < kMaxArgs)
    {
        while (i < length && IsSpace(buffer[i]))
            ++i;
        if (i >= length)
            break;

        if (buffer[i] == '"')
        {
            // Quoted: the argument runs to the closing quote, or to the end.
            argv[argc++] = &buffer[i + 1];
            // With the opening quote as the last character the search covers no bytes, and the
            // argument is the empty string.
            char *close = static_cast<char *>(std::memchr(&buffer[i + 1], '"', length - i - 1));
            if (close == nullptr)
                break;
            *close = '\0';
            // Scanning resumes right after the closing quote, so "a"b becomes two arguments, a and
            // b.
            i = static_cast<size_t>(close - buffer) + 1;
            continue;
        }

        argv[argc++] = &buffer[i];
        while (i < length && !IsSpace(buffer[i]))
            ++i;
        if (i < length)
            buffer[i++] = '\0';
    }
}

// A command goes in front of an earlier one with the same name, so a search meets the newer one
// first.
ConsoleCommand::ConsoleCommand(const char *name, const char *description, ConsoleCommandHandler handler)
    : m_name(name), m_description(description), m_handler(handler), m_next(s_commandHead)
{
    s_commandHead = this;
}

ConsoleCommand *ConsoleCommand::GetHead()
{
    return s_commandHead;
}

void ConsoleCommand::MoveToFront(ConsoleCommand *command)
{
    if (command == nullptr || command == s_commandHead)
        return;
    // The list is singly linked, so the predecessor has to be found first: moving C in A, B, C
    // makes B the end and gives C, A, B. A command that is not in the list changes nothing.
    for (ConsoleCommand *node = s_commandHead; node != nullptr; node = node->m_next)
    {
        if (node->m_next == command)
        {
            node->m_next = command->m_next;
            command->m_next = s_commandHead;
            s_commandHead = command;
            return;
        }
    }
}

// The built-in commands. Registered in this order, so the list starts with "set".
namespace
{
void list_var_f(const CommandArgs &)
{
    for (const ConsoleVariable *variable = ConsoleVariable::GetHead(); variable != nullptr;
         variable = variable->GetNext())
        QX_PRINT("%s = \"%s\" (%s)", variable->GetName(), variable->GetString().c_str(), variable->GetDescription());
}

void list_cmd_f(const CommandArgs &)
{
    for (const ConsoleCommand *command = ConsoleCommand::GetHead(); command != nullptr; command = command->GetNext())
        QX_PRINT("%s: %s", command->GetName(), command->GetDescription());
}

void help_f(const CommandArgs &args)
{
    // argc counts the command name too, so a single operand makes 2.
    if (args.argc != 2)
    {
        QX_PRINT("usage: help <NAME>");
        return;
    }
    // Commands are tried first and hide a variable of the same name.
    if (const ConsoleCommand *command = Console::FindCommand(args.argv[1]))
        QX_PRINT("%s: %s", command->GetName(), command->GetDescription());
    else if (const ConsoleVariable *variable = Console::FindVariable(args.argv[1]))
        QX_PRINT("%s: %s", variable->GetName(), variable->GetDescription());
    else
        QX_PRINT("No command or variable found with name \"%s\"", args.argv[1]);
}

void print_f(const CommandArgs &args)
{
    if (args.argc != 2)
    {
        QX_PRINT("usage: print <VAR_NAME>");
        return;
    }
    if (const ConsoleVariable *variable = Console::FindVariable(args.argv[1]))
        QX_PRINT("%s = \"%s\"", variable->GetName(), variable->GetString().c_str());
    else
        QX_PRINT("variable \"%s\" doesn't exist", args.argv[1]);
}

void set_f(const CommandArgs &args)
{
    // A value with spaces must be quoted: set x a b has argc 4 and prints the usage.
    if (args.argc != 3)
    {
        QX_PRINT("usage: set <VAR_NAME> <VALUE>");
        return;
    }
    if (ConsoleVariable *variable = Console::FindVariable(args.argv[1]))
        variable->Set(args.argv[2]);
    else
        QX_PRINT("variable \"%s\" doesn't exist", args.argv[1]);
}

ConsoleCommand s_listVar("list_var", "Lists all available ConsoleVariables", list_var_f);
ConsoleCommand s_listCmd("list_cmd", "Lists all available ConsoleCommands", list_cmd_f);
ConsoleCommand s_help("help", "Prints the description of a ConsoleCommand or Variable", help_f);
ConsoleCommand s_print("print", "Prints the value of a ConsoleVariable", print_f);
ConsoleCommand s_set("set", "Sets a ConsoleVariable value", set_f);
}
