#pragma once

// Stand-in: uploads nothing yet; the texture loader only holds it as its platform loader.
class GLTextureLoader
{
};
