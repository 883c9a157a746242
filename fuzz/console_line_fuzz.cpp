// Feeds arbitrary bytes to the console: the line splitter and the input buffer.
#include "Console/Console.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
void CheckArgs(const CommandArgs &args)
{
    if (args.argc < 0 || args.argc > CommandArgs::kMaxArgs)
        std::abort();
    const char *bufferEnd = args.buffer + CommandArgs::kBufferSize;
    for (int i = 0; i < args.argc; ++i)
    {
        const char *arg = args.argv[i];
        if (arg < args.buffer || arg >= bufferEnd)
            std::abort();
        // Every argument is terminated inside the buffer.
        if (std::memchr(arg, '\0', static_cast<size_t>(bufferEnd - arg)) == nullptr)
            std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);

    CommandArgs args;
    args.Tokenize(text, size);
    CheckArgs(args);

    // Lines go through the whole interpreter: built-in commands and variables.
    Console::AddInput(std::string_view(text, size));
    Console::Update();
    return 0;
}
