#pragma once

#include "Loc/LocFormat.h"
#include "Math/MathematicTypes/RGBA.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseFileIO;

// One text of a language. The line number is kept from the file but not used.
struct SLocText
{
    uint16_t id = 0;
    std::string key;
    int line = 0;
    std::string text;
};

// One font setting of a language; reverseLineSplit is the same for every font of a language.
struct SLanguageFont
{
    std::string id;
    std::string fontName;
    float scale = 1.0f;
    bool gray = false;
    bool reverseLineSplit = false;
    bool outline = false;
    CRGBA outlineColour = CRGBA(0, 0, 0, 255);
    float outlineThickness = 0.04f;
};

// One language listed in "Languages.xml". Both maps share the records, which
// textsById owns.
struct SLanguage
{
    std::string code;
    std::string file;
    std::string name;
    std::string path;
    std::vector<SLanguageFont> fonts;
    bool loaded = false;
    std::map<uint16_t, std::unique_ptr<SLocText>> textsById;
    std::map<std::string, SLocText *> textsByKey;
};

// Every user-visible text of the game, by key or by id, in the current language.
// Ids follow the order of the keys in the English file, which code relies on:
// every other language starts as a copy of English, so an id names the same
// text in every language. Main thread only.
class CLoc
{
public:
    // Lists the languages of "Assets/Loc/", loads English and makes it current.
    explicit CLoc(CBaseFileIO *fileIO);
    virtual ~CLoc();

    CLoc(const CLoc &) = delete;
    CLoc &operator=(const CLoc &) = delete;

    bool AddLanguages(const std::string &folder);
    // Takes the record; a rejected one is discarded.
    bool AddLanguage(std::unique_ptr<SLanguage> language);
    SLanguage *FindLanguage(const std::string &code, bool fuzzy) const;
    bool LoadLanguage(const std::string &code, bool fuzzy);
    bool SetLanguage(const std::string &code, bool fuzzy);

    // Without a language these use the current one ("en" in force-default mode).
    std::string GetText(const std::string &key, const SLanguage *language = nullptr) const;
    std::string GetText(uint32_t id, const SLanguage *language = nullptr) const;
    // The current language's text of key, else fallback (no language, or no such key).
    std::string GetTextOr(const std::string &key, const std::string &fallback) const;
    // Pattern (the text of key) with its conversions filled from numbers and texts when they fit them, else
    // the English text of key when that fits, else empty; each fallback is logged. A text from a file or a
    // server is never used as a printf format.
    std::string FormatChecked(const char *key, const std::string &pattern,
                              const std::vector<LocFormat::SArgument> &args) const;
    const std::vector<SLanguageFont> *GetFontDefinitions(const SLanguage *language = nullptr) const;

    std::string FormatDurationUnit(int seconds, bool shortForm) const;
    std::string FormatDuration(int seconds, bool shortForm, int maxParts) const;
    // Meant for durations below 31 days.
    std::string FormatTime(int64_t seconds) const;
    std::string FormatDate(int64_t secondsSince1970) const;

    const SLanguage *GetCurrentLanguage() const { return m_currentLanguage; }
    const SLanguage *GetDefaultLanguage() const { return m_defaultLanguage; }
    const std::string &GetCurrentLanguageCode() const { return m_currentCode; }
    const std::vector<std::unique_ptr<SLanguage>> &GetLanguages() const { return m_languages; }

    // Display modes for checking layouts and missing translations.
    void SetShowIDs(bool showIDs) { m_showIDs = showIDs; }
    // Decorate wraps every text in the current language code and the suffix.
    void SetDecorate(bool decorate) { m_decorate = decorate; }
    void SetDecorationSuffix(const std::string &suffix) { m_decorationSuffix = suffix; }
    void SetForceDefaultLanguage(bool forceDefault) { m_forceDefault = forceDefault; }

private:
    const SLanguage *LanguageFor(const SLanguage *language) const;
    const SLocText *FindText(const std::string &key, const SLanguage *language) const;
    const SLocText *FindText(uint32_t id, const SLanguage *language) const;
    std::string Present(const SLocText &text) const;
    // Formats pattern (the text of key) with ints when its conversions fit
    // them, else the English text of key when that fits, else nothing.
    std::string FormatChecked(const char *key, const std::string &pattern, std::initializer_list<int> args) const;
    // The whole file through the Asset policy; on failure, reason names the file and says why.
    bool ReadFile(const std::string &path, std::string &contents, std::string &reason) const;

    CBaseFileIO *m_fileIO;
    std::vector<std::unique_ptr<SLanguage>> m_languages;
    SLanguage *m_currentLanguage = nullptr;
    SLanguage *m_defaultLanguage = nullptr;
    bool m_showIDs = false;
    bool m_decorate = false;
    bool m_forceDefault = false;
    std::string m_currentCode;
    std::string m_decorationSuffix;
    std::string m_dayHourPattern;
    std::string m_hourMinutePattern;
    std::string m_minuteSecondPattern;
    std::string m_secondPattern;
    std::string m_datePattern;
};
