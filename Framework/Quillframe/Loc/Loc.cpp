/*
 * Reads the language list, texts and font settings from XML and serves texts, durations and dates
 * from them. A language has to be listed by AddLanguage, filled by LoadLanguage and then chosen by
 * SetLanguage, in that order, before plain lookups use it. A lookup picks its language in
 * LanguageFor, finds the record in FindText and passes it through Present, which applies the
 * display modes. The formatters fetch their patterns the same way and send them through
 * FormatChecked, which falls back to the default language when a pattern does not fit its numbers.
 * File and XML problems are logged and returned as false.
 */
#include "Loc/Loc.h"

#include "IO/File/BaseFileIO.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"
#include "Utilities/XML/Document.h"
#include "Utilities/XML/Element.h"
#include "Utilities/XML/Iterator.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <sstream>

namespace
{
// Ends in a slash because AddLanguages joins folder and file name without adding one.
const char kLocFolder[] = "Assets/Loc/";
const char kDefaultCode[] = "en";
// Keys shorter than this never match a text.
constexpr size_t kMinKeyLength = 5;
// "LOC_" is left out when ids are shown in place of texts.
constexpr size_t kKeyPrefixLength = 4;

// SetLanguage caches the patterns of these five keys; the keys are still needed later, when
// FormatChecked looks up the English text of a pattern that does not fit.
const char kDayHourKey[] = "LOC_TIMEFORMAT_D_H";
const char kHourMinuteKey[] = "LOC_TIMEFORMAT_H_M";
const char kMinuteSecondKey[] = "LOC_TIMEFORMAT_M_S";
const char kSecondKey[] = "LOC_TIMEFORMAT_S";
const char kDateKey[] = "LOC_DATEDISPLAY";
// Duration keys are built as stem, optional "SHORT" and unit suffix, for example
// "LOC_DURATIONFORMATSHORT_Hours".
const char kDurationStem[] = "LOC_DURATIONFORMAT";
const char kDurationShort[] = "SHORT";

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;

// Font elements per texture quality of the screen metrics, lowest first.
const char *const kQualityElements[] = {"Low", "High", "Tablet", "Ultra"};
// Must equal the number of entries in kQualityElements, since FontElement uses it to cap its index
// into that array.
constexpr int kQualityCount = 4;

// TinyXML's white-space switch is process-wide; put it back however parsing ends.
class CWhiteSpaceKept
{
public:
    // The initialiser runs before the body, so the old setting is saved before it is switched off.
    CWhiteSpaceKept() : m_previous(ticpp::Document::IsWhiteSpaceCondensed())
    {
        ticpp::Document::SetCondenseWhiteSpace(false);
    }
    ~CWhiteSpaceKept() { ticpp::Document::SetCondenseWhiteSpace(m_previous); }

    // A copy would put the old setting back a second time, possibly in the middle of another
    // parse.
    CWhiteSpaceKept(const CWhiteSpaceKept &) = delete;
    CWhiteSpaceKept &operator=(const CWhiteSpaceKept &) = delete;

private:
    bool m_previous;
};

// Brings a requested code into the form FindLanguage compares with: ASCII lower case with hyphens,
// so "pt_BR" becomes "pt-br". Listed codes are not converted, so an exact match needs them in this
// form already.
std::string NormalisedCode(const std::string &code)
{
    std::string normalised = code;
    for (char &c : normalised)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '_')
            c = '-';
    }
    return normalised;
}

// Without an underscore find returns npos, and substr then yields the whole code.
std::string CutAtUnderscore(const std::string &code)
{
    return code.substr(0, code.find('_'));
}

// Turns the two characters backslash and "n", as written in the XML, into one line feed. Other
// backslashes stay, including one at the very end of the text, which the length check keeps from
// looking past the end. The result is never longer than the input, so the reserved size is enough.
std::string WithLineFeeds(const std::string &text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            result += '\n';
            ++i;
        }
        else
        {
            result += text[i];
        }
    }
    return result;
}

