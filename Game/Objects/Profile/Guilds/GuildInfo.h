#pragma once

namespace NGuild
{
// Stand-in: one clan's record; carries no clan fields yet.
struct SGuildInfo
{
};
} // namespace NGuild
