#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBaseFileIO;
class CGameSystemPointers;

// The texts of "Assets/JSON/hints.json": numbered hints and tips with a title and a body. One for the process,
// filled once at start-up by the splash screen. Main thread only.
class CHintsAndTips
{
public:
    static constexpr const char *kFileName = "Assets/JSON/hints.json";

    // The game's; tests may make their own.
    static CHintsAndTips *Instance();
    CHintsAndTips() = default;

    // Adds the file's hints and tips to what is held. A content error throws the reader's exception; what was
    // read before it stays. Only the first call reads.
    void Load();
    // The same through the given file access.
    void LoadFrom(CBaseFileIO *fileIO);
    bool IsLoaded() const { return m_bLoaded; }

    // Empty for a number that is not a tip (n is taken as unsigned: -1 too).
    std::string GetTipText(int n) const;
    std::string GetTipTitle(int n) const;
    std::size_t GetTipCount() const { return m_TipTexts.size(); }
    // Empty for a number that is not a hint.
    std::string GetHint(std::uint32_t number) const;
    std::size_t GetHintCount() const { return m_Hints.size(); }

    // Set before Load: the file access comes from it. Not owned.
    CGameSystemPointers *m_pSystemPointers = nullptr;

private:
    std::map<std::uint32_t, std::string> m_Hints;
    std::vector<std::string> m_TipTexts;
    std::vector<std::string> m_TipTitles;
    std::vector<std::string> m_TipNames;
    bool m_bLoaded = false;
};
