#pragma once

#include "data/AppRegistry.h"
#include "data/EmpresaDisponiveisIntf.h"
#include "data/RESTApiVerbsIntf.h"
#include "data/UsuarioAtualIntf.h"

#include <QStringList>

#include <memory>

// The user, the companies and the web API a sale module asks the registry for, while a test runs:
// one clerk, every company available to her, and the web API's requests recorded.
class TServicosVendaTeste
{
public:
    TServicosVendaTeste()
    {
        TAppRegistry& r = TAppRegistry::Instance();
        FUsuario = r.TryGet<IUsuarioAtual>();
        FEmpresas = r.TryGet<IEmpresaDisponiveis>();
        FWeb = r.TryGet<IRESTApiVerbs>();
        r.Add<IUsuarioAtual>(std::make_shared<TUsuario>(), true);
        r.Add<IEmpresaDisponiveis>(std::make_shared<TEmpresas>(), true);
        r.Add<IRESTApiVerbs>(web, true);
    }
    // What was registered before comes back: a program that keeps its services (the screenshots)
    // goes on with them.
    ~TServicosVendaTeste()
    {
        devolver(FUsuario);
        devolver(FEmpresas);
        devolver(FWeb);
    }
    TServicosVendaTeste(const TServicosVendaTeste&) = delete;
    TServicosVendaTeste& operator=(const TServicosVendaTeste&) = delete;

    // "POST <resource> <document>" and "DELETE <resource>", in order.
    class TWebGravada : public IRESTApiVerbs
    {
    public:
        void Post(const QString& r, const nlohmann::ordered_json& j) override
        {
            pedidos << QStringLiteral("POST ") + r + u' ' + QString::fromStdString(j.dump());
        }
        void PostAsync(const QString& r, const nlohmann::ordered_json& j) override { Post(r, j); }
        void Delete(const QString& r) override { pedidos << QStringLiteral("DELETE ") + r; }
        void DeleteAsync(const QString& r) override { Delete(r); }
        QStringList pedidos;
    };
    std::shared_ptr<TWebGravada> web = std::make_shared<TWebGravada>();

private:
    template<class I>
    static void devolver(const std::shared_ptr<I>& Anterior)
    {
        if (Anterior)
            TAppRegistry::Instance().Add<I>(Anterior, true);
        else
            TAppRegistry::Instance().Remove<I>();
    }
    std::shared_ptr<IUsuarioAtual> FUsuario;
    std::shared_ptr<IEmpresaDisponiveis> FEmpresas;
    std::shared_ptr<IRESTApiVerbs> FWeb;

    class TUsuario : public IUsuarioAtual
    {
    public:
        TDadosUsuario Dados() override
        {
            return {QStringLiteral("5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c99"), QStringLiteral("Clara Balcão"),
                    QStringLiteral("clara@exemplo.com")};
        }
    };
    class TEmpresas : public IEmpresaDisponiveis
    {
    public:
        bool Disponivel(const QString&) override { return true; }
    };
};
