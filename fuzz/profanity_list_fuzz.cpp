// The server's profanity list: a list is either refused with a reason or read within its limits, and a read
// list filters text without growing or shrinking it.

#include "Game/App/StartUp/MainMenuLinearTasks.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    CProfanityFilterConfig config;
    std::string reason;
    if (!vital_tasks::CFetchProfanityFilterConfigTask::ReadProfanityList(text, config, reason))
    {
        if (reason.empty())
            std::abort();
        return 0;
    }
    if (config.blacklist.size() > CProfanityFilterConfig::kMaxWords ||
        config.whitelist.size() > CProfanityFilterConfig::kMaxWords ||
        config.interspersals.size() > CProfanityFilterConfig::kMaxInterspersals)
        std::abort();
    const std::string sample = "a darn fine sample text";
    if (CProfanityFilter::GetCensored(&config, sample).size() != sample.size())
        std::abort();
    return 0;
}
