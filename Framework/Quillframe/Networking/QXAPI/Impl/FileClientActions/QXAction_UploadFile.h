#pragma once

#include "Networking/QXAPI/Impl/FileClientActions/QXAction_FileWebRequest.h"

#include <cstdint>

class CBaseFileIO;

// Stores the task's data on the server ("/storage/save", or "/storage/save/buffer" when buffered) and keeps
// the uploaded bytes as the cached copy.
class BA_UploadFile : public BA_FileWebRequest
{
public:
    BA_UploadFile(CBaseFileIO *fileIO, bool buffered, uint64_t maximumBufferDuration);

    std::unique_ptr<BehaviourTree::Action> Clone() const override;

protected:
    void AddHeaders(std::map<std::string, std::string> &headers) override;
    void WriteRequestData(std::string &out) override;
    std::string GetCallbackKey() const override;
    std::string GetURL() const override;
    void HandleMessage() override;
    bool IsResponseEnvelope() const override { return true; }
    bool HasEncodedFileData() const override { return true; }
    bool UsesEnvelope() const override { return true; }

private:
    CBaseFileIO *m_fileIO;
    bool m_buffered;
    uint64_t m_maximumBufferDuration;
};
