/*
 * Runs a whole game for the tower shop tests, with its assets read from the source tree and its
 * profile kept in a temporary folder. CShopGame loads the game, swaps the file access, loads a
 * fresh profile and exposes the store, while a sink collects analytics events for Count and Last.
 * Check loaded before anything else, because the profile and store are unavailable when loading
 * fails. The sink belongs to a shared instance, so keep one CShopGame alive at a time.
 */
#pragma once

#include "Game/App/ZorbsXR9Game.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "IAP/StoreInterface.h"
#include "IO/File/IFile.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/TempFolderFileIO.h"
#include "Support/TestPlatform.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TowerShopTestGame
{
struct SLogged
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;

    std::string Value(const std::string &key) const
    {
        for (const auto &[k, v] : values)
            if (k == key)
                return v;
        return "<none>";
    }
};

// The balance each CMedallionsUpdated carries, with the profile's balance when it arrives.
class CMedallionsWatch : public CObserver<CMedallionsUpdated>
{
public:
    // The profile is kept as a plain pointer and read on each event, so it must be valid and
    // outlive the watch.
    CMedallionsWatch(CEventManager *events, const CPlayerProfileV1 *profile) : m_profile(profile) { Subscribe(events); }
    void HandleEvent(CMedallionsUpdated *event, bool &) override
    {
        // Both lists grow together, so the same index in each describes one event.
        carried.push_back(event->m_medallions);
        seen.push_back(m_profile->GetMedallions());
    }
    std::vector<std::uint64_t> carried;
    std::vector<std::uint64_t> seen;

private:
    const CPlayerProfileV1 *m_profile;
};

// The game over the program's assets with a store, its profile fresh and loaded in a temporary folder; every
// analytics event it sends is kept.
class CShopGame
{
public:
    CShopGame() : m_assets(std::make_unique<CDesktopFileIO>("zgtowershoptest", std::string(QF_SOURCE_DIR) + "/Assets"))
    {
        // Set before the game starts up, so events sent during loading are kept too.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned)
                                              { events.push_back({event.GetName(), event.GetValues()}); });
        game.m_pFileIO = m_assets.get();
        game.SetPlatform(std::make_unique<CTestPlatform>(std::string(QF_SOURCE_DIR) + "/Assets"));
        game.PreInit();
        loaded = game.LoadContent();
        if (!loaded)
            return;
        bundle = game.GetSystemPointers();
        // Kept so that the destructor can put it back; from the next line on, users of the
        // bundle's file access work in the temporary folder.
        m_savedFileIO = bundle->m_pFileIO;
        bundle->m_pFileIO = &files;
        CPlayerProfileV1 &profile = Profile();
        // Reports success without sending anything or calling either callback.
        profile.SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                               std::uint64_t, bool) { return true; });
        // The name and directory must be set before the load below, which reads from the current
        // directory.
        profile.SetFileName("Profile.save");
        profile.SetDirectory("", 0);
        profile.LoadFromCurrentDirectory(&files, true);
        profile.SetLoaded();
        store = game.m_pStoreInterface;
    }
    ~CShopGame()
    {
        // The sink captures this, so it is removed first; events sent during termination are not
        // recorded.
        QFAnalytics::Instance()->SetEventSink(nullptr);
        if (bundle != nullptr)
            bundle->m_pFileIO = m_savedFileIO;
        // Runs while the members still exist, because the game holds plain pointers to file access
        // objects owned here.
        game.OnTerminate();
    }
    CShopGame(const CShopGame &) = delete;
    CShopGame &operator=(const CShopGame &) = delete;

    CPlayerProfileV1 &Profile() { return *bundle->m_pProfile; }
    STowerInfo *Info(std::uint64_t type) { return bundle->m_pTowerFactory->GetInfoForType(type); }
    std::size_t Count(const std::string &name) const
    {
        std::size_t count = 0;
        for (const SLogged &event : events)
            count += event.name == name;
        return count;
    }
    // Searches from the newest event back. The pointer leads into events, so it may dangle once
    // another event is logged.
    const SLogged *Last(const std::string &name) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }

    std::vector<SLogged> events;
    CZorbsXR9Game game;
    CTempFolderFileIO files;
    bool loaded = false;
    CGameSystemPointers *bundle = nullptr;
    CStoreInterface *store = nullptr;

private:
    std::unique_ptr<CDesktopFileIO> m_assets;
    CBaseFileIO *m_savedFileIO = nullptr;
};
} // namespace TowerShopTestGame
