#pragma once

#include "LookupsPorTeste.h"
#include "ServicosVendaTeste.h"

#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "forms/DecimalFixo.h"
#include "platform/Field.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/VendaHelper.h"
#include "support/AutorizacaoFalsa.h"

#include <QDate>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

// An amount as typed in Brazil ("1234,5"); anything else stops the test.
inline Currency vmMoeda(const char* v)
{
    const auto c = Currency::parse(QString::fromLatin1(v), u',');
    if (!c)
        throw std::invalid_argument(v);
    return *c;
}

// A passenger's sale value and its origin-currency twin.
inline constexpr std::pair<const char*, const char*> vmParesPassageiro[] = {
    {"VALOR", "VALOR_MOEDA_ORIGEM"},         {"FEE_AGENCIA", "FEE_AGENCIA_MOEDA_ORIGEM"},
    {"TAXA1", "TAXA1_MOEDA_ORIGEM"},         {"TAXA2", "TAXA2_MOEDA_ORIGEM"},
    {"TAXA_DU", "TAXA_DU_MOEDA_ORIGEM"},     {"DESCONTO_TAXA_DU", "DESCONTO_TAXA_DU_MOEDA_ORIGEM"},
    {"TAXA_RAV", "TAXA_RAV_MOEDA_ORIGEM"},   {"DESCONTO_TAXA_RAV", "DESCONTO_TAXA_RAV_MOEDA_ORIGEM"},
};
// A line field summed from its passengers' field.
inline constexpr std::pair<const char*, const char*> vmSomasPassageiros[] = {
    {"TOTAL_PRODUTOS_MOEDA_ORIGEM", "VALOR_MOEDA_ORIGEM"}, {"FEE_AGENCIA_MOEDA_ORIGEM", "FEE_AGENCIA_MOEDA_ORIGEM"},
    {"TOTAL_TAXAS_MOEDA_ORIGEM", "TOTAL_TAXAS_MOEDA_ORIGEM"}, {"TAXA_DU_MOEDA_ORIGEM", "TAXA_DU_MOEDA_ORIGEM"},
    {"DESCONTO_TAXA_DU_MOEDA_ORIGEM", "DESCONTO_TAXA_DU_MOEDA_ORIGEM"}, {"TAXA_RAV_MOEDA_ORIGEM", "TAXA_RAV_MOEDA_ORIGEM"},
    {"DESCONTO_TAXA_RAV_MOEDA_ORIGEM", "DESCONTO_TAXA_RAV_MOEDA_ORIGEM"}, {"TOTAL_PRODUTOS", "VALOR"},
    {"FEE_AGENCIA", "FEE_AGENCIA"}, {"TOTAL_TAXAS", "TOTAL_TAXAS"}, {"TAXA_DU", "TAXA_DU"},
    {"DESCONTO_TAXA_DU", "DESCONTO_TAXA_DU"}, {"TAXA_RAV", "TAXA_RAV"}, {"DESCONTO_TAXA_RAV", "DESCONTO_TAXA_RAV"},
};

inline const char* const PaganteComRegra = "a0000000-0000-4000-8000-000000000001";
inline const char* const Fornecimento = "f0000000-0000-4000-8000-000000000001";

// A sale in memory, without server: one header and lines appended by the tests.
struct TVendaMemoria
{
    // Every right unless others are given; a test's own module class when given.
    explicit TVendaMemoria(std::shared_ptr<IAutorizacao> direitos = nullptr,
                           const std::function<TDmBaseVendaClient*()>& criar = {})
    {
        venda.reset(criar ? criar() : TCustomDM::Criar<TDmBaseVendaClient>());
        const std::shared_ptr<IAutorizacao> livre = direitos ? direitos : std::make_shared<TAutorizacaoLivre>();
        venda->setAutorizacao(livre);
        for (TQueryDataSet* ds : venda->QueryDataSets())
            ds->setAutorizacao(livre);
        for (TCustomDM* dm : venda->findChildren<TCustomDM*>()) {
            dm->setAutorizacao(livre);
            for (TQueryDataSet* ds : dm->QueryDataSets())
                ds->setAutorizacao(livre);
        }
        venda->NovaVenda();
        // No server settings in memory: supplier invoices are not automatic.
        venda->ItensFornecedor()->FaturaFornecedorAutomatica = [] { return false; };
        // The person lookups are the server's; these passengers have none.
        passageiro().OnPessoaPassageiroAlterada = nullptr;
        TQueryDataSet& v = *venda->cdsVendas;
        v.Append();
        venda->VENDEDOR_ID->setAsString(u"b0000000-0000-4000-8000-000000000001"_s);
        venda->PAGANTE_ID->setAsString(QString::fromLatin1(PaganteComRegra));
        venda->EMPRESA_ID->setAsString(u"c0000000-0000-4000-8000-000000000001"_s);
        v.Post();
    }

    TDmBaseVendaClient& v() { return *venda; }
    TDmPassageiroVenda& passageiro() { return *venda->Produto()->FPassageiro; }
    TField& p(const char* nome) { return venda->cdsVendasProdutos->FieldByName(QString::fromLatin1(nome)); }
    TField& cab(const char* nome) { return venda->cdsVendas->FieldByName(QString::fromLatin1(nome)); }
    TField& pas(const char* nome) { return passageiro().cds->FieldByName(QString::fromLatin1(nome)); }
    Currency c(const char* nome) { return p(nome).AsCurrency(); }
    TDecimalFixo d(const char* nome) { return TVendaHelper::Decimal(p(nome)); }

    // A new line in edit, of that product and type, with a supply.
    void novaLinha(const char* tipo = "OU", const char* produto = ProdutoConsts::Outros)
    {
        venda->cdsVendasProdutos->Append();
        p("PRODUTO_ID").setAsString(QString::fromLatin1(produto));
        p("TIPO").setAsString(QString::fromLatin1(tipo));
        p("FORNECIMENTO_ID").setAsString(QString::fromLatin1(Fornecimento));
        p("DATA_INICIO").setAsDate(QDate(2027, 3, 10));
    }
    void definir(const char* nome, const char* valor) { p(nome).setAsString(QString::fromLatin1(valor)); }
    // The sale in that state, as if saved before and after.
    void situacao(const char* situacao, const char* recibo = "0")
    {
        TQueryDataSet& vendas = *venda->cdsVendas;
        vendas.MergeChangeLog();
        vendas.Edit();
        venda->setFechando(true);
        cab("SITUACAO").setAsString(QString::fromLatin1(situacao));
        cab("RECIBO_IMPRESSO").setAsString(QString::fromLatin1(recibo));
        vendas.Post();
        venda->setFechando(false);
        vendas.MergeChangeLog();
        if (venda->cdsVendasProdutos->Active())
            venda->cdsVendasProdutos->MergeChangeLog();
    }
    // A posted air line whose values come from its passengers.
    void linhaComPassageiros()
    {
        novaLinha("PA");
        definir("PASSAGEIROS", "1");
        venda->cdsVendasProdutos->Post();
    }

    TServicosVendaTeste servicos;
    std::unique_ptr<TDmBaseVendaClient> venda;
};