// "r g b a", each 0 to 255.
CRGBA ParseColour(const std::string &text)
{
    // Throws for a missing, non-numeric or out-of-range channel; LoadLanguage catches it and the
    // whole language fails to load. Anything after the fourth number is ignored.
    std::istringstream stream(text);
    int channels[4] = {};
    for (int &channel : channels)
    {
        stream >> channel;
        if (stream.fail() || channel < 0 || channel > 255)
            throw ticpp::Exception("Could not convert out_colour value '" + text + "'");
    }
    return CRGBA(static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
                 static_cast<uint8_t>(channels[2]), static_cast<uint8_t>(channels[3]));
}

// Takes the best element at or below the current quality: with quality 2 it tries "Tablet", "High"
// and "Low". If none of them exists, the definitions element itself holds the fonts.
const ticpp::Element *FontElement(const ticpp::Element *definitions)
{
    const int quality = std::min(GetScreenMetrics()->textureQuality, kQualityCount - 1);
    for (int q = quality; q >= 0; --q)
        if (const ticpp::Element *element = definitions->FirstChildElement(kQualityElements[q], false))
            return element;
    return definitions;
}

// Formats a checked pattern with up to three ints.
std::string FormatInts(const std::string &pattern, std::initializer_list<int> args)
{
    // The list must hold one to three ints, because the default branch reads three without looking
    // at the count. The pattern goes straight to a printf-style call, so FitsIntArguments has to
    // accept it first.
    const int *a = args.begin();
    switch (args.size())
    {
    case 1:
        return StringHelper::Format(pattern.c_str(), a[0]);
    case 2:
        return StringHelper::Format(pattern.c_str(), a[0], a[1]);
    default:
        return StringHelper::Format(pattern.c_str(), a[0], a[1], a[2]);
    }
}

// Stores a record in both maps of a language. Here existing is the record the language already has
// for the same key, or null for a new key.
void AddText(SLanguage &language, std::unique_ptr<SLocText> record, const SLocText *existing)
{
    if (existing != nullptr)
    {
        // An empty translation keeps the text that is already there, normally the English one
        // copied in by LoadLanguage.
        if (record->text.empty())
            return;
        // Taking over the old id is what keeps an id on the same key in each language.
        record->id = existing->id;
    }
    else
    {
        // Ids are 16 bits; one more text would take the id of the first.
        if (language.textsById.size() > std::numeric_limits<uint16_t>::max())
        {
            QX_PRINT("Language '%s' has too many texts; '%s' is dropped.", language.code.c_str(), record->key.c_str());
            return;
        }
        // Records are replaced but not removed one by one, so the count is the next free id: the
        // first text gets 0, the second 1.
        record->id = static_cast<uint16_t>(language.textsById.size());
    }
    SLocText *text = record.get();
    // The key map is pointed at the new record first, because the next statement destroys a
    // replaced record. After that, existing must not be used.
    language.textsByKey[text->key] = text;
    language.textsById[text->id] = std::move(record);
}
}

CLoc::CLoc(CBaseFileIO *fileIO) : m_fileIO(fileIO)
{
    AddLanguages(kLocFolder);
    // Runs while m_defaultLanguage is still null, so LoadLanguage copies nothing and the ids come
    // purely from the order in this file.
    LoadLanguage(kDefaultCode, true);
    SetLanguage(kDefaultCode, true);
    // Stays null when no matching language was listed; LoadLanguage and FormatChecked test for
    // that.
    m_defaultLanguage = FindLanguage(kDefaultCode, true);
}

CLoc::~CLoc() = default;

// Reads the file into contents and returns true only for result code 0. Without file access it
// fails with a reason instead of using the null pointer.
bool CLoc::ReadFile(const std::string &path, std::string &contents, std::string &reason) const
{
    if (m_fileIO == nullptr)
    {
        reason = "there is no file access";
        return false;
    }
    std::unique_ptr<IFile> file(m_fileIO->OpenFile(path, m_fileIO->m_assetPolicy, eFileOpenMode::Read));
    if (!file)
    {
        reason = m_fileIO->DescribeReadFailure(path, m_fileIO->m_assetPolicy);
        return false;
    }
    const SFileIOResult result = file->ReadStringWithResult(contents);
    file->Close(IFile::NoSync);
    reason = result.message;
    return result.code == 0;
}

