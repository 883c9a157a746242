#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"
#include "Utilities/ProfanityFilter/ProfanityText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct SFoldCase
{
    const char *text;
    const char *folded;
    bool hidden;
};
} // namespace

// A name reads as its ASCII letters: marks, Cyrillic and Greek lookalikes, full-width, circled and mathematical
// letters fold, invisible characters go; control and invisible characters are told, other letters kept.
TEST(ProfanityText, FoldsWhatANameReadsAsAndTellsHiddenCharacters)
{
    const SFoldCase cases[] = {
        {"Zorb Riders", "zorb riders", false},
        {"Zo\xCC\x81rb", "zorb", false},                      // o + combining acute
        {"Z\xC3\xB3rb", "zorb", false},                       // o with acute
        {"\xD0\x97\xD0\xBE\xD1\x80" "b", "\xD0\x97opb", false},  // Cyrillic Ze (kept), o, er
        {"\xCE\x9A\xCE\xB9ng", "king", false},                // Greek Kappa, iota
        {"\xEF\xBC\xBA\xEF\xBD\x8F", "zo", false},            // full-width Z, o
        {"\xE2\x93\x8F\xE2\x93\x9E", "zo", false},            // circled Z, o
        {"\xF0\x9D\x90\x99\xF0\x9D\x90\xA8", "zo", false},    // mathematical bold Z, o
        {"zo\xE2\x80\x8Brb", "zorb", true},                   // zero-width space
        {"zo\xE2\x80\xAErb", "zorb", true},                   // right-to-left override
        {"zo\xEF\xBB\xBFrb", "zorb", true},                   // byte-order mark
        {"zo\xC2\xADrb", "zorb", true},                       // soft hyphen
        {"zo\nrb", "zo\nrb", true},
        {"zo\trb", "zo\trb", true},
        {"zo\xC2\x85rb", "zo\xC2\x85rb", true},               // C1 next line
        {"zo\xE2\x80\xA8rb", "zo\xE2\x80\xA8rb", true},       // line separator
        {"zo\xFFrb", "zo\xFFrb", true},                       // no UTF-8
        {"zo\xC0\xAFrb", "zo\xC0\xAFrb", true},               // overlong form
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", false},
    };
    for (const SFoldCase &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProfanityText::Fold(c.text), c.folded);
        EXPECT_EQ(ProfanityText::HasHiddenCharacters(c.text), c.hidden);
    }
}

// The check a name passes reads it folded: a blacklisted word written with lookalikes or split by invisible
// characters is found; the censoring of shown text is unchanged.
TEST(ProfanityText, TheProfanityCheckFindsAWordWrittenWithLookalikes)
{
    CProfanityFilterConfig config;
    config.blacklist = {"gruk"};
    const char *const spelled[] = {
        "gruk", "GRUK", "gr\xC3\xBAk",                      // u with acute
        "g\xD0\xB3uk",                                       // Cyrillic ghe stays: no lookalike
        "gr\xE2\x80\x8Buk", "gr\xE2\x80\x8Duk",              // zero-width space, joiner
        "\xEF\xBD\x87\xEF\xBD\x92\xEF\xBD\x95\xEF\xBD\x8B", // full-width
        "gr\xCF\x85k",                                       // Greek upsilon
    };
    const bool found[] = {true, true, true, false, true, true, true, true};
    for (size_t i = 0; i < std::size(spelled); ++i)
    {
        SCOPED_TRACE(spelled[i]);
        EXPECT_EQ(CProfanityFilter::ContainsProfanity(&config, spelled[i]), found[i]);
    }
    EXPECT_FALSE(CProfanityFilter::ContainsProfanity(&config, "Zorb Riders"));
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, "a gruk b"), "a **** b");
}

namespace
{
struct SNameCase
{
    const char *text;
    const char *spaced; // as kept, spaces normalised
    bool disguised;
};
} // namespace

// A name is kept with every space of any width as one ASCII space, none at either end; it disguises Latin letters
// when letters of another script drawn like Latin ones stand beside Latin letters, or when Latin letters come in
// another dress. A name wholly in another script, and Latin letters with marks, disguise nothing.
TEST(ProfanityText, SpacesAreNormalisedAndDisguisedLatinLettersTold)
{
    const SNameCase cases[] = {
        {"Zorb Riders", "Zorb Riders", false},
        {"Zorb  Riders ", "Zorb Riders", false},
        {"  Zorb \t", "Zorb \t", false},                               // a tab is no space (it is hidden)
        {"Zorb\xE3\x80\x80Riders", "Zorb Riders", false},             // ideographic space
        {"Zorb\xC2\xA0\xE2\x80\x83Riders", "Zorb Riders", false},     // no-break and em spaces, one run
        {"\xE3\x80\x80\xE3\x80\x80", "", false},
        {"", "", false},
        {"Z\xD0\xBErb", "Z\xD0\xBErb", true},                          // Cyrillic o among Latin letters
        {"\xCE\x9A" "ing", "\xCE\x9A" "ing", true},                    // Greek Kappa
        {"\xEF\xBC\xBA" "orb", "\xEF\xBC\xBA" "orb", true},            // full-width Z
        {"\xF0\x9D\x90\x99", "\xF0\x9D\x90\x99", true},                // mathematical bold Z alone
        {"\xD0\x92\xD0\xBE\xD0\xBB\xD0\xBA\xD0\xB8", "\xD0\x92\xD0\xBE\xD0\xBB\xD0\xBA\xD0\xB8", false},  // Cyrillic only
        {"Jos\xC3\xA9", "Jos\xC3\xA9", false},                         // e with acute
        {"\xE6\x97\xA5\xE6\x9C\xAC 1", "\xE6\x97\xA5\xE6\x9C\xAC 1", false},
        {"zo\xFFrb  x", "zo\xFFrb x", false},                           // bytes that are no UTF-8 are kept
    };
    for (const SNameCase &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProfanityText::NormaliseSpaces(c.text), c.spaced);
        EXPECT_EQ(ProfanityText::HasLookalikeLetters(c.text), c.disguised);
    }
}
