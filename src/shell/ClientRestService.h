/*
 * Implements the update service by delegating to a REST caller that it co-owns, so the caller
 * lives at least as long as this object.
 */
#pragma once

#include "shell/ClientServiceIntf.h"

#include <memory>

class TRestServiceCaller;

// IClient over the REST convention ("Client" service).
class TClientRestService : public IClient
{
public:
    explicit TClientRestService(std::shared_ptr<TRestServiceCaller> caller) : m_caller(std::move(caller)) {}
    TServiceCustomAnswer Version() override;
    TVersion CheckUpdate(const QString& Version) override;
    TServiceCustomAnswer Download() override;

private:
    std::shared_ptr<TRestServiceCaller> m_caller;
};
