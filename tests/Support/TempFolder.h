#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// A fresh, uniquely named folder under the system temp folder, removed with everything in it at the end.
class CTempFolder
{
public:
    explicit CTempFolder(const std::string &prefix = "qf_test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            ADD_FAILURE() << "cannot make a temp folder from " << pattern;
            return;
        }
        m_path = pattern;
    }
    ~CTempFolder()
    {
        std::error_code error;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, error);
    }
    CTempFolder(const CTempFolder &) = delete;
    CTempFolder &operator=(const CTempFolder &) = delete;

    const std::filesystem::path &Path() const { return m_path; }
    std::string operator/(const std::string &name) const { return (m_path / name).string(); }

    // Writes a file under the folder, creating its parents; returns its full path.
    std::string Write(const std::string &name, const std::vector<uint8_t> &bytes) const
    {
        const std::filesystem::path path = m_path / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

private:
    std::filesystem::path m_path;
};
