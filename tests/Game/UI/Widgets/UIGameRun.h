/*
 * Brings up a whole game object inside a test, with its web endpoints pointed at a loopback
 * server, and takes it down again. The constructor installs the settings first, then creates the
 * file access and the game, and runs one frame if the content loads. Tests can then feed in
 * settings and step frames until a condition holds. The endpoint settings and legacy features are
 * set through static calls rather than held here, so the destructor sets them again on the way
 * out.
 */
#pragma once

#include "BaseApplication/LegacyFeatures.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/GameTime.h"
#include "servers/WebAPI/LoopbackPresence.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace UIGameRunSupport
{
// Made-up values of the right forms, for tests only.
const std::string kUIGameSecret = "0AA6FFD20BF3C79B";
constexpr int kUIGameEnvironment = 3;

// The game launched against a loopback web API that answers the online checks.
class CUIGameRun
{
public:
    CUIGameRun()
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        api = std::make_unique<CLoopbackWebAPI>(kUIGameSecret);
        presence = std::make_unique<CLoopbackPresence>(*api);
        SQXWebAPISettings settings;
        settings.baseURL[kUIGameEnvironment] = api->GetBaseURL();
        settings.storageURL[kUIGameEnvironment] = api->GetBaseURL() + "/docs";
        settings.timeURL = api->GetBaseURL() + QXEndpoints::kPathUtilityTime;
        settings.appSecret = kUIGameSecret;
        settings.extraCAFile = api->GetCAFile();
        QXEndpoints::SetSettings(settings);
        LegacyFeatures::Unlock();
        m_fileIO = std::make_unique<CDesktopFileIO>("zguigametest", std::string(QF_SOURCE_DIR) + "/Assets");
        game = std::make_unique<CZorbsXR9Game>();
        game->m_pFileIO = m_fileIO.get();
        game->PreInit();
        loaded = game->LoadContent();
        // The session starts with this game's files, before the game goes.
        if (loaded)
            RunUntil([] { return true; });
    }
    ~CUIGameRun()
    {
        game->OnTerminate();
        // The game was given a raw pointer to m_fileIO, so it has to go first. Left to the
        // members' own order, m_fileIO, declared last, would be destroyed before it.
        game.reset();
        m_fileIO.reset();
        LegacyFeatures::Unlock();
        QXEndpoints::SetSettings(SQXWebAPISettings());
    }

    void SetFriendSettings(const std::string &privateMatches)
    {
        json_spirit::mValue value;
        // privateMatches is pasted in as raw JSON: true gives
        // {"settings":{"private_matches":true}}. A failed ASSERT_TRUE leaves only this function,
        // so the calling test carries on without the new settings.
        ASSERT_TRUE(json_spirit::read(R"({"settings":{"private_matches":)" + privateMatches + "}}", value));
        QXSKUSettings::Instance().SetDocument(value.get_obj());
        game->ProcessSKUSettings(false);
    }
    // Frames of no time until done answers true; false after the deadline.
    bool RunUntil(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            g_GameTime.elapsed = 0.0f;
            game->Update();
            // Asked after Update, so at least one frame runs even if the condition already holds;
            // the constructor relies on this for its single frame.
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::unique_ptr<CLoopbackWebAPI> api;
    std::unique_ptr<CLoopbackPresence> presence;
    std::unique_ptr<CZorbsXR9Game> game;
    bool loaded = false;

private:
    std::unique_ptr<CDesktopFileIO> m_fileIO;
};

} // namespace UIGameRunSupport
