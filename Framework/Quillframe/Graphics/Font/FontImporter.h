#pragma once

#include <boost/shared_ptr.hpp>

#include <string>

class IFile;
struct SFontDefinition;

// Reads one kind of font descriptor for the font manager.
class IFontImporter
{
public:
    virtual ~IFontImporter() = default;

    virtual bool CanImport(const std::string &path) = 0;
    // gray asks for grey-and-alpha page textures. Empty on failure.
    virtual boost::shared_ptr<const SFontDefinition> Import(IFile *const file, const bool gray) = 0;
};
