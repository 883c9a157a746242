#pragma once

#include <optional>
#include <string>
#include <utility>

// A result, or the error text that replaced it. Each message added is followed by one line feed.
template <typename T> struct ResultOrError
{
    T result {};
    std::optional<std::string> error;

    static ResultOrError Value(T value)
    {
        ResultOrError made;
        made.result = std::move(value);
        return made;
    }
    static ResultOrError Error(const std::string &message)
    {
        ResultOrError made;
        made.AddError(message);
        return made;
    }

    // A record with an error holds no result.
    void AddError(const std::string &message)
    {
        result = T {};
        error = error.value_or(std::string()) + message + "\n";
    }
    bool HasError() const { return error.has_value(); }
    // The error text without its last line feed, for a log line.
    std::string ErrorLine() const
    {
        std::string line = error.value_or(std::string());
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        return line;
    }
};
