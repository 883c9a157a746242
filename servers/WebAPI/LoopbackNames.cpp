/*
 * Stateless name checks built on ProfanityText; Refusal judges its argument exactly as given, so
 * it expects Normalise's result, while Key normalises for itself.
 */
#include "servers/WebAPI/LoopbackNames.h"

#include "Utilities/ProfanityFilter/ProfanityText.h"

namespace LoopbackNames
{
std::string Normalise(const std::string &name)
{
    return ProfanityText::NormaliseSpaces(name);
}

std::string Refusal(const std::string &name, size_t maxBytes)
{
    // A name of spaces alone is caught here only once Normalise has emptied it.
    if (name.empty())
        return "an empty name";
    // Counts bytes, not characters; a name of exactly maxBytes passes.
    if (name.size() > maxBytes)
        return "a name of " + std::to_string(name.size()) + " bytes, past " + std::to_string(maxBytes);
    if (ProfanityText::HasHiddenCharacters(name))
        return "a name with a control, invisible or direction character";
    if (ProfanityText::HasLookalikeLetters(name))
        return "a name with letters drawn like Latin ones";
    return {};
}

std::string Key(const std::string &name)
{
    return ProfanityText::Fold(Normalise(name));
}
} // namespace LoopbackNames