// Returns false when the list cannot be read or parsed, but entries added before a parsing error
// stay listed. The folder needs its trailing slash.
bool CLoc::AddLanguages(const std::string &folder)
{
    const std::string path = folder + "Languages.xml";
    std::string xml;
    std::string reason;
    if (!ReadFile(path, xml, reason))
    {
        QX_PRINT("Could not read languages file '%s': %s", path.c_str(), reason.c_str());
        return false;
    }

    try
    {
        ticpp::Document document;
        {
            // The inner block ends right after Parse, so the process-wide setting is changed for
            // no longer than the parsing takes.
            CWhiteSpaceKept keepWhiteSpace;
            document.Parse(xml);
        }
        const ticpp::Element *languages = document.FirstChildElement("Languages");
        ticpp::Iterator<ticpp::Element> entry("L");
        for (entry = entry.begin(languages); entry != entry.end(); entry++)
        {
            auto language = std::make_unique<SLanguage>();
            language->name = entry->GetText(false);
            entry->GetAttribute("lang", &language->code);
            entry->GetAttribute("file", &language->file);
            language->path = folder + language->file + ".xml";
            // The result is not checked: an unreadable or duplicate language is logged and
            // skipped, and the remaining entries are still added.
            AddLanguage(std::move(language));
        }
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Exception while parsing xml in file '%s': %s\n", path.c_str(), error.what());
        return false;
    }
    return true;
}

// Accepts a language only if its file can be read and neither its file name nor its code is listed
// yet, so the first of two duplicates wins. The texts are not read here.
bool CLoc::AddLanguage(std::unique_ptr<SLanguage> language)
{
    if (!language)
        return false;
    // An empty reason means the file can be read.
    const std::string reason = m_fileIO != nullptr
                                   ? m_fileIO->DescribeReadFailure(language->path, m_fileIO->m_assetPolicy)
                                   : std::string("there is no file access");
    if (!reason.empty())
    {
        QX_PRINT("Could not read language '%s' at path '%s': %s", language->code.c_str(), language->path.c_str(),
                 reason.c_str());
        return false;
    }
    for (const std::unique_ptr<SLanguage> &listed : m_languages)
    {
        if (listed->file == language->file)
        {
            QX_PRINT("Adding language with duplicate filename '%s'.", language->file.c_str());
            return false;
        }
        if (listed->code == language->code)
        {
            QX_PRINT("Adding language with duplicate language code '%s'.", language->code.c_str());
            return false;
        }
    }
    // The list holds pointers, so SLanguage addresses handed out earlier stay valid when the
    // vector grows.
    m_languages.push_back(std::move(language));
    return true;
}

// Returns a pointer owned by m_languages, or null. The exact pass runs first, in list order; the
// fuzzy passes then reduce the request to its base, so "de_AT" becomes "de-at", then "de", and
// finds a listed "de".
SLanguage *CLoc::FindLanguage(const std::string &code, bool fuzzy) const
{
    const std::string normalised = NormalisedCode(code);
    for (const std::unique_ptr<SLanguage> &language : m_languages)
    {
        if (language->code == normalised)
            return language.get();
        // A regional code such as "pt-br" also answers for longer codes that start with it.
        if (language->code.find('-') != std::string::npos && normalised.rfind(language->code, 0) == 0)
            return language.get();
    }
    if (!fuzzy)
        return nullptr;

    // Hyphens are turned back into underscores because CutAtUnderscore splits only there.
    std::string base = normalised;
    std::replace(base.begin(), base.end(), '-', '_');
    base = CutAtUnderscore(base);
    for (const std::unique_ptr<SLanguage> &language : m_languages)
        if (language->code == base)
            return language.get();
    // Reached only when no code equals the base; a listed "pt_br" is cut to "pt" here and answers
    // for "pt-pt".
    for (const std::unique_ptr<SLanguage> &language : m_languages)
        if (CutAtUnderscore(language->code) == base)
            return language.get();
    return nullptr;
}

