#pragma once

#include "data/RESTApiVerbsIntf.h"
#include "data/AutorizacaoIntf.h"

// What the benchmarks register in the program's place: every right granted, and the web API's
// copy of the entries dropped (it is not part of any comparison).
class TAutorizacaoBenchLivre : public IAutorizacao
{
public:
    bool HasPermission(const QString&, const QString&) override { return true; }
    void CheckPermission(const QString&, const QString&) override {}
};

class TWebApiMuda : public IRESTApiVerbs
{
public:
    void Post(const QString&, const nlohmann::ordered_json&) override {}
    void PostAsync(const QString&, const nlohmann::ordered_json&) override {}
    void Delete(const QString&) override {}
    void DeleteAsync(const QString&) override {}
};
