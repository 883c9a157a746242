#pragma once

#include <string>
#include <utility>

// A named reference to one member of a record, handed to an archive by the
// record's serialise function. found is set by reads: true once a value was stored.
template <class T>
struct oArchiveRef
{
    oArchiveRef(std::string memberName, T &member) : name(std::move(memberName)), value(member) {}

    std::string name;
    T &value;
    mutable bool found = false;
};
