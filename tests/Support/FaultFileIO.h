#pragma once

#include "IO/File/BaseFileIO.h"
#include "Support/TempFolderFileIO.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

// A temp-folder file access that numbers every open, write, sync, rename, delete and folder sync (from 1, after
// StartCounting) and, at a chosen step, can fail it, cut the power or kill the process.
//
// Power cuts follow a strict model of the device: a file's bytes survive only as they stood at its last sync (a
// truncation at once), and a folder's entries (creations, renames, removals) only as they stood at its last
// folder sync. A cut puts the Document folder back to that state; afterwards every step fails, as on a device
// that is off. Files outside the Document root are not modelled. Its steps may come from several threads (a
// writer thread of the code under test beside the test's): each is numbered and acted out under one lock.
class CFaultFileIO : public CTempFolderFileIO
{
public:
    enum class eStep
    {
        Open,
        Write,
        Sync,
        Rename,
        Delete,
        FolderSync,
    };
    enum class eFault
    {
        None,
        Fail,       // the step reports an error and does nothing
        ShortWrite, // a write stores half its bytes and says so; other steps fail
        DiskFull,   // from this step on writes store nothing (yet report success) and syncs fail
        PowerCut,   // the step does not happen and the device loses what was not synced
        Kill,       // the process dies by SIGKILL before the step
    };
    struct SStep
    {
        eStep kind;
        std::string path;
    };

    // Takes everything now in the Document folder as safely stored, and numbers steps from 1.
    void StartCounting()
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_steps.clear();
        m_live.clear();
        m_durableEntries.clear();
        m_durableData.clear();
        m_poweredOff = false;
        m_diskFull = false;
        std::error_code error;
        const std::filesystem::path root = PathOf(Document, "");
        if (!std::filesystem::exists(root, error))
            return;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(root, error))
        {
            if (!entry.is_regular_file())
                continue;
            const int id = NewId();
            m_live[entry.path().string()] = id;
            m_durableEntries[entry.path().string()] = id;
            m_durableData[id] = ReadDeviceFile(entry.path().string());
        }
    }
    void Arm(int step, eFault fault)
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_faultStep = step;
        m_fault = fault;
    }
    // No fault from now on; the device is on again.
    void Disarm()
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_fault = eFault::None;
        m_faultStep = 0;
        m_poweredOff = false;
        m_diskFull = false;
    }
    int StepCount() const
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        return static_cast<int>(m_steps.size());
    }
    std::vector<SStep> Steps() const
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        return m_steps;
    }
    bool PoweredOff() const
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        return m_poweredOff;
    }

    // The bytes of a Document file, or "<missing>".
    std::string Contents(const std::string &name) const
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        const std::string path = PathOf(Document, name);
        return std::filesystem::exists(path) ? ReadDeviceFile(path) : std::string("<missing>");
    }

