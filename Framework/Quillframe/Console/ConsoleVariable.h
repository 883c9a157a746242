#pragma once

#include <cstdint>
#include <string>

// A named console variable holding its value as text, float and integer.
// Declare one as a static object: its constructor puts it at the front of the
// global variable list during static initialisation.
class ConsoleVariable
{
public:
    // name and description must outlive the variable (string literals).
    ConsoleVariable(const char *name, const char *description, const char *defaultValue);
    ConsoleVariable(const ConsoleVariable &) = delete;
    ConsoleVariable &operator=(const ConsoleVariable &) = delete;

    // Stores the text and derives the float (atof) and integer (atoi) values;
    // setting the current text again changes nothing.
    void Set(const std::string &text);

    const char *GetName() const { return m_name; }
    const char *GetDescription() const { return m_description; }
    const std::string &GetString() const { return m_value; }
    float GetFloat() const { return m_float; }
    int32_t GetInt() const { return m_int; }

    ConsoleVariable *GetNext() const { return m_next; }

    static ConsoleVariable *GetHead();

private:
    const char *m_name;
    const char *m_description;
    std::string m_value;
    float m_float = 0.0f;
    int32_t m_int = 0;
    ConsoleVariable *m_next = nullptr;
};