// Fills a listed language with the English texts, then lays its own file over them. A language
// already loaded is left alone, so its record pointers stay valid. After a failure loaded remains
// false, and a later call tries again from the start.
bool CLoc::LoadLanguage(const std::string &code, bool fuzzy)
{
    SLanguage *language = FindLanguage(code, fuzzy);
    if (language == nullptr)
    {
        QX_PRINT("Language with code '%s' not found.", code.c_str());
        return false;
    }
    if (language->loaded)
        return true;

    std::string xml;
    std::string reason;
    if (!ReadFile(language->path, xml, reason))
    {
        QX_PRINT("Could not read language file '%s': %s", language->path.c_str(), reason.c_str());
        return false;
    }

    // Removes what an earlier failed attempt left behind. This comes after the file was read, so a
    // read failure does not touch the maps, and textsByKey goes first because it points into
    // textsById.
    language->textsByKey.clear();
    language->textsById.clear();
    language->fonts.clear();
    // Every language starts with the English texts, so ids agree across languages.
    if (m_defaultLanguage != nullptr && m_defaultLanguage != language)
        for (const auto &[id, text] : m_defaultLanguage->textsById)
            AddText(*language, std::make_unique<SLocText>(*text), FindText(text->key, language));

    try
    {
        ticpp::Document document;
        {
            // Keeps repeated spaces and line breaks inside texts as they stand in the file.
            CWhiteSpaceKept keepWhiteSpace;
            document.Parse(xml);
        }
        const ticpp::Element *locData = document.FirstChildElement("LocData");
        const ticpp::Element *texts = locData->FirstChildElement("Language");

        // Texts may be grouped in "IDS" elements or stand directly under "Language"; in the second
        // case the parent itself serves as the only section.
        std::vector<const ticpp::Element *> sections;
        ticpp::Iterator<ticpp::Element> section("IDS");
        for (section = section.begin(texts); section != section.end(); section++)
            sections.push_back(section.Get());
        if (sections.empty())
            sections.push_back(texts);

        for (const ticpp::Element *parent : sections)
        {
            ticpp::Iterator<ticpp::Element> entry("T");
            for (entry = entry.begin(parent); entry != entry.end(); entry++)
            {
                auto record = std::make_unique<SLocText>();
                record->key = entry->GetAttribute("id");
                record->line = std::atoi(entry->GetAttribute("l").c_str());
                record->text = WithLineFeeds(entry->GetText(false));
                // Looked up before the record is moved away. With 100 English texts, a translation
                // of text 7 keeps id 7, while a key English lacks gets id 100.
                const SLocText *existing = FindText(record->key, language);
                AddText(*language, std::move(record), existing);
            }
        }

        const ticpp::Element *fonts = FontElement(locData->FirstChildElement("FontDefinitions"));
        // Read once from the chosen font element and copied into each of its fonts.
        bool reverseLineSplit = false;
        fonts->GetAttributeOrDefault("reverseLineSplit", &reverseLineSplit, false);
        ticpp::Iterator<ticpp::Element> entry("font");
        for (entry = entry.begin(fonts); entry != entry.end(); entry++)
        {
            SLanguageFont font;
            font.id = entry->GetAttribute("id");
            entry->GetAttributeOrDefault("scale", &font.scale, 1.0f);
            entry->GetAttributeOrDefault("gray", &font.gray, false);
            entry->GetAttributeOrDefault("outline", &font.outline, false);
            // Colour and thickness are read only for outlined fonts, so a malformed colour on a
            // font without outline does not stop the load.
            if (font.outline)
            {
                std::string colour = "0 0 0 255";
                entry->GetAttributeOrDefault("out_colour", &colour, colour);
                font.outlineColour = ParseColour(colour);
                entry->GetAttributeOrDefault("out_thickness", &font.outlineThickness, 0.04f);
            }
            font.fontName = entry->GetText();
            font.reverseLineSplit = reverseLineSplit;
            language->fonts.push_back(font);
        }
    }
    catch (const std::exception &error)
    {
        // Texts and fonts read so far remain in the record, but SetLanguage refuses it while
        // loaded is false.
        QX_PRINT("Exception while parsing xml in file '%s': %s\n", language->path.c_str(), error.what());
        return false;
    }

    // Set last, once texts and fonts have both been read without an exception.
    language->loaded = true;
    return true;
}

