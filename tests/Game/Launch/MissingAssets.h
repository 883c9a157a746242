#pragma once

// The check of a launched program's log for assets it asked for and did not find: the texts of
// tools/missing_asset_lines.txt, the list the end-to-end runs check their programs' logs against too.
#include "Support/LogCapture.h"

#include <fstream>
#include <string>
#include <vector>

namespace MissingAssets
{
// The list's texts, read once; a list that cannot be read gives one text that every log holds, so the check
// fails rather than passing unchecked.
inline const std::vector<std::string> &Signs()
{
    static const std::vector<std::string> signs = [] {
        std::vector<std::string> read;
        std::ifstream file(QF_SOURCE_DIR "/tools/missing_asset_lines.txt");
        std::string line;
        while (std::getline(file, line))
            if (!line.empty() && line[0] != '#')
                read.push_back(line);
        if (read.empty())
            read.emplace_back("");
        return read;
    }();
    return signs;
}

// What the launch harness's settings leave out (StartUpRun.h serves settings without sections), which the program
// reports as a section it could not read; the shipped servers' settings have it.
inline const std::vector<std::string> kHarnessSettings = {"Error reading property \"always_online\""};

// The captured lines that hold a text of the list, each ended by '\n'; empty when none does. A line that also
// holds one of `outside` is left out: what a test feeds the program on purpose, or what a stand-in of its own for
// part of the program or the servers does not have.
inline std::string Lines(const CLogCapture &log, const std::vector<std::string> &outside = {})
{
    const auto holds = [](const std::string &line, const std::vector<std::string> &texts) {
        for (const std::string &text : texts)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    std::string found;
    for (const std::string &line : log.Lines())
        if (holds(line, Signs()) && !holds(line, outside))
            found += line + "\n";
    return found;
}
} // namespace MissingAssets
