#pragma once

#include <string>

// The web-API error record. The default value stands wherever an error is needed before any is known.
struct QXError
{
    QXError() = default;
    // The reason comes before the type here, while the members keep type before reason.
    QXError(const int &errorCode, const std::string &errorReason, const std::string &errorType,
            const std::string &errorFix, int status)
        : code(errorCode), type(errorType), reason(errorReason), fix(errorFix), httpStatus(status)
    {
    }

    // 0 none; 1 not sent or not matched; 2 transfer or HTTP error; 3 server error; 4 parse or encoding;
    // 5 signature; 6 unresolved conflict; 7 developer error; 8 invalid payload; 9 web view closed;
    // 10 file write.
    int code = 0;
    std::string type;
    std::string reason;
    std::string fix;
    // HTTP code of the failed response; -1 where none applies.
    int httpStatus = -1;
};