// Does not load anything itself: LoadLanguage must have succeeded first. On failure the previous
// language and its cached patterns stay in use.
bool CLoc::SetLanguage(const std::string &code, bool fuzzy)
{
    SLanguage *language = FindLanguage(code, fuzzy);
    if (language == nullptr)
    {
        QX_PRINT("Language for code '%s' not found.", code.c_str());
        return false;
    }
    if (!language->loaded)
    {
        QX_PRINT("Language '%s' (%s) is not loaded.", language->name.c_str(), language->code.c_str());
        return false;
    }
    // Has to be set before the GetText calls below, which read from the current language.
    m_currentLanguage = language;
    m_currentCode = language->code;
    // The patterns are cached as GetText returns them, so they carry the display modes and the
    // force-default setting of this moment. Changing those later affects these patterns only after
    // the next SetLanguage.
    m_dayHourPattern = GetText(kDayHourKey);
    m_hourMinutePattern = GetText(kHourMinuteKey);
    m_minuteSecondPattern = GetText(kMinuteSecondKey);
    m_secondPattern = GetText(kSecondKey);
    m_datePattern = GetText(kDateKey);
    return true;
}

// An explicit language wins over force-default mode, and that wins over the current language. The
// result can be null, so callers check it.
const SLanguage *CLoc::LanguageFor(const SLanguage *language) const
{
    if (language != nullptr)
        return language;
    return m_forceDefault ? m_defaultLanguage : m_currentLanguage;
}

// The record belongs to the language and is valid until loading replaces or clears it. Passing
// null searches the language chosen by LanguageFor, so LoadLanguage names its language explicitly.
const SLocText *CLoc::FindText(const std::string &key, const SLanguage *language) const
{
    if (key.size() < kMinKeyLength)
        return nullptr;
    language = LanguageFor(language);
    if (language == nullptr)
        return nullptr;
    const auto found = language->textsByKey.find(key);
    return found == language->textsByKey.end() ? nullptr : found->second;
}

const SLocText *CLoc::FindText(uint32_t id, const SLanguage *language) const
{
    language = LanguageFor(language);
    if (language == nullptr)
        return nullptr;
    // The id should be below 65536, since the cast keeps only its low 16 bits.
    const auto found = language->textsById.find(static_cast<uint16_t>(id));
    return found == language->textsById.end() ? nullptr : found->second.get();
}

// Showing ids takes precedence over decorating: "LOC_DATEDISPLAY" appears as "LocID:DATEDISPLAY",
// without the text or the suffix.
std::string CLoc::Present(const SLocText &text) const
{
    if (m_showIDs)
        return StringHelper::Format("LocID:%s",
                                    text.key.size() > kKeyPrefixLength ? text.key.c_str() + kKeyPrefixLength : "");
    if (m_decorate)
        return m_currentCode + text.text + m_decorationSuffix;
    return text.text;
}

// A missing language is logged, but an unknown key gives an empty string without a message.
std::string CLoc::GetText(const std::string &key, const SLanguage *language) const
{
    if (language == nullptr && m_currentLanguage == nullptr)
    {
        QX_PRINT("Current or specified language not available, ID: '%s'.", key.c_str());
        return std::string();
    }
    const SLocText *text = FindText(key, language);
    return text ? Present(*text) : std::string();
}