protected:
    class CFaultFile : public IFile
    {
    public:
        CFaultFile(CFaultFileIO &owner, IFile *inner, bool writing) : m_owner(owner), m_inner(inner), m_writing(writing)
        {
        }
        void Close(eWriteSyncBehaviour behaviour) override
        {
            if (m_writing && behaviour == Sync)
            {
                const eFault fault = m_owner.Step(eStep::Sync, GetFileName());
                m_inner->Close(NoSync);
                if (fault == eFault::None && !m_owner.DiskFull())
                    m_owner.Synced(GetFileName(), m_content);
                return;
            }
            m_inner->Close(NoSync);
        }
        const std::string &GetFileName() const override { return m_inner->GetFileName(); }
        uint64_t GetFileLength() override { return m_inner->GetFileLength(); }
        void SetPosition(uint64_t position) override { m_inner->SetPosition(position); }
        uint64_t GetPosition() const override { return m_inner->GetPosition(); }
        bool ReadString(std::string &out) override { return m_inner->ReadString(out); }
        SFileIOResult ReadStringWithResult(std::string &out) override { return m_inner->ReadStringWithResult(out); }
        uint64_t ReadBytes(uint8_t *const buffer, const uint64_t count) override
        {
            return m_inner->ReadBytes(buffer, count);
        }
        SFileIOResult ReadBytesWithResult(uint8_t *const buffer, const uint64_t count) override
        {
            return m_inner->ReadBytesWithResult(buffer, count);
        }
        bool WriteString(const std::string &text, eWriteSyncBehaviour behaviour) override
        {
            return WriteStringWithResult(text, behaviour).code == 0;
        }
        uint64_t WriteBytes(uint8_t *const buffer, const uint64_t count, eWriteSyncBehaviour behaviour) override
        {
            return WriteBytesWithResult(buffer, count, behaviour).bytesTransferred;
        }
        SFileIOResult WriteBytesWithResult(uint8_t *const buffer, const uint64_t count,
                                           eWriteSyncBehaviour behaviour) override
        {
            SFileIOResult result;
            result.bytesAttempted = count;
            const eFault fault = m_owner.Step(eStep::Write, GetFileName());
            if (fault == eFault::ShortWrite)
            {
                result = m_inner->WriteBytesWithResult(buffer, count / 2, NoSync);
                if (result.code == 0)
                    m_content.append(reinterpret_cast<const char *>(buffer), count / 2);
                result.bytesAttempted = count;
                result.code = 6;
                result.message = "short write";
                return result;
            }
            if (fault != eFault::None)
            {
                result.code = 5;
                result.message = "injected write failure";
                return result;
            }
            if (m_owner.DiskFull())
            {
                // The buffered write looks fine; the device never takes it.
                result.code = 0;
                result.bytesTransferred = count;
            }
            else
            {
                result = m_inner->WriteBytesWithResult(buffer, count, NoSync);
                if (result.code == 0)
                    m_content.append(reinterpret_cast<const char *>(buffer), count);
            }
            if (result.code != 0 || behaviour != Sync)
                return result;
            if (m_owner.Step(eStep::Sync, GetFileName()) != eFault::None || m_owner.DiskFull())
            {
                result.code = 7;
                result.message = "injected sync failure";
                return result;
            }
            m_owner.Synced(GetFileName(), m_content);
            return result;
        }

    private:
        CFaultFileIO &m_owner;
        std::unique_ptr<IFile> m_inner;
        bool m_writing;
        // What this handle wrote from the start; the device's copy is taken from it at a sync. No real sync is
        // made: the model decides what survives.
        std::string m_content;
    };

    IFile *OpenConcretePath(const std::string &path, eFileOpenMode mode, bool privateFile) override
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (Step(eStep::Open, path) != eFault::None)
        {
            errno = EIO;
            return nullptr;
        }
        IFile *inner = CBaseFileIO::OpenConcretePath(path, mode, privateFile);
        if (inner == nullptr)
            return nullptr;
        const bool writing = mode == Write;
        if (writing)
        {
            const auto found = m_live.find(path);
            if (found == m_live.end())
                m_live[path] = NewId();
            else
                m_durableData[found->second].clear(); // a truncation reaches the device at once
        }
        return new CFaultFile(*this, inner, writing);
    }
    int RenamePath(const std::string &from, const std::string &to) override
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (Step(eStep::Rename, from + " -> " + to) != eFault::None)
            return -1;
        const int result = CBaseFileIO::RenamePath(from, to);
        if (result == 0)
        {
            const auto found = m_live.find(from);
            if (found != m_live.end())
            {
                m_live[to] = found->second;
                m_live.erase(from);
            }
        }
        return result;
    }
    int RemovePath(const std::string &path) override
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (Step(eStep::Delete, path) != eFault::None)
            return -1;
        const int result = CBaseFileIO::RemovePath(path);
        if (result == 0)
            m_live.erase(path);
        return result;
    }
    int SyncFolderPath(const std::string &path) override
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (Step(eStep::FolderSync, path) != eFault::None)
            return -1;
        const std::filesystem::path folder = Normal(path);
        for (auto entry = m_durableEntries.begin(); entry != m_durableEntries.end();)
            entry = InFolder(entry->first, folder) ? m_durableEntries.erase(entry) : std::next(entry);
        for (const auto &[name, id] : m_live)
            if (InFolder(name, folder))
                m_durableEntries[name] = id;
        return 0;
    }

private:
    static std::string ReadDeviceFile(const std::string &path)
    {
        std::ifstream stream(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << stream.rdbuf();
        return bytes.str();
    }
    // Without "." parts and a trailing separator.
    static std::filesystem::path Normal(const std::string &path)
    {
        std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
        return normal.has_filename() ? normal : normal.parent_path();
    }
    static bool InFolder(const std::string &path, const std::filesystem::path &folder)
    {
        return Normal(path).parent_path() == folder;
    }
    int NewId() { return ++m_lastId; }
    bool DiskFull() const
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        return m_diskFull;
    }

    // Numbers the step and answers the fault to act out; None lets it happen.
    eFault Step(eStep kind, const std::string &path)
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_poweredOff)
            return eFault::Fail;
        m_steps.push_back({kind, path});
        if (m_fault == eFault::None || StepCount() < m_faultStep)
            return eFault::None;
        if (StepCount() > m_faultStep)
            return m_fault == eFault::DiskFull && kind == eStep::Sync ? eFault::Fail : eFault::None;
        switch (m_fault)
        {
        case eFault::Kill:
            std::raise(SIGKILL);
            return eFault::Fail;
        case eFault::PowerCut:
            CutPower();
            return eFault::Fail;
        case eFault::DiskFull:
            m_diskFull = true;
            return kind == eStep::Sync ? eFault::Fail : eFault::None;
        case eFault::ShortWrite:
            return kind == eStep::Write ? eFault::ShortWrite : eFault::Fail;
        default:
            return eFault::Fail;
        }
    }
    void Synced(const std::string &path, const std::string &content)
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        const auto found = m_live.find(path);
        if (found != m_live.end())
            m_durableData[found->second] = content;
    }
    void CutPower()
    {
        std::error_code error;
        const std::filesystem::path root = PathOf(Document, "");
        std::vector<std::filesystem::path> files;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(root, error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        for (const auto &file : files)
            std::filesystem::remove(file, error);
        for (const auto &[path, id] : m_durableEntries)
        {
            std::ofstream stream(path, std::ios::binary);
            const std::string &bytes = m_durableData[id];
            stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        m_live = m_durableEntries;
        m_poweredOff = true;
    }

    mutable std::recursive_mutex m_lock;
    std::vector<SStep> m_steps;
    std::map<std::string, int> m_live;           // device path -> file identity, as the folder now stands
    std::map<std::string, int> m_durableEntries; // device path -> identity, as of the last folder sync
    std::map<int, std::string> m_durableData;    // identity -> bytes as of its last sync
    int m_lastId = 0;
    int m_faultStep = 0;
    eFault m_fault = eFault::None;
    bool m_poweredOff = false;
    bool m_diskFull = false;
};
