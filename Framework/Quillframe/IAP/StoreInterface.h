#pragma once

class CApp;

// Stand-in: talks to no store yet.
class CStoreInterface
{
public:
    explicit CStoreInterface(CApp *app) : m_app(app) {}
    virtual ~CStoreInterface() = default;

private:
    CApp *m_app;
};
