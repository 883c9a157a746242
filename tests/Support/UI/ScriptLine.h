#pragma once

#include "platform/desktop/UIDriver.h"
#include "platform/desktop/UIScript.h"

#include <cstdio>
#include <string>

// One line of the program's UI script played through the driver ("tap SCREEN WIDGET", "drag-board ..."): the
// taps and drags a player makes, each once its widget is enabled, on screen and still. False, the failure
// written to the error stream, when the line does not parse or fails.
inline bool PlayScriptLine(CUIDriver &driver, const std::string &line)
{
    CUIScript script;
    std::string error;
    if (!script.Parse(line + "\n", error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    const CUIScript::SResult result = script.Run(driver);
    if (!result.ok)
        std::fprintf(stderr, "%s\n", CUIScript::Describe(result).c_str());
    return result.ok;
}
