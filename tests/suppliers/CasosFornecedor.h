#pragma once

#include "IntegracaoTeste.h"
#include "imports/DmBaseIntegracao.h"
#include "platform/Exception.h"
#include "support/PastasTeste.h"

#include <QDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// What the fixture-folder runners of the supplier imports share: the case folders, their test
// names, the supplies the user picks in the product form, the module on the sale's connection,
// the error of a step and a supplier's configuration.

// The folders below data/<Pasta>, by name.
inline std::vector<std::string> CasosDadoTeste(const QString& Pasta)
{
    std::vector<std::string> r;
    for (const QString& c : QDir(PastaDadosTeste() + u'/' + Pasta).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        r.push_back(c.toStdString());
    return r;
}

// A case folder's name as a test name: "-" is no identifier character.
inline std::string NomeCasoDadoTeste(const testing::TestParamInfo<std::string>& i)
{
    std::string n = i.param;
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
}

// The demo operator's plain supply of that product, made once.
inline QString FornecimentoOperadoraTeste(const char* Produto)
{
    const QByteArray produto(Produto);
    return valorDemo("WITH novo AS (INSERT INTO fornecimento (produto_id, fornecedor_id) VALUES ('" + produto +
                     "', md5('fornecedor-operadora-mar-aberto')::uuid::text) ON CONFLICT DO NOTHING RETURNING fornecimento_id) "
                     "SELECT fornecimento_id FROM novo UNION ALL SELECT fornecimento_id FROM fornecimento WHERE produto_id = '" +
                     produto + "' AND fornecedor_id = md5('fornecedor-operadora-mar-aberto')::uuid::text "
                     "AND descricao IS NULL LIMIT 1");
}

// The module's datasets, and those of the modules it owns, on the sale fixture's connection.
inline void ConectarModuloTeste(TCustomDM& Modulo, TVendaTeste& t)
{
    for (TQueryDataSet* ds : Modulo.QueryDataSets())
        ds->setClientConnection(t.conexao.semPosse());
    for (TCustomDM* filho : Modulo.findChildren<TCustomDM*>())
        for (TQueryDataSet* ds : filho->QueryDataSets())
            ds->setClientConnection(t.conexao.semPosse());
}

// A new import module of class T, it and its child modules on the sale's connection, for that sale.
template <class T>
std::unique_ptr<T> ModuloImportacaoTeste(TVendaTeste& t)
{
    std::unique_ptr<T> dm(TCustomDM::Criar<T>());
    ConectarModuloTeste(*dm, t);
    dm->Venda = &t.v();
    return dm;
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

// The message of what f raised; empty when it ran through.
inline QString MensagemDeErroTeste(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

// A new active configuration of that supplier on the server, of that supplier person when given;
// its id.
inline QString ConfiguracaoFornecedorTeste(const QString& FornecedorID, const QString& Nome, const QString& DadosAdicionais,
                                           const QString& PessoaID = QString())
{
    std::unique_ptr<TDmIntegracaoDataClient> cfg(TCustomDM::Criar<TDmIntegracaoDataClient>());
    cfg->cds->OpenEmpty();
    cfg->cds->Append();
    cfg->INTEGRACAO_FORNECEDOR_ID->setAsString(FornecedorID);
    cfg->DESCRICAO->setAsString(Nome);
    cfg->ATIVA->setAsString(u"1"_s);
    cfg->DADOS_ADICIONAIS->setAsString(DadosAdicionais);
    if (!PessoaID.isEmpty())
        cfg->PESSOA_ID->setAsString(PessoaID);
    cfg->cds->Post();
    const QString id = cfg->INTEGRACAO_ID->AsString();
    EXPECT_EQ(cfg->cds->ApplyUpdates(0), 0) << cfg->cds->ReconcileMessage().toStdString();
    return id;
}
