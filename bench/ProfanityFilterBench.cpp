/*
 * Times CProfanityFilter::GetCensored on a chat line with a configuration that has already been
 * used, and on a one-character text with a new configuration every iteration, so the cost of
 * building the expressions shows apart from the cost per line.
 */
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// A 200-character chat line of ordinary words, a few whitelisted ones among them.
std::string ChatLine()
{
    std::string line = "Good game! That last wave was brutal, my glass cannon class could not pass the third "
                       "tower in time. Rematch? I will try the canal map and build more walls this round :) ok";
    // The text above has 171 characters, so 29 spaces are added; the length stays 200 if the
    // wording changes.
    line.resize(200, ' ');
    return line;
}

void BM_CensorChatLineBuiltIn(benchmark::State &state)
{
    CProfanityFilterConfig config;
    const std::string line = ChatLine();
    // The first call builds the expressions; callers keep the configuration.
    benchmark::DoNotOptimize(CProfanityFilter::GetCensored(&config, line));
    for (auto _ : state)
        benchmark::DoNotOptimize(CProfanityFilter::GetCensored(&config, line));
}
BENCHMARK(BM_CensorChatLineBuiltIn)->Unit(benchmark::kMicrosecond);

void BM_BuildBuiltInExpressions(benchmark::State &state)
{
    for (auto _ : state)
    {
        // Must be created inside the loop: a kept configuration would build only once.
        CProfanityFilterConfig config;
        benchmark::DoNotOptimize(CProfanityFilter::GetCensored(&config, "x"));
    }
}
BENCHMARK(BM_BuildBuiltInExpressions)->Unit(benchmark::kMillisecond);
}
