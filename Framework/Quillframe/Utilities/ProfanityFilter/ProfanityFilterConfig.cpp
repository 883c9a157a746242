/*
 * Supplies the default word lists and patterns and decides whether a configuration may be turned
 * into regular expressions. The constructor fills the public fields from the constant tables; a
 * caller may then replace them, and Validate checks the result field by field, stopping at the
 * first failure. Affixes and interspersals are compared with fixed strings, while substitutes go
 * through a small hand-written parser. CProfanityRules::Build relies on these checks, so a form
 * accepted here must also be one that class can handle.
 */
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include "Utilities/ProfanityFilter/ProfanityRules.h"

#include <algorithm>
#include <cstring>

namespace
{
// Harmless words that contain a blacklisted term; their letters are never masked.
const char *const kBuiltInWhitelist[] = {
    "accumulate", "ambassador", "amass", "analgesic", "analog", "analyse", "analysis", "analyst", "analytic",
    "analyze", "arsenal", "arsenic", "assassin", "assault", "assemble", "assembly", "assent", "assert",
    "assess", "asset", "assign", "assist", "associate", "assort", "assume", "assurance", "assure", "bass",
    "banal", "basement", "bypass", "brass", "butte", "butter", "button", "buttress", "canal", "carcass",
    "casement", "cassette", "circumference", "circumstance", "class", "coarse", "cockatoo", "cockerel",
    "cockney", "cockpit", "cockroach", "cocktail", "compass", "competition", "constitution", "crass",
    "cucumber", "cumbersome", "cumin", "cumulative", "dickens", "document", "doorknob", "drape", "embarrass",
    "embassy", "entitle", "essex", "glass", "grape", "grass", "hancock", "harass", "hassle", "hitchcock",
    "hoarse", "institution", "lass", "manuscript", "mass", "middlesex", "molasses", "morass",
    "matsushita", "muffin", "muffle", "parse", "partition", "pass", "peacock", "penistone", "petition", "prickle", "puberty", "pussycat",
    "quantity", "rapeseed", "rebuttal", "repetition", "sass", "scrap", "scrape", "scunthorpe", "sextant", "sextet", "sexton", "shuttlecock",
    "skyscraper", "sparse", "stitch", "substitute", "surpass", "sussex", "swank", "tassel", "therapist",
    "thorny", "titan", "title", "trapeze", "trespass", "uranus", "wessex", "woodcock",
};

// Common profanities and sexual terms, letters only.
const char *const kBuiltInBlacklist[] = {
    "anal", "anus", "arse", "arsehole", "ass", "asshole", "bastard", "bellend", "bitch", "blowjob",
    "bollock", "bollocks", "boner", "boob", "boobs", "bugger", "bullshit", "butt", "buttplug", "cameltoe",
    "clit", "clitoris", "cock", "cocksucker", "crap", "cum", "cumshot", "cunnilingus", "cunt", "damn",
    "deepthroat", "dick", "dickhead", "dildo", "douche", "dumbass", "ejaculate", "erection", "fellatio",
    "felch", "fuck", "fucked", "fucker", "fucking", "fuk", "genital", "goddamn", "handjob", "horny",
    "jackass", "jerkoff", "jizz", "knob", "knobhead", "labia", "masturbate", "milf", "minge", "motherfucker",
    "muff", "nutsack", "orgasm", "orgy", "penis", "piss", "pissed", "poop", "porn", "porno", "prick",
    "pube", "pubes", "pussy", "queef", "rape", "rapist", "rectum", "rimjob", "scrotum", "semen", "sex",
    "sexy", "shit", "shite", "shithead", "shitty", "skank", "slut", "smegma", "sperm", "spunk", "testicle",
    "tit", "tits", "titty", "tosser", "turd", "twat", "vagina", "vulva", "wank", "wanker", "whore",
};

// Both affixes must appear in kKnownAffixes, or the default configuration would fail its own
// validation. Build only looks at whether text stands before and after TERM, and the affixes never
// reach the compiled expression.
const char kBuiltInTemplate[] = "[\\w]*TERM[\\w]*";
// Any run (possibly empty) of these punctuation characters or of underscores.
const char kPunctuationInterspersal[] = "([.,\\/#!$%\\^&\\*;:{}=\\-_`~()]|_)*";
const char kSpaceInterspersal[] = " +";

// Template affixes that the filter knows how to apply around a term.
const char *const kKnownAffixes[] = {"", "[\\w]*", "\\w*"};

// Characters that carry a meaning in an expression and must be escaped in a substitute.
const char kSpecialCharacters[] = "-/^$*+?.()|[]{}\\";

// Substitutes that can match what the punctuation interspersal matches make the
// expression ambiguous; each such letter multiplies the work on long
// punctuation runs, so only a few are allowed.
constexpr int kMaxAmbiguousSubs = 3;

bool IsSpecial(char c)
{
    // strchr also finds the terminating null, so without the first test a null byte would count as
    // special.
    return c != '\0' && std::strchr(kSpecialCharacters, c) != nullptr;
}

bool IsPlainLiteral(char c)
{
    // Bytes of multi-byte UTF-8 characters fail here whether char is signed or not: they are
    // either negative or above 0x7f. Spaces and control characters fail too.
    return c > ' ' && c < 0x7f && !IsSpecial(c);
}

bool IsPunctuation(char c)
{
    // These are the characters of kPunctuationInterspersal without their escapes. The two must
    // stay in step, since the count of ambiguous substitutes in Validate depends on it.
    return c != '\0' && std::strchr(".,/#!$%^&*;:{}=-_`~()", c) != nullptr;
}

// Parses a bracket expression of literal characters starting at text[i] == '['.
bool ParseBracket(const std::string &text, size_t &i, bool &touchesPunctuation)
{
    // On success i ends one past the closing bracket, where the caller goes on reading. On failure
    // it stays where parsing stopped, so callers must give up at once.
    ++i;
    size_t count = 0;
    while (i < text.size() && text[i] != ']')
    {
        char literal = text[i];
        if (literal == '\\')
        {
            if (i + 1 >= text.size() || !IsSpecial(text[i + 1]))
                return false;
            literal = text[++i];
        }
        else if (literal == '[' || literal == '^' || literal == '-' || literal <= ' ' || literal >= 0x7f)
        {
            return false;
        }
        touchesPunctuation = touchesPunctuation || IsPunctuation(literal);
        ++count;
        ++i;
    }
    // Rejects a bracket that never closes and the empty "[]".
    if (i >= text.size() || count == 0)
        return false;
    ++i;
    return true;
}

// A substitute is "(alt|alt...)" or "[...]", where an alternative is a
// non-empty sequence of literals, escaped specials and bracket expressions.
bool IsEscapedSubstitute(const std::string &text, bool &touchesPunctuation)
{
    touchesPunctuation = false;
    if (text.empty() || text.size() > CProfanityFilterConfig::kMaxSubLength)
        return false;
    size_t i = 0;
    // The bracket must use up the whole text: for "[ab]+" parsing ends at 4 while the size is 5,
    // so the quantifier is refused.
    if (text[0] == '[')
        return ParseBracket(text, i, touchesPunctuation) && i == text.size();
    if (text[0] != '(' || text.back() != ')')
        return false;
    i = 1;
    size_t itemsInAlternative = 0;
    while (i < text.size() - 1)
    {
        const char c = text[i];
        if (c == '|')
        {
            // An empty alternative, as in "(a||b)", would let the letter match nothing at all. The
            // final return catches the same case at the end, as in "(a|)" and "()".
            if (itemsInAlternative == 0)
                return false;
            itemsInAlternative = 0;
            ++i;
            continue;
        }
        if (c == '[')
        {
            if (!ParseBracket(text, i, touchesPunctuation))
                return false;
        }
        else if (c == '\\')
        {
            // The escaped character must lie before the final parenthesis. In "(a\)" the backslash
            // is at 2 and size - 1 is 3, so the text is refused, because its group would never
            // close.
            if (i + 1 >= text.size() - 1 || !IsSpecial(text[i + 1]))
                return false;
            touchesPunctuation = touchesPunctuation || IsPunctuation(text[i + 1]);
            i += 2;
        }
        else if (IsPlainLiteral(c))
        {
            touchesPunctuation = touchesPunctuation || IsPunctuation(c);
            ++i;
        }
        else
        {
            return false;
        }
        ++itemsInAlternative;
    }
    return itemsInAlternative > 0 && i == text.size() - 1;
}

bool IsKnownAffix(const std::string &affix)
{
    for (const char *known : kKnownAffixes)
        if (affix == known)
            return true;
    return false;
}

// Lengths are in bytes, so a word in multi-byte UTF-8 reaches the limit with fewer characters.
// Empty words pass; Build skips them in the blacklist.
bool CheckWords(const std::vector<std::string> &words, const char *listName, std::string &reason)
{
    if (words.size() > CProfanityFilterConfig::kMaxWords)
    {
        reason = std::string(listName) + " holds too many words";
        return false;
    }
    for (const std::string &word : words)
    {
        if (word.size() > CProfanityFilterConfig::kMaxWordLength)
        {
            reason = std::string(listName) + " word too long: '" + word.substr(0, 16) + "...'";
            return false;
        }
        if (word.find('\0') != std::string::npos)
        {
            reason = std::string(listName) + " word holds a null byte";
            return false;
        }
    }
    return true;
}
}

