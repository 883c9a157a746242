#pragma once

#include <string>

// The pictures and pages the servers serve beside the settings: the welcome and clan-migration events'
// pictures (drawn here as PNG files, at the game's two resolutions) and the clan terms and privacy pages.
namespace EventPictures
{
// Where the files lie in the application documents (the game builds the pages' paths itself).
inline constexpr const char *kFolder = "/appdocs/4/appdocs/events/";
inline constexpr const char *kTermsPath = "/appdocs/4/appdocs/terms.html";
inline constexpr const char *kPrivacyPath = "/appdocs/4/appdocs/priv.html";
// File templates the events carry ("{{RES}}" becomes "low" or "high" on the device).
inline constexpr const char *kWelcomeTemplate = "welcome_{{RES}}.png";
inline constexpr const char *kClanMigrationTemplate = "clanmigration_{{RES}}.png";
// A picture's size at the low resolution, in pixels; the high one is twice as wide and high.
inline constexpr int kLowWidth = 200;
inline constexpr int kLowHeight = 64;

// The PNG of a banner (a vertical blend between two colours in a darker frame); scale 1 is the low resolution.
std::string Banner(unsigned topRGB, unsigned bottomRGB, int scale);
// The welcome's picture and the migration notice's, at scale 1 (low) or 2 (high).
std::string WelcomePicture(int scale);
std::string ClanMigrationPicture(int scale);
std::string TermsPage();
std::string PrivacyPage();
} // namespace EventPictures
