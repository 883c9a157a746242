/*
 * Reads profile skin definitions into records keyed by "ID", giving the list either a whole record
 * or none.
 */
#include "Game/Definitions/Factories/ProfileSkinDataList.h"

CProfileSkinDataList::CProfileSkinDataList()
{
    m_keyLabel = "ID";
}

SProfileSkinInfo *CProfileSkinDataList::Create(const json_spirit::mObject &definition, int position)
{
    (void)position;
    // Filled on the stack and copied to the heap only once every key has been read, so a throw
    // halfway leaves nothing to free and no half-read skin.
    SProfileSkinInfo skin;
    JSON_PropertyReader reader;
    reader.properties = &definition;
    try
    {
        reader.TryRead("ID", skin.id);
        reader.TryRead("DisplayName", skin.displayName);
        reader.TryRead("DisplayDescription", skin.displayDescription);
        reader.TryRead("DisplayIcon", skin.displayIcon);
        reader.TryRead("SkinSpriteName", skin.skinSpriteName);
        reader.TryRead("Hide", skin.hide);
        reader.TryRead("MedallionCost", skin.medallionCost);
        reader.TryRead("ProductID", skin.productId);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
        return nullptr;
    }
    return new SProfileSkinInfo(skin);
}
