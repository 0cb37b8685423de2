#pragma once

#include "VendaServidorTeste.h"

#include "data/CustomDataModule.h"
#include "imports/DmBaseIntegracao.h"
#include "data/QueryDataSet.h"
#include "platform/Exception.h"
#include "sales/BaseVendaDataClient.h"
#include "support/PastasTeste.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the supplier import tests share: the import module on the test sale's counting
// connection, the case folders of a fixture folder and the message of a call that fails.

// A new import module of class T, it and its child modules on the sale's connection, for that sale.
template <class T>
std::unique_ptr<T> ModuloImportacaoTeste(TVendaTeste& t)
{
    std::unique_ptr<T> dm(TCustomDM::Criar<T>());
    for (TQueryDataSet* ds : dm->QueryDataSets())
        ds->setClientConnection(t.conexao.semPosse());
    for (TCustomDM* filho : dm->template findChildren<TCustomDM*>())
        for (TQueryDataSet* ds : filho->QueryDataSets())
            ds->setClientConnection(t.conexao.semPosse());
    dm->Venda = &t.v();
    return dm;
}

// The folders below data/<Pasta>, by name.
inline std::vector<std::string> CasosDadoTeste(const QString& Pasta)
{
    std::vector<std::string> r;
    for (const QString& c : QDir(PastaDadosTeste() + u'/' + Pasta).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        r.push_back(c.toStdString());
    return r;
}

// A case folder's name as a test's name.
inline std::string NomeCasoTeste(const testing::TestParamInfo<std::string>& Info)
{
    std::string n = Info.param;
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
}

// The message of what f raises; empty when it raises nothing.
inline QString MensagemTeste(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

// The user's answers of a plain import: the payer given while the sale has none, the passengers
// as linked and every question confirmed.
inline void RespostasImportacaoTeste(TDmBaseIntegracao& Dm, const QString& Pagante, const QString& Nome)
{
    TDmBaseIntegracao* m = &Dm;
    m->OnVincularPagante = [m, Pagante, Nome] {
        if (m->Venda->PAGANTE_ID->IsNull())
            m->VincularPagante(Pagante, Nome);
        return true;
    };
    m->OnVincularPassageiros = [] { return true; };
    m->OnPergunta = [](const QString&) { return true; };
}

// The supply of that product by the demo tour operator, made once.
inline QString FornecimentoOperadoraTeste(const char* Produto)
{
    const QByteArray produto(Produto);
    return valorDemo("WITH novo AS (INSERT INTO fornecimento (produto_id, fornecedor_id) VALUES ('" + produto +
                     "', md5('fornecedor-operadora-mar-aberto')::uuid::text) ON CONFLICT DO NOTHING RETURNING fornecimento_id) "
                     "SELECT fornecimento_id FROM novo UNION ALL SELECT fornecimento_id FROM fornecimento WHERE produto_id = '" +
                     produto + "' AND fornecedor_id = md5('fornecedor-operadora-mar-aberto')::uuid::text "
                     "AND descricao IS NULL LIMIT 1");
}
