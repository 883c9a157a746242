// Feeds arbitrary text to the XML font importer, then lays a text out in the
// result, so glyph and kerning records from hostile files reach the layout.
#include "Graphics/Font/Font.h"
#include "Graphics/Font/FontDefinition.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Font/XmlFontImporter.h"

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CXmlFontImporter importer(nullptr);
    boost::shared_ptr<const SFontDefinition> definition =
        importer.ImportText(std::string(reinterpret_cast<const char *>(data), size), false);
    if (!definition)
        return 0;
    CFont font("fuzz", definition, false, CRGBA(0, 0, 0, 255), 1.0f, 0.1f);
    CTextObject::SplitIntoLines(font, "Wrap me -- at\tforty\nunits\xC2\xA0ok", 8, 40, false, "", true, CVec2());
    CTextObject::SplitIntoLines(font, "Truncate this line", 8, 30, true, "...", true, CVec2());
    return 0;
}
