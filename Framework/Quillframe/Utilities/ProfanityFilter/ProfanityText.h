#pragma once

#include <string>

// The normalisation the profanity check applies to player-chosen names before matching, shared by the game and
// the local servers: a name written with lookalike letters or hidden characters is checked as it reads.
namespace ProfanityText
{
// The text as it reads: lookalike letters (Latin letters with marks, Cyrillic and Greek capitals and small
// letters drawn like Latin ones, full-width forms) become their ASCII letters, upper case becomes lower case,
// and zero-width, joiner, direction and other invisible format characters are dropped. Bytes that are no
// UTF-8 are kept as they are.
std::string Fold(const std::string &text);

// Whether the text holds a character a name never carries: a control character (new lines and tabs too), an
// invisible format character (zero-width, joiners, direction marks and overrides, the byte-order mark, the soft
// hyphen), or bytes that are no UTF-8.
bool HasHiddenCharacters(const std::string &text);

// The text with every space character (the ASCII one, no-break, ideographic and the other widths) as one ASCII
// space, runs of them as one, and none at either end.
std::string NormaliseSpaces(const std::string &text);

// Whether the text disguises Latin letters: a letter of another script drawn like a Latin one (Cyrillic and Greek
// lookalikes) beside Latin letters, or a Latin letter in another dress (full-width, circled, mathematical
// forms). A name wholly in another script is no disguise.
bool HasLookalikeLetters(const std::string &text);
} // namespace ProfanityText
