/*
 * Links each variable into a global list at construction and parses its text once per change, so
 * the numeric getters only read stored values.
 */
#include "Console/ConsoleVariable.h"

#include <cstdlib>

namespace
{
// Constant-initialised, so it is empty before any static variable registers.
constinit ConsoleVariable *s_variableHead = nullptr;
}

ConsoleVariable::ConsoleVariable(const char *name, const char *description, const char *defaultValue)
    : m_name(name), m_description(description), m_next(s_variableHead)
{
    s_variableHead = this;
    Set(defaultValue ? defaultValue : "");
}

void ConsoleVariable::Set(const std::string &text)
{
    if (text == m_value)
        return;
    m_value = text;
    // The text 1.5 gives 1.5 and 1; text that does not start with a number gives 0 for both.
    m_float = static_cast<float>(std::atof(m_value.c_str()));
    m_int = std::atoi(m_value.c_str());
}

ConsoleVariable *ConsoleVariable::GetHead()
{
    return s_variableHead;
}
