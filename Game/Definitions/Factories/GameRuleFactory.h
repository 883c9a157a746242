#pragma once

#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/ModeFactory.h"

// Lays the "Rules" sections of a mode stack over each other and makes the match's rules from the top layer.
class CGameRuleFactory : public CModeFactory<SGameRulesInfo, CGameRules>
{
public:
    CGameRuleFactory() = default;

    // One layer over the base record. A bad value ends the layer: what was read before it stays, the rest
    // keeps the earlier layers' values. A file without "Rules" gives an unchanged copy of the base record.
    SGameRulesInfo *Create(const json_spirit::mObject &definition) override;
    // A new rules object the caller owns; null for a null record.
    CGameRules *Instantiate(SGameRulesInfo *info) override;

private:
    void ReadStructuredKeys(const json_spirit::mObject &rules, SGameRulesInfo &info);
};
