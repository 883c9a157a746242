/*
 * Converts float colours and decimal text into the four bytes of a packed colour. Neither path
 * clamps its channels, and text is checked just for its number of pieces.
 */
#include "Math/MathematicTypes/RGBA.h"

#include "Math/MathematicTypes/ColourF.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <cstdlib>
#include <vector>

// The cast goes through int and then keeps the low byte: 0.5 gives 127, while 1.5 gives 382 and
// ends as 126.
CRGBA::CRGBA(const CColourF &colour)
    : r(static_cast<uint8_t>(static_cast<int>(colour.r * 255.0f))),
      g(static_cast<uint8_t>(static_cast<int>(colour.g * 255.0f))),
      b(static_cast<uint8_t>(static_cast<int>(colour.b * 255.0f))),
      a(static_cast<uint8_t>(static_cast<int>(colour.a * 255.0f)))
{
}

CRGBA &CRGBA::operator=(const std::string &text)
{
    std::vector<std::string> pieces;
    StringHelper::Tokenize(text, ",", pieces);
    if (pieces.size() != 3 && pieces.size() != 4)
    {
        QX_PRINT("Incorrect number of components (%d) in string '%s', expect 3 or 4.", static_cast<int>(pieces.size()),
                 text.c_str());
        SetPacked(0xFFFFFFFFu);
        return *this;
    }
    // Only the low byte of each number is kept.
    r = static_cast<uint8_t>(atoi(pieces[0].c_str()));
    // atoi reads a piece without a leading number as 0, and 300 ends as 44.
    g = static_cast<uint8_t>(atoi(pieces[1].c_str()));
    b = static_cast<uint8_t>(atoi(pieces[2].c_str()));
    a = pieces.size() == 4 ? static_cast<uint8_t>(atoi(pieces[3].c_str())) : 255;
    return *this;
}
