// Proposals for 5,000 sold products over 500 rules and 2,000 takers, by the generator on the
// invoice module (takers and earlier invoices fetched from the tests' local server), against a
// hand-written loop that computes the same values and appends the same rows to plain datasets,
// in the same run.
#include "BenchLocalServer.h"
#include "BenchRatios.h"
#include "NotasFiscaisServerTest.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "invoices/GeradorNotasFiscais.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "platform/Field.h"

#include <QGuiApplication>
#include <QHash>
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kProdutos = 5000;
constexpr int kRegras = 500;
constexpr int kTomadores = 2000;
constexpr double kRazaoMaxima = 3.0;

class TAmbiente : public TNotasFiscaisServerTest
{
public:
    void TestBody() override {}
    void Iniciar()
    {
        SetUp();
        registrarVendas();
        Terminar(false);
        executarDemo("INSERT INTO pessoa (pessoa_id, nome, razao_social, tipo) SELECT md5('bench-gnf-' || i)::uuid::text, "
                     "'Tomador ' || i, 'Tomador ' || i, 'F' FROM generate_series(1, " +
                     QByteArray::number(kTomadores) + ") AS i ON CONFLICT DO NOTHING");
        executarDemo("INSERT INTO regra_nota_fiscal (regra_nota_fiscal_id, descricao, produto_id, pagante_id, "
                     "existe_representante, regra_fornecedor, regra_pagante) SELECT md5('bench-gnf-regra-' || i)::uuid::text, "
                     "'Bench ' || i, md5('vpp-demo-produto-CV')::uuid::text, md5('bench-gnf-' || i)::uuid::text, false, "
                     "'ValorComissao', 'TaxaCCDU;TaxaDU' FROM generate_series(1, " +
                     QByteArray::number(kRegras) + ") AS i");
        recarregarRegras();
        produto = valorDemo("SELECT md5('vpp-demo-produto-CV')::uuid::text");
        empresa = GetParamManager().CompanyID().toString();
        for (int i = 1; i <= kTomadores; ++i)
            pessoas << valorDemo("SELECT md5('bench-gnf-" + QByteArray::number(i) + "')::uuid::text");
    }
    void Terminar(bool fim = true)
    {
        executarDemo("DELETE FROM regra_nota_fiscal WHERE descricao LIKE 'Bench %'");
        if (fim) {
            recarregarRegras();
            TearDown();
        }
    }

    // The sold products, in memory, each paying with one of the rules' payers.
    std::unique_ptr<TDmVendasPorProduto> produtos(QStringList& ids) const
    {
        auto dm = std::unique_ptr<TDmVendasPorProduto>(TCustomDM::Criar<TDmVendasPorProduto>());
        TQueryDataSet& ds = *dm->cdsVendasProdutos;
        ds.OpenEmpty();
        for (int i = 0; i < kProdutos; ++i) {
            ds.Append();
            const QString id = u"bench-gnf-vp-%1"_s.arg(i);
            ids << id;
            dm->VENDAS_PRODUTOS_ID->setAsString(id);
            dm->EMPRESA_ID->setAsString(empresa);
            dm->PRODUTO_ID->setAsString(produto);
            dm->FORNECEDOR_ID->setAsString(pessoas[i % kTomadores]);
            dm->PAGANTE_ID->setAsString(pessoas[i % kRegras]);
            dm->DATA_VENDA->setAsDate(QDate(2026, 12, 1).addDays(i % 19));
            dm->DATA_INICIO->setAsDate(QDate(2027, 1, 10));
            ds.FieldByName(u"VENDA_NUMERO"_s).setAsInteger(100000 + i);
            ds.FieldByName(u"PRODUTO"_s).setAsString(u"Curso e Intercâmbio"_s);
            ds.FieldByName(u"VALOR_COMISSAO"_s).setAsCurrency(*Currency::parse(QString::number(10 + i % 7)));
            dm->TAXA_DU->setAsCurrency(*Currency::parse(u"20"_s));
            dm->TAXA_CC_DU->setAsCurrency(*Currency::parse(u"2"_s));
            dm->VALOR_TOTAL->setAsCurrency(*Currency::parse(u"500"_s));
            ds.Post();
        }
        return dm;
    }

