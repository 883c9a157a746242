/*
 * Loads INI settings into a Boost property tree and looks them up by dotted key. The constructor
 * takes the file's text, lets go of the file and then parses, so every later lookup works from
 * memory. The typed getters all go through the Get template, which tries the [default] section
 * before the key itself. When reading or parsing fails the tree stays empty, and each lookup then
 * answers false and leaves the caller's value alone.
 */
#include "Utilities/Config/IniConfigReader.h"

#include "IO/File/IFile.h"
#include "Platform/Shared/DebugStream.h"

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>

// Defined here so that the header needs no Boost include.
struct CIniConfigReader::STree
{
    boost::property_tree::ptree values;
};

CIniConfigReader::CIniConfigReader(std::unique_ptr<IFile> file) : m_tree(std::make_unique<STree>())
{
    if (!file)
        return;
    std::string text;
    const SFileIOResult read = file->ReadStringWithResult(text);
    // Copied now because the messages below still need the name after the file object is gone.
    const std::string name = file->GetFileName();
    file->Close(IFile::NoSync);
    file.reset();
    if (read.code != 0)
    {
        QX_PRINT("Settings file '%s' could not be read (%s); its settings are ignored", name.c_str(),
                 read.message.c_str());
        return;
    }
    std::istringstream stream(text);
    try
    {
        boost::property_tree::read_ini(stream, m_tree->values);
    }
    catch (const boost::property_tree::ini_parser_error &error)
    {
        // A malformed file counts as no file.
        m_tree->values.clear();
        QX_PRINT("Settings file '%s' is malformed at line %lu (%s); its settings are ignored", name.c_str(),
                 error.line(), error.message().c_str());
    }
    catch (const boost::property_tree::ptree_error &error)
    {
        // Must come after the ini_parser_error handler: that type derives from ptree_error, so
        // this one would otherwise catch both and the line number would be lost.
        m_tree->values.clear();
        QX_PRINT("Settings file '%s' is malformed (%s); its settings are ignored", name.c_str(), error.what());
    }
}

// Defaulted here because unique_ptr can delete STree only where the type is complete.
CIniConfigReader::~CIniConfigReader() = default;

template <typename T> bool CIniConfigReader::Get(T &out, const std::string &key) const
{
    const size_t point = key.rfind('.');
    // "android.volume" falls back to "default.volume". A key without a point, such as "volume",
    // also tries "default.volume" first and then a top-level "volume".
    const std::string fallback = "default." + (point == std::string::npos ? key : key.substr(point + 1));
    bool found = false;
    // The order matters: the later hit overwrites the earlier one, so the specific key wins over
    // the default. A specific value that does not convert to T counts as not set, and the default
    // stays in out.
    for (const std::string &path : {fallback, key})
    {
        if (const boost::optional<T> value = m_tree->values.get_optional<T>(boost::property_tree::ptree::path_type(path, '.')))
        {
            out = *value;
            found = true;
        }
    }
    return found;
}

bool CIniConfigReader::GetFloat(float &out, const std::string &key) const
{
    return Get(out, key);
}

bool CIniConfigReader::GetInt(int32_t &out, const std::string &key) const
{
    return Get(out, key);
}

bool CIniConfigReader::GetString(std::string &out, const std::string &key) const
{
    return Get(out, key);
}
