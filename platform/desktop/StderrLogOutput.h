#pragma once

#include "Platform/Shared/DebugStream.h"

// Writes every log line to standard error, so a terminal (or a test's capture) sees the log.
class CStderrLogOutput : public ILoggingComponent
{
public:
    void Write(const char *line) override;
};
