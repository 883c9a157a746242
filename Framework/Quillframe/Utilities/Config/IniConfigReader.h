#pragma once

#include "Utilities/Config/ConfigReader.h"

#include <memory>

class IFile;

// Settings from an INI file. A key "platform.name" falls back to "default.name"
// (the last component of the key under [default]) when the platform section
// does not set it. A file that does not parse gives a reader that finds nothing.
class CIniConfigReader : public IConfigReader
{
public:
    // Reads the whole file, closes and deletes it. A null file gives an empty reader.
    explicit CIniConfigReader(std::unique_ptr<IFile> file);
    ~CIniConfigReader() override;

    bool GetFloat(float &out, const std::string &key) const override;
    bool GetInt(int32_t &out, const std::string &key) const override;
    bool GetString(std::string &out, const std::string &key) const override;

private:
    struct STree;

    template <typename T> bool Get(T &out, const std::string &key) const;

    std::unique_ptr<STree> m_tree;
};
