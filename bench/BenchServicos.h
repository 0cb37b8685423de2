#pragma once

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/RESTApiVerbsIntf.h"
#include "shell/ClientConnectionRest.h"
#include "shell/UsuarioAtual.h"

#include <QObject>
#include <memory>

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

// The program's services for a benchmark that saves through the data modules: its connection,
// every right, and the web API's copy dropped.
inline void registrarServicosBench(QObject* Conexao)
{
    TAppRegistry& registro = TAppRegistry::Instance();
    registro.AddComponent<IClientConnection>(Conexao, true);
    registro.Add<IAutorizacao>(std::make_shared<TAutorizacaoBenchLivre>(), true);
    registro.Add<IRESTApiVerbs>(std::make_shared<TWebApiMuda>(), true);
}

// Every right and the user the connection logged in as, for the modules that stamp or read it.
inline void registrarUsuarioBench(TClientConnectionRest& Conexao)
{
    TAppRegistry& registro = TAppRegistry::Instance();
    registro.Add<IAutorizacao>(std::make_shared<TAutorizacaoBenchLivre>(), true);
    registro.Add<IUsuarioAtual>(
        std::make_shared<TUsuarioAtual>(Conexao.UsuarioID(), TUsuarioAtual::FonteConexao(Conexao)), true);
}

// The program's services and the logged-in user.
inline void registrarServicosBench(TClientConnectionRest& Conexao)
{
    registrarServicosBench(static_cast<QObject*>(&Conexao));
    registrarUsuarioBench(Conexao);
}
