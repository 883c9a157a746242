#pragma once

#include <string>

// Recorded matches the local servers ship as documents, so that the replay browser lists finished matches on
// a fresh install: each is a replay file's bytes.
namespace FixtureReplays
{
std::string CommandListReplay();
std::string LocalActionsReplay();
} // namespace FixtureReplays
