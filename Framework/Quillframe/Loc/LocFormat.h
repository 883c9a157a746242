#pragma once

#include <cstddef>
#include <string>

// Translated texts can arrive by download and are used as printf formats; a
// pattern is only used when its conversions fit what the call passes.
namespace LocFormat
{
// True when every conversion of pattern reads one of the first argumentCount
// int arguments: "%%", or "%" with an optional position ("%2$d", then for
// every conversion, covering 1..n without gaps), flags, a width and a
// precision of at most three digits each, and one of d i o u x X c. Fewer
// conversions than arguments is fine.
bool FitsIntArguments(const std::string &pattern, size_t argumentCount);
}
