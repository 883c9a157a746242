#pragma once

#include "Networking/QXAPI/Impl/FileClientActions/QXAction_FileWebRequest.h"

class CBaseFileIO;
class CEventManager;

// Asks for a stored file's metadata and succeeds when the server has no such file, or when its ETag is the
// cached copy's and that copy still exists; fails (a conflict, not an error) otherwise.
class BA_DownloadFileHeader : public BA_FileWebRequest
{
public:
    BA_DownloadFileHeader(CBaseFileIO *fileIO, bool allowPublicUrl);

    std::unique_ptr<BehaviourTree::Action> Clone() const override;

protected:
    void AddHeaders(std::map<std::string, std::string> &headers) override;
    void WriteRequestData(std::string &out) override;
    std::string GetCallbackKey() const override;
    std::string GetURL() const override;
    void HandleMessage() override;
    bool IsResponseEnvelope() const override { return IsPrivate(); }
    bool HasEncodedFileData() const override { return IsPrivate(); }
    bool UsesEnvelope() const override { return IsPrivate(); }
    int GetMethod() const override;

private:
    bool IsPrivate() const;

    CBaseFileIO *m_fileIO;
    bool m_allowPublicUrl;
};

// Fetches a stored file (signed "/storage/load" for owner-only files, the public storage URL, or a given URL)
// into the cache, sending the cached ETag so an unchanged file is not transferred again.
class BA_DownloadFile : public BA_FileWebRequest
{
public:
    BA_DownloadFile(CBaseFileIO *fileIO, CEventManager *eventManager, bool recordInCache, bool allowPublicUrl,
                    bool responseIsEnvelope, bool dataIsEncoded);

    std::unique_ptr<BehaviourTree::Action> Clone() const override;
    CEventManager *GetEventManager() const { return m_eventManager; }

protected:
    void AddHeaders(std::map<std::string, std::string> &headers) override;
    void WriteRequestData(std::string &out) override;
    std::string GetCallbackKey() const override;
    std::string GetURL() const override;
    void HandleMessage() override;
    bool IsResponseEnvelope() const override { return m_responseIsEnvelope || IsPrivate(); }
    bool HasEncodedFileData() const override { return m_dataIsEncoded; }
    bool UsesEnvelope() const override { return IsPrivate(); }
    int GetMethod() const override;
    bool CarriesFile() const override { return true; }

private:
    bool IsPrivate() const;
    std::string GetSavePath() const;

    CBaseFileIO *m_fileIO;
    CEventManager *m_eventManager; // kept for the tree's owner; the leaf posts nothing
    bool m_recordInCache;
    bool m_allowPublicUrl;
    bool m_responseIsEnvelope;
    bool m_dataIsEncoded;
};