// A text that exists but is empty also gives the fallback, and nothing is logged. The fallback is
// returned as it is, without the display modes.
std::string CLoc::GetTextOr(const std::string &key, const std::string &fallback) const
{
    const SLocText *text = FindText(key, nullptr);
    return text != nullptr && !text->text.empty() ? Present(*text) : fallback;
}

std::string CLoc::GetText(uint32_t id, const SLanguage *language) const
{
    if (language == nullptr && m_currentLanguage == nullptr)
    {
        QX_PRINT("Current or specified language not available, ID: %d.", static_cast<int>(id));
        return std::string();
    }
    const SLocText *text = FindText(id, language);
    return text ? Present(*text) : std::string();
}

// Points into the language itself, so it must not be kept across a load that clears the fonts.
// Null means there is no language to ask.
const std::vector<SLanguageFont> *CLoc::GetFontDefinitions(const SLanguage *language) const
{
    language = LanguageFor(language);
    return language ? &language->fonts : nullptr;
}

// Here key must name the text that pattern came from, because the English replacement is looked up
// by it. The count limit of one to three comes from FormatInts.
std::string CLoc::FormatChecked(const char *key, const std::string &pattern, std::initializer_list<int> args) const
{
    if (LocFormat::FitsIntArguments(pattern, args.size()))
        return pattern.empty() ? pattern : FormatInts(pattern, args);

    // The null check matters: GetText would take a null language as the current one and return the
    // same unfitting text again.
    const std::string english = m_defaultLanguage ? GetText(key, m_defaultLanguage) : std::string();
    QX_PRINT("Text '%s' does not fit its %zu number(s); using the English text.", key, args.size());
    if (LocFormat::FitsIntArguments(english, args.size()))
        return english.empty() ? english : FormatInts(english, args);
    QX_PRINT("English text '%s' does not fit its %zu number(s) either.", key, args.size());
    return std::string();
}

// Tries pattern and English text in the same order as the int overload, but LocFormat does the
// filling, so the three-argument limit of FormatInts does not apply.
std::string CLoc::FormatChecked(const char *key, const std::string &pattern,
                                const std::vector<LocFormat::SArgument> &args) const
{
    if (LocFormat::FitsArguments(pattern, args))
        return LocFormat::FormatArguments(pattern, args);

    const std::string english = m_defaultLanguage ? GetText(key, m_defaultLanguage) : std::string();
    QX_PRINT("Text '%s' does not fit its %zu argument(s); using the English text.", key, args.size());
    if (LocFormat::FitsArguments(english, args))
        return LocFormat::FormatArguments(english, args);
    QX_PRINT("English text '%s' does not fit its %zu argument(s) either.", key, args.size());
    return std::string();
}

// Shows one unit, rounded down: 150 seconds lies below 3600 and becomes 2 with "_Minutes", 5400
// lies below 7200 and becomes 1 with "_Hour".
std::string CLoc::FormatDurationUnit(int seconds, bool shortForm) const
{
    struct SUnit
    {
        // Exclusive bound. The rows must stay in ascending order because the search stops at the
        // first match, and a singular row ends at twice its unit so that its quotient is 1.
        int below;
        const char *suffix;
        int divisor;
    };
    // The first row whose bound lies above the duration applies.
    static const SUnit kUnits[] = {
        {1, "_Seconds", 1},
        {2, "_Second", 1},
        {kSecondsPerMinute, "_Seconds", 1},
        {2 * kSecondsPerMinute, "_Minute", kSecondsPerMinute},
        {kSecondsPerHour, "_Minutes", kSecondsPerMinute},
        {2 * kSecondsPerHour, "_Hour", kSecondsPerHour},
        {kSecondsPerDay, "_Hours", kSecondsPerHour},
        {2 * kSecondsPerDay, "_Day", kSecondsPerDay},
        {std::numeric_limits<int>::max(), "_Days", kSecondsPerDay},
    };
    const std::string stem = std::string(kDurationStem) + (shortForm ? kDurationShort : "");
    // Starting with the last row covers the largest int, which is not below that row's own bound.
    const SUnit *unit = &kUnits[std::size(kUnits) - 1];
    for (const SUnit &candidate : kUnits)
    {
        if (seconds < candidate.below)
        {
            unit = &candidate;
            break;
        }
    }
    const std::string key = stem + unit->suffix;
    return FormatChecked(key.c_str(), GetText(key), {seconds / unit->divisor});
}

