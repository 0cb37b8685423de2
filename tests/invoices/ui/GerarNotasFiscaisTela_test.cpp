#include "FormsTestSupport.h"
#include "NotasFiscaisServerTest.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/TratamentoExcecao.h"
#include "invoices/DmGeradorNotasFiscais.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/ui/FormGerarNotasFiscaisCon.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/EmpresaDisponiveis.h"
#include "sales/RegistrarSales.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

// The course line of the demo sale 99301 under a rule of its own: the commission to a fixed
// supplier taker and the over to the payer.
class GerarNotasFiscaisTela : public TNotasFiscaisServerTest
{
protected:
    void SetUp() override
    {
        TNotasFiscaisServerTest::SetUp();
        if (IsSkipped())
            return;
        registrarVendas();
        TEmpresasDisponiveis::Instalar();
        descartarCompartilhado<TDmProduto>();
        m_linha = valorDemo("SELECT md5('vpp-demo-linha-CV')::uuid::text");
        limpar();
        executarDemo("UPDATE vendas_produtos SET valor_over = 12 WHERE vendas_produtos_id = '" + m_linha.toUtf8() + "'");
        executarDemo("INSERT INTO regra_nota_fiscal (regra_nota_fiscal_id, descricao, produto_id, existe_representante, "
                     "regra_fornecedor, fornecedor_tomador_id, regra_pagante) VALUES (md5('gnft-regra')::uuid::text, "
                     "'Cursos da tela', md5('vpp-demo-produto-CV')::uuid::text, false, 'ValorComissao', "
                     "md5('fornecedor-aerea-azul-celeste')::uuid::text, 'ValorOver')");
        recarregarRegras();
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const EAbort&) {
            } catch (const Exception& x) {
                m_erros << x.message();
            }
        });
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            SetTratadorExcecaoTela({});
            limpar();
            executarDemo("UPDATE vendas_produtos SET valor_over = 0 WHERE vendas_produtos_id = '" + m_linha.toUtf8() + "'");
            recarregarRegras();
        }
        TNotasFiscaisServerTest::TearDown();
    }

    void limpar() { apagarNotasDaLinha(m_linha, "Cursos da tela"); }

    std::unique_ptr<TFormGerarNotasFiscaisCon> tela()
    {
        auto form = std::make_unique<TFormGerarNotasFiscaisCon>();
        form->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        form->VendasPorProduto()->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        form->PreencherFiltroPadrao();
        form->Periodo->SetDataInicio(QDate::currentDate().addDays(-10));
        form->Periodo->SetDataFim(QDate::currentDate());
        form->ComboProduto->setValue(valorDemo("SELECT md5('vpp-demo-produto-CV')::uuid::text"));
        return form;
    }

    QString contar(const char* tabela) const
    {
        if (QByteArray(tabela) == "log")
            return valorDemo("SELECT count(*) FROM log WHERE descricao LIKE 'Nota Fiscal gerada utilizando a regra: Cursos "
                             "da tela.%' AND log_id IN (SELECT nota_fiscal_id FROM nota_fiscal WHERE vendas_produtos_id = '" +
                             m_linha.toUtf8() + "')");
        return valorDemo("SELECT count(*) FROM nota_fiscal WHERE vendas_produtos_id = '" + m_linha.toUtf8() + "'");
    }

    QString m_linha;
    QStringList m_erros;
};

TEST_F(GerarNotasFiscaisTela, NothingTickedWarnsAndATickedLineSavesItsProposalsInOneGo)
{
    QStringList vistas;
    std::deque<TModalResult> fila;
    TRespostaAutomaticaDialogo respostas([&](TDialogoMensagem& d) {
        vistas << (d.LabelTitulo() ? d.LabelTitulo()->text() : QString()) + u'|' +
                      (d.LabelMensagem() ? d.LabelMensagem()->text() : QString());
        if (fila.empty())
            return mrOk;
        const TModalResult r = fila.front();
        fila.pop_front();
        return r;
    });
    auto f = tela();
    f->ActionPesquisarExecute();
    ASSERT_TRUE(m_erros.isEmpty()) << m_erros.join(u'\n').toStdString();
    TDmGeradorNotasFiscais& g = *f->Gerador();
    TDmNotaFiscal& nf = *g.NotaFiscal();
    ASSERT_TRUE(g.cdsVendasProdutos->LocateRecordByPk(m_linha));
    EXPECT_TRUE(g.GERADOR_NF_VALIDA->AsBoolean()) << g.Erros().value(m_linha).toStdString();
    // The commission 24.00 to the supplier's fixed taker, the over 12.00 to the payer.
    EXPECT_EQ(nf.cdsNotaFiscal->RecordCount(), 2);
    EXPECT_EQ(g.GERADOR_NF_VALOR_SERVICOS->AsCurrency(), *Currency::parse(u"36.00"_s));

    f->GerarNotasFiscais();
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_TRUE(vistas[0].startsWith(u"Não foi possível gerar as Notas Fiscais|Selecione ao menos um produto"_s))
        << vistas[0].toStdString();
    EXPECT_EQ(contar("nota_fiscal"), u"0"_s);

    // A tick on the line reaches both proposals; one unticked again stays behind.
    g.cdsVendasProdutos->Edit();
    g.GERAR->setAsBoolean(true);
    g.cdsVendasProdutos->Post();
    int marcadas = 0;
    TDataSetHelper::ForEachSemFiltro(*nf.cdsNotaFiscal, [&] { marcadas += nf.GERAR->AsBoolean() ? 1 : 0; });
    EXPECT_EQ(marcadas, 2);
    QString pagante;
    TDataSetHelper::ForEachSemFiltro(*nf.cdsNotaFiscal, [&] {
        if (nf.TIPO_TOMADOR->AsString() == u"P"_s) {
            pagante = nf.NOTA_FISCAL_ID->AsString();
            nf.cdsNotaFiscal->Edit();
            nf.GERAR->setAsBoolean(false);
            nf.cdsNotaFiscal->Post();
        }
    });
    vistas.clear();
    fila = {mrNo};
    f->GerarNotasFiscais();
    EXPECT_TRUE(m_erros.isEmpty()) << m_erros.join(u'\n').toStdString();
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_TRUE(vistas[0].contains(u"Nota Fiscal gerada."_s)) << vistas[0].toStdString();
    EXPECT_EQ(f->NotasGeradas().size(), 1);
    EXPECT_EQ(contar("nota_fiscal"), u"1"_s);
    EXPECT_EQ(contar("log"), u"1"_s);
    EXPECT_EQ(valorDemo("SELECT tipo_tomador || ' ' || valor_total::text FROM nota_fiscal WHERE vendas_produtos_id = '" +
                        m_linha.toUtf8() + "'"),
              u"F 24.0000"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM log WHERE log_id = '" + pagante.toUtf8() + "'"), u"0"_s);
}

} // namespace
