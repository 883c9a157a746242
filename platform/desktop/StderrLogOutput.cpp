/*
 * Prints each log line with a newline to standard error; null gives an empty line.
 */
#include "platform/desktop/StderrLogOutput.h"

#include <cstdio>

void CStderrLogOutput::Write(const char *line)
{
    std::fprintf(stderr, "%s\n", line ? line : "");
}