// Lists units from days down to seconds, skips those that are zero and stops after maxParts parts.
// The remainder is cut, not rounded: 90061 seconds with maxParts 2 gives 1 day and 1 hour,
// dropping 1 minute and 1 second. One part appears even when maxParts is zero or less.
std::string CLoc::FormatDuration(int seconds, bool shortForm, int maxParts) const
{
    const std::string stem = std::string(kDurationStem) + (shortForm ? kDurationShort : "");
    std::vector<std::string> parts;
    const auto addPart = [&](int count, const char *one, const char *many) {
        const std::string key = stem + (count == 1 ? one : many);
        parts.push_back(FormatChecked(key.c_str(), GetText(key), {count}));
    };

    const int days = seconds / kSecondsPerDay;
    int rest = seconds - days * kSecondsPerDay;
    bool done = false;
    if (seconds >= kSecondsPerDay)
    {
        addPart(days, "_Day", "_Days");
        // Tested before the decrement, so fewer than 2 means the part just added was the last one
        // allowed.
        done = maxParts < 2;
        --maxParts;
    }
    const int hours = rest / kSecondsPerHour;
    if (!done && hours >= 1)
    {
        addPart(hours, "_Hour", "_Hours");
        done = maxParts < 2;
        --maxParts;
    }
    rest -= hours * kSecondsPerHour;
    const int minutes = rest / kSecondsPerMinute;
    if (!done && minutes >= 1)
    {
        addPart(minutes, "_Minute", "_Minutes");
        done = maxParts < 2;
    }
    rest -= minutes * kSecondsPerMinute;
    // The check for no parts makes a duration of zero show as 0 with "_Seconds" instead of as
    // nothing.
    if (!done && (rest >= 1 || parts.empty()))
        addPart(rest, "_Second", "_Seconds");

    std::string joined;
    for (const std::string &part : parts)
        joined += (joined.empty() ? "" : " ") + part;
    return joined;
}

// Reads the duration as a moment counted from 1 January 1970 UTC and shows its two largest units,
// or seconds alone below one minute. The day of the month restarts after 31 days, hence the limit.
std::string CLoc::FormatTime(int64_t seconds) const
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm calendar{};
    if (gmtime_r(&time, &calendar) == nullptr)
        return std::string();
    // A duration under one day falls on day 1, so one is subtracted: 93784 seconds is day 2,
    // 02:03:04, and gives 1 day and 2 hours.
    if (calendar.tm_mday >= 2)
        return FormatChecked(kDayHourKey, m_dayHourPattern, {calendar.tm_mday - 1, calendar.tm_hour});
    if (calendar.tm_hour >= 1)
        return FormatChecked(kHourMinuteKey, m_hourMinutePattern, {calendar.tm_hour, calendar.tm_min});
    if (calendar.tm_min >= 1)
        return FormatChecked(kMinuteSecondKey, m_minuteSecondPattern, {calendar.tm_min, calendar.tm_sec});
    return FormatChecked(kSecondKey, m_secondPattern, {calendar.tm_sec});
}

// The date is in UTC, not in the device's time zone. A time that gmtime_r cannot convert gives an
// empty string.
std::string CLoc::FormatDate(int64_t secondsSince1970) const
{
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm calendar{};
    if (gmtime_r(&time, &calendar) == nullptr)
        return std::string();
    // Patterns get day, month and year in this order. tm_mon counts from 0 and tm_year from 1900,
    // so 86400 seconds gives 2, 1 and 1970.
    return FormatChecked(kDateKey, m_datePattern, {calendar.tm_mday, calendar.tm_mon + 1, calendar.tm_year + 1900});
}
