#pragma once

#include <string>

// The web-API error record. The default value stands wherever an error is needed before any is known.
struct QXError
{
    QXError() = default;

    int code = 0;
    std::string type;
    std::string reason;
    std::string fix;
    // HTTP code of the failed response; -1 where none applies.
    int httpStatus = -1;
};
