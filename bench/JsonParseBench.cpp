// Parsing a definition-like document of about 1 MB, and many small documents
// like network messages, into the engine's JSON values, against parsing them
// into Boost.JSON values alone (the parser both use).

#include "PairedTimer.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// 1,048,576 bytes. MakeDefinitionDocument tests it only before starting a tower, so the text ends
// a little past it, by at most one tower and the closing brackets.
constexpr std::size_t kTargetSize = 1 << 20;

// Tower-definition-like objects: names, numbers, flag lists, nested weapons
// with task trees, upgrade paths; written the way the definition files are.
std::string MakeDefinitionDocument()
{
    std::string text = "{\"Definitions\":[";
    // Each snprintf below must fit in 256 bytes with its terminator. A longer piece would be cut
    // off silently and leave the document invalid JSON.
    char buffer[256];
    for (int tower = 0; text.size() < kTargetSize; ++tower)
    {
        if (tower > 0)
            text += ',';
        // The values come from the index alone, so each run parses the same text. Tower 20 gets
        // cost 170, range 12.5 + 3 * 0.25 = 13.250 and radius 6.00. The object stays open, and the
        // trailing comma leads into "Weapons".
        std::snprintf(buffer, sizeof(buffer),
                      "{\"Name\":\"Tower%d\",\"Type\":\"RaziriVillage\",\"Cost\":%d,\"Range\":%.3f,"
                      "\"Footprint\":{\"Radius\":%.2f,\"Shape\":\"Circle\"},\"Flags\":[\"First\",\"Last\",\"Strong\"],",
                      tower, 150 + tower % 700, 12.5 + tower % 17 * 0.25, 6.0 + tower % 5);
        text += buffer;
        text += "\"Weapons\":[";
        for (int weapon = 0; weapon < 3; ++weapon)
        {
            if (weapon > 0)
                text += ',';
            // This piece closes its task, task list and weapon itself. Weapon 2 of tower 4 has
            // rate 0.7500, speed 474, pierce 3, damage 2 and offset [3.0,-2.0].
            std::snprintf(buffer, sizeof(buffer),
                          "{\"Name\":\"Weapon%d_%d\",\"Rate\":%.4f,\"Tasks\":[{\"Type\":\"Projectile\",\"Speed\":%d,"
                          "\"Pierce\":%d,\"Damage\":{\"Amount\":%d,\"Immunities\":[\"Lead\",\"VARO\"]},"
                          "\"Sprite\":\"proj_%d\",\"Offset\":[%.1f,%.1f]}]}",
                          tower, weapon, 0.95 - weapon * 0.1, 400 + weapon * 37, 1 + weapon, 1 + tower % 3, weapon,
                          weapon * 1.5, -2.0);
            text += buffer;
        }
        text += "],\"Upgrades\":[";
        for (int upgrade = 0; upgrade < 4; ++upgrade)
        {
            if (upgrade > 0)
                text += ',';
            // Index 0 to 3 gives path and level (0,0), (1,0), (0,1), (1,1). The last one costs
            // 800, adds range 7.5 and is the only one with Camo true.
            std::snprintf(buffer, sizeof(buffer),
                          "{\"Path\":%d,\"Level\":%d,\"Cost\":%d,\"Adjust\":{\"Range\":%.1f,\"Pierce\":%d},"
                          "\"Replace\":{\"Camo\":%s},\"Description\":\"Upgrade %d of tower %d\"}",
                          upgrade % 2, upgrade / 2, 200 * (upgrade + 1), upgrade * 2.5, upgrade,
                          upgrade == 3 ? "true" : "false", upgrade, tower);
            text += buffer;
        }
        text += "]}";
    }
    text += "]}";
    return text;
}

const std::string &Document()
{
    // Built on the first call and then shared by the three whole-document benchmarks. They call
    // this before their loops, which keeps the building out of the timing.
    static const std::string document = MakeDefinitionDocument();
    return document;
}

void BM_ParseIntoBoostJsonValues(benchmark::State &state)
{
    const std::string &text = Document();
    for (auto _ : state)
    {
        // The value lives for one iteration, so freeing its tree is timed along with the parse, as
        // it is in the two engine benchmarks. This overload throws on invalid text, so there is no
        // result to check.
        boost::json::value value = boost::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseIntoMapValues(benchmark::State &state)
{
    const std::string &text = Document();
    for (auto _ : state)
    {
        json_spirit::mValue value;
        // json_spirit::read reports failure by its return value. The error keeps the time of a
        // failed parse from passing as a result.
        if (!json_spirit::read(text, value))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseIntoVectorValues(benchmark::State &state)
{
    const std::string &text = Document();
    for (auto _ : state)
    {
        json_spirit::Value value;
        if (!json_spirit::read(text, value))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
}

namespace
{
constexpr int kSmallDocuments = 10000;

// Message-sized objects of a few fields each, all different.
std::vector<std::string> MakeSmallDocuments()
{
    std::vector<std::string> documents;
    char buffer[256];
    for (int i = 0; i < kSmallDocuments; ++i)
    {
        // The index in the tower name keeps the documents distinct even where the other fields
        // repeat. Document 1000 has X 180.00, Y 10.00, cost 200 and Camo false.
        std::snprintf(buffer, sizeof(buffer),
                      "{\"Type\":\"Place\",\"Tower\":\"Tower%d\",\"X\":%.2f,\"Y\":%.2f,\"Cost\":%d,"
                      "\"Flags\":[\"First\",\"Strong\"],\"Camo\":%s}",
                      i, i % 640 * 0.5, i % 480 * 0.25, 100 + i % 900, i % 3 == 0 ? "true" : "false");
        documents.emplace_back(buffer);
    }
    return documents;
}

// Counter "ratio": the engine's parse of every small document over Boost.JSON's
// parse of the same documents, in thread CPU time; the goal is at most 1.1.
template <typename ValueT>
void ParseSmallDocuments(benchmark::State &state)
{
    // Built before the loop, so both passes read strings that already exist.
    const std::vector<std::string> documents = MakeSmallDocuments();
    CPairedTimer timer;
    for (auto _ : state)
    {
        timer.Measured([&] {
            for (const std::string &text : documents)
            {
                // A new value for each document, as in the reference pass, so both sides pay for
                // allocating and freeing every tree.
                ValueT value;
                if (!json_spirit::read(text, value))
                    state.SkipWithError("parse failed");
                benchmark::DoNotOptimize(value);
            }
        });
        timer.Reference([&] {
            for (const std::string &text : documents)
            {
                boost::json::value value = boost::json::parse(text);
                benchmark::DoNotOptimize(value);
            }
        });
    }
    // The item count makes the other counters nanoseconds per document: 0.1 s measured over 20
    // iterations is 0.1e9 / 200,000 = 500 ns. With 0.08 s of reference the ratio is 1.25.
    timer.Report(state, kSmallDocuments);
}

void BM_SmallDocumentsIntoMapValues(benchmark::State &state)
{
    ParseSmallDocuments<json_spirit::mValue>(state);
}

void BM_SmallDocumentsIntoVectorValues(benchmark::State &state)
{
    ParseSmallDocuments<json_spirit::Value>(state);
}
}

// The time column of these two covers both passes together, so read the counters for the engine's
// share.
BENCHMARK(BM_SmallDocumentsIntoMapValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallDocumentsIntoVectorValues)->Unit(benchmark::kMillisecond);
// These three run one after another without a paired reference, so a change in machine load
// between them shifts their comparison.
BENCHMARK(BM_ParseIntoBoostJsonValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseIntoMapValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseIntoVectorValues)->Unit(benchmark::kMillisecond);
