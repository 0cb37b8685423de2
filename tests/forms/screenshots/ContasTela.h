#pragma once

#include "ConexaoTelaDireitos.h"
#include "EmpresasTela.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

#include <initializer_list>
#include <memory>
#include <utility>

void prepararTelasMarketing();

// The finance lists' pictures: the head office, the companies and a connection that answers the
// rights, once a run.
inline void prepararTelasFinanceiroTela()
{
    static bool pronto = false;
    if (pronto)
        return;
    pronto = true;
    prepararTelasMarketing();
    GetParamManager().SetCompanyID(EmpresaTelaCentral);
    TAppRegistry::Instance().Add<IClientConnection>(std::make_shared<TConexaoTelaDireitos>(), true);
    registrarEmpresasTela();
}

// Accounts (id, name) for the account pickers, owned by dono.
inline TQueryDataSet* contasTela(QObject* dono, std::initializer_list<std::pair<const char16_t*, const char16_t*>> contas)
{
    auto* ds = new TQueryDataSet(dono);
    TField* id = ds->CreateField(QStringLiteral("CONTA_ID"), TFieldType::ftString, 36);
    TField* descricao = ds->CreateField(QStringLiteral("DESCRICAO"), TFieldType::ftString, 50);
    ds->setPKField(id);
    ds->CamposLookup() = {descricao};
    ds->OpenEmpty();
    for (const auto& [chave, nome] : contas) {
        ds->Append();
        id->setAsString(QString::fromUtf16(chave));
        descricao->setAsString(QString::fromUtf16(nome));
        ds->Post();
    }
    return ds;
}