    QString produto, empresa;
    QStringList pessoas;
};

TAmbiente* g_ambiente = nullptr;
TAmostras g_gerador, g_manual;
int g_notas = 0;

void BM_Gerador(benchmark::State& state)
{
    QStringList ids;
    auto vp = g_ambiente->produtos(ids);
    for (auto _ : state) {
        std::unique_ptr<TDmNotaFiscal> nf(TCustomDM::Criar<TDmNotaFiscal>());
        const auto t0 = std::chrono::steady_clock::now();
        {
            TGeradorNotasFiscais g(*vp, *nf);
            g.Gerar(ids);
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        g_notas = nf->cdsNotaFiscal->RecordCount();
        guardarAmostra(g_gerador, s);
        state.SetIterationTime(s);
    }
    state.counters["notas"] = g_notas;
}
BENCHMARK(BM_Gerador)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same invoices and items appended by hand: each payer's rule, the two sums, the rows.
void BM_Manual(benchmark::State& state)
{
    QStringList ids;
    auto vp = g_ambiente->produtos(ids);
    TQueryDataSet& ds = *vp->cdsVendasProdutos;
    TField* comissao = &ds.FieldByName(u"VALOR_COMISSAO"_s);
    for (auto _ : state) {
        TQueryDataSet notas, itens;
        TField* nId = notas.CreateField(u"NOTA_FISCAL_ID"_s, TFieldType::ftString, 36);
        TField* nProduto = notas.CreateField(u"VENDAS_PRODUTOS_ID"_s, TFieldType::ftString, 36);
        TField* nPessoa = notas.CreateField(u"PESSOA_ID"_s, TFieldType::ftString, 36);
        TField* nTipo = notas.CreateField(u"TIPO_TOMADOR"_s, TFieldType::ftString, 1);
        TField* nFormula = notas.CreateField(u"REGRA_FORMULA"_s, TFieldType::ftString, 200);
        TField* nValor = notas.CreateField(u"VALOR_TOTAL"_s, TFieldType::ftCurrency);
        TField* iNota = itens.CreateField(u"NOTA_FISCAL_ID"_s, TFieldType::ftString, 36);
        TField* iValor = itens.CreateField(u"VALOR_TOTAL"_s, TFieldType::ftCurrency);
        const auto t0 = std::chrono::steady_clock::now();
        notas.OpenEmpty();
        itens.OpenEmpty();
        QHash<QString, int> regras;
        for (int i = 0; i < kRegras; ++i)
            regras.insert(g_ambiente->pessoas[i], i);
        int n = 0;
        const auto nota = [&](const QString& pessoa, const char* tipo, Currency valor) {
            const QString id = QString::number(++n);
            notas.Append();
            nId->setAsString(id);
            nProduto->setAsString(vp->VENDAS_PRODUTOS_ID->AsString());
            nPessoa->setAsString(pessoa);
            nTipo->setAsString(QString::fromLatin1(tipo));
            nFormula->setAsString(u"Cálculo: regra"_s);
            nValor->setAsCurrency(valor);
            notas.Post();
            itens.Append();
            iNota->setAsString(id);
            iValor->setAsCurrency(valor);
            itens.Post();
        };
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (!regras.contains(vp->PAGANTE_ID->AsString()))
                continue;
            nota(vp->FORNECEDOR_ID->AsString(), "F", comissao->AsCurrency());
            nota(vp->PAGANTE_ID->AsString(), "P", vp->TAXA_DU->AsCurrency() - vp->TAXA_CC_DU->AsCurrency());
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_manual, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_Manual)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return rodarComAmbiente<TAmbiente, QGuiApplication>(argc, argv, g_ambiente, [] {
        return relatarRazao(u"Propostas de %1 produtos (%2 notas)"_s.arg(kProdutos).arg(g_notas), "gerador", g_gerador,
                            "laço manual", g_manual, kRazaoMaxima, 0);
    });
}