// Each substitute takes the place of its letter in the pattern, so it has to list the letter
// itself or the plain spelling would stop matching. All three contain punctuation ('!', the
// parentheses, '_') and so use up kMaxAmbiguousSubs; one more of that kind would make Validate
// fail.
CProfanityFilterConfig::CProfanityFilterConfig()
    : whitelist(std::begin(kBuiltInWhitelist), std::end(kBuiltInWhitelist)),
      blacklist(std::begin(kBuiltInBlacklist), std::end(kBuiltInBlacklist)),
      termTemplate(kBuiltInTemplate),
      interspersals(KnownInterspersals()),
      subs{{'i', "([i1!|])"}, {'o', "(\\(\\)|[0o])"}, {'u', "(\\|_\\||u)"}}
{
}

const std::vector<std::string> &CProfanityFilterConfig::KnownInterspersals()
{
    // The order matters: CompiledInterspersal takes the entry at index 1 as the punctuation run
    // and swaps in its unambiguous form.
    static const std::vector<std::string> known = {"", kPunctuationInterspersal, kSpaceInterspersal};
    return known;
}

bool CProfanityFilterConfig::Validate(std::string &reason) const
{
    if (!CheckWords(whitelist, "whitelist", reason) || !CheckWords(blacklist, "blacklist", reason))
        return false;

    // Only the first marker counts. For the built-in template it is found at 5, giving "[\w]*" on
    // both sides; a second TERM would land in the suffix and be refused as an unknown affix.
    const size_t term = termTemplate.find(CProfanityRules::kTermMarker);
    if (term == std::string::npos)
    {
        reason = "template has no TERM";
        return false;
    }
    const std::string prefix = termTemplate.substr(0, term);
    const std::string suffix = termTemplate.substr(term + std::strlen(CProfanityRules::kTermMarker));
    if (!IsKnownAffix(prefix) || !IsKnownAffix(suffix))
    {
        reason = "template is not one of the known forms";
        return false;
    }

    // Repeats of a known interspersal are accepted, so the count needs its own limit: Build
    // compiles one expression per term and entry, at most 2000 * 8 = 16000.
    if (interspersals.size() > kMaxInterspersals)
    {
        reason = "too many interspersals";
        return false;
    }
    const std::vector<std::string> &known = KnownInterspersals();
    for (const std::string &interspersal : interspersals)
    {
        if (std::find(known.begin(), known.end(), interspersal) == known.end())
        {
            reason = "unknown interspersal '" + interspersal.substr(0, kMaxSubLength) + "'";
            return false;
        }
    }

    int ambiguous = 0;
    for (const auto &[letter, substitute] : subs)
    {
        // CorePattern finds substitutes only for unescaped single-byte units, whereas
        // TermStartBytes looks up the raw first byte. A key such as '$' would make the two
        // disagree about how a match begins.
        if (letter < 'a' || letter > 'z')
        {
            reason = "substitute for a character that is not a lower-case letter";
            return false;
        }
        bool touchesPunctuation = false;
        if (!IsEscapedSubstitute(substitute, touchesPunctuation))
        {
            reason = std::string("substitute for '") + letter + "' is not a group of escaped literals";
            return false;
        }
        // Counts letters, not characters: a substitute holding several punctuation characters
        // still adds one.
        ambiguous += touchesPunctuation ? 1 : 0;
    }
    if (ambiguous > kMaxAmbiguousSubs)
    {
        reason = "too many substitutes overlap the punctuation interspersal";
        return false;
    }
    return true;
}
