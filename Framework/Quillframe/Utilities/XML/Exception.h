#pragma once

#include <exception>
#include <string>

namespace ticpp
{
// Raised by the XML wrapper for parse errors, missing elements or attributes
// and failed conversions. Callers catch it at their outer operation.
class Exception : public std::exception
{
public:
    explicit Exception(std::string details) : m_details(std::move(details)) {}

    const char *what() const noexcept override { return m_details.c_str(); }

private:
    std::string m_details;
};
}
