#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <memory>
#include <string>

class CSprite;
struct SWeaponTaskSide;

// The picture a task or weapon names: the frame of the "InGame" sheet called graphicName, else (graphicName
// empty) the compound sprite spriteFile of the folder (the weapon sprites unless given); built on first use, null when the side has no pictures or
// neither loads. Decoration only: built from what the simulation keeps, never read by it. A copy starts
// without a picture, so a task's clone builds its own. Main thread only.
class CTaskPicture
{
public:
    CTaskPicture();
    CTaskPicture(const CTaskPicture &);
    CTaskPicture &operator=(const CTaskPicture &);
    ~CTaskPicture();

    static constexpr const char *kWeaponSprites = "Assets/JSON/WeaponSprites/";
    static constexpr const char *kTowerSprites = "Assets/JSON/TowerSprites/";

    CSprite *Get(const SWeaponTaskSide *side, const std::string &graphicName, const std::string &spriteFile,
                 const std::string &folder = kWeaponSprites);
    // The picture if it was built; never builds it.
    CSprite *Peek() const { return m_picture.get(); }
    // Places the built picture and draws it with its parts.
    void Draw(CVec2 position, float angle);

private:
    std::unique_ptr<CSprite> m_picture;
    bool m_looked = false;
};
