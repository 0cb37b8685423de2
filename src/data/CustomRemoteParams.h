#pragma once

#include <functional>
#include <memory>

class TParamItem;
class TParamManager;

// The server store of settings, seen from the manager: it makes the items of server-stored
// settings (which override TParamItem's Do* operations) and reloads its rows on request. The
// concrete store over the server's parameter table is plugged in at start-up through
// TParamManager::SetRemoteParamsClass. A store that touches its data outside an item accessor
// (a queued apply, say) takes TParamManager::Monitor first.
class TCustomRemoteParams
{
public:
    explicit TCustomRemoteParams(TParamManager& manager) : m_manager(manager) {}
    virtual ~TCustomRemoteParams() = default;
    TCustomRemoteParams(const TCustomRemoteParams&) = delete;
    TCustomRemoteParams& operator=(const TCustomRemoteParams&) = delete;

    TParamManager& ParamManager() const { return m_manager; }

    virtual void Refresh() {}
    virtual void Open() {}
    // A new item bound to this store, for the store's manager.
    virtual std::unique_ptr<TParamItem> CreateParamItem() = 0;

private:
    TParamManager& m_manager;
};

// Makes the manager's remote store (the old clients' class reference).
using TCustomRemoteParamsClass = std::function<std::unique_ptr<TCustomRemoteParams>(TParamManager&)>;
