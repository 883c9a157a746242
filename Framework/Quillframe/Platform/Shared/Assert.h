#pragma once

// Reports a programming error when condition is false (log and analytics) and
// returns condition; the program always continues.
bool _QXAssert(bool condition, const char *message, const char *file, const char *function, int line);

#define QXAssert(condition, message) _QXAssert((condition), (message), __FILE__, __PRETTY_FUNCTION__, __LINE__)
