#pragma once

// Stand-in: lists no rule sets yet.
class CRuleSetDataList
{
public:
    virtual ~CRuleSetDataList();
};
