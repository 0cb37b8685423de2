// The remittance screen on the local server: the billing account is required and lists only its
// remittable receivables; the run asks, takes a folder from the last one and ends with its
// message, or shows the entries' complaints in the validity column.
#include "BillingWebTest.h"
#include "FormsTestSupport.h"
#include "PesquisaTeste.h"

#include "billing/BaseCobrancaRemessaZinvoBancos.h"
#include "billing/ui/FormRemessaCon.h"
#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "support/AutorizacaoFalsa.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString ContaServicoTelaRemessa = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04"_s;
const QString ContaPJBankTelaRemessa = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02"_s;
// A service wallet of the test's own on the head office's Sicredi account: only its entries list.
const QString ContaTelaRemessa = u"7e5d0c1a-9b8f-4e2d-8c6b-5a4f3e2d1c11"_s;

class FormRemessaConServidor : public TBillingWebTest
{
protected:
    void SetUp() override
    {
        TBillingWebTest::SetUp();
        if (IsSkipped())
            return;
        executarDemo("INSERT INTO conta_cobranca (conta_cobranca_id, conta_id, tipo, ativa, carteira, registrada, convenio, "
                     "especie_documento, layout_remessa, outras_configuracoes) VALUES ('" + ContaTelaRemessa.toUtf8() +
                     "', 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e10', 'zinvo_bancos', true, '1', false, '38201', 'DM', "
                     "'CNAB240', 'posto=03') ON CONFLICT DO NOTHING");
        GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
        dm.reset(TCustomDM::Criar<TDmFinanceiro>());
        form = std::make_unique<TFormRemessaCon>();
        form->SetStoreGrid(false);
        form->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        form->SetDataModule(dm.get());
        form->resize(1200, 600);
        form->show();
        TBaseCobrancaRemessaZinvoBancos::OnTrackEvent = [](const QString&, const QString&, int, const QString&) {};
        caminho = GetParamManager().GetParamValue(u"CaminhoUltimaRemessa"_s).toString();
    }
    void TearDown() override
    {
        TFormRemessaCon::OnEscolherPasta = nullptr;
        TBaseCobrancaRemessaZinvoBancos::OnTrackEvent = nullptr;
        form.reset();
        dm.reset();
        if (!IsSkipped()) {
            GetParamManager().SetParamValue(u"CaminhoUltimaRemessa"_s, caminho);
            executarDemo("DELETE FROM financeiro WHERE descricao = 'Remessa da tela'");
            web().reset();
        }
        TBillingWebTest::TearDown();
    }

    // The descriptions of the listed demo receivables, without their prefix.
    QSet<QString> listadosDemo() const
    {
        QSet<QString> r;
        TDataSetHelper::ForEach(*dm->cdsFinanceiro, [&] {
            if (dm->DESCRICAO->AsString().startsWith(u"Remessa demo - "_s))
                r.insert(dm->DESCRICAO->AsString().mid(15));
        });
        return r;
    }

    static QString receber(int boleto)
    {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        executarDemo("INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, valor_final, "
                     "movimento, pessoa_id, numero, cancelado, tipo, boleto_numero, conta_boleto_id, cobranca_situacao, "
                     "boleto_emitido) VALUES ('" + id.toUtf8() + "', '" + financedemo::EmpresaCentral.toUtf8() +
                     "', 'Remessa da tela', current_date + 9, current_date, 120, 120, 'C', "
                     "md5('remessa-demo-sacado-joao')::uuid::text, 'RT-" + QByteArray::number(boleto) + "', '0', 'normal', " +
                     QByteArray::number(boleto) + ", '" + ContaTelaRemessa.toUtf8() + "', 0, '1'); "
                     "INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES ('" +
                     id.toUtf8() + "', '" + billingdemo::Receita.toUtf8() + "', 'R', 120)");
        return id;
    }

    // The test's own wallet and its receivables in the grid.
    void pesquisarSomenteDaTela()
    {
        form->ComboContaCobranca->setValue(ContaTelaRemessa);
        ASSERT_EQ(form->ComboContaCobranca->Value().toString(), ContaTelaRemessa);
        form->ActionPesquisarExecute();
    }

    std::unique_ptr<TDmFinanceiro> dm;
    std::unique_ptr<TFormRemessaCon> form;
    QString caminho;
};

} // namespace

// The account is required; a fintech account is not offered; the demo receivables of the service
// wallet are listed in the remittable states only, a pending write-off also deleted, settled and
// past due; the check box adds the entries without billing account.
TEST_F(FormRemessaConServidor, ContaECondicoes)
{
    TFormRemessaCon& f = *form;
    EXPECT_EQ(recusaDaPesquisa(f), u"Selecione uma conta cobrança."_s);
    // The wallets offered: the service's, never the fintech's.
    const TLookupComboBoxProperties& lista = f.ComboContaCobranca->Properties();
    ASSERT_TRUE(lista.ListSource);
    QStringList oferecidas;
    TDataSetHelper::ForEach(*lista.ListSource, [&] {
        if (!lista.Listar || lista.Listar())
            oferecidas << lista.ListSource->FieldByName(lista.KeyFieldName).AsString();
    });
    EXPECT_TRUE(oferecidas.contains(ContaServicoTelaRemessa));
    EXPECT_FALSE(oferecidas.contains(ContaPJBankTelaRemessa));
    f.ActionListUpdate();
    EXPECT_FALSE(f.ActionNovo->isVisible());
    EXPECT_FALSE(f.ActionEditar->isVisible());
    EXPECT_FALSE(f.ActionExcluir->isVisible());
    EXPECT_FALSE(f.ActionGerarRemessa->isEnabled());

    f.ComboContaCobranca->setValue(ContaServicoTelaRemessa);
    ASSERT_EQ(f.ComboContaCobranca->Value().toString(), ContaServicoTelaRemessa);
    const QSet<QString> remetiveis{u"sem registro"_s,          u"registro pendente"_s,      u"rejeitado"_s,
                                   u"baixa pendente"_s,        u"alteração pendente"_s,     u"baixa pendente vencida"_s,
                                   u"baixa pendente excluída"_s};
    EXPECT_EQ(recusaDaPesquisa(f), QString());
    EXPECT_EQ(listadosDemo(), remetiveis);
    f.ActionListUpdate();
    EXPECT_TRUE(f.ActionGerarRemessa->isEnabled());
    EXPECT_FALSE(f.GridViewColumnValido->Visible());

    f.CheckSemContaBoleto->setChecked(true);
    EXPECT_EQ(recusaDaPesquisa(f), QString());
    QSet<QString> comSemConta = remetiveis;
    comSemConta.insert(u"sem conta para boleto"_s);
    EXPECT_EQ(listadosDemo(), comSemConta);
}

// A declined question and a cancelled folder browser write nothing and keep the last folder; a
// folder gone is not offered and forgotten. The run shows its result, hides the validity column
// and searches again.
TEST_F(FormRemessaConServidor, PerguntaPastaEResultado)
{
    const QString id = receber(78001);
    receber(78002);
    TFormRemessaCon& f = *form;
    pesquisarSomenteDaTela();
    ASSERT_EQ(f.GridView->DataController()->RecordCount(), 2);

    QTemporaryDir anterior, destino;
    GetParamManager().SetParamValue(u"CaminhoUltimaRemessa"_s, anterior.path());
    QStringList perguntas, inicios;
    int chamadas = 0;
    TFormRemessaCon::OnEscolherPasta = [&](QWidget*, const QString& Inicio) {
        inicios << Inicio;
        return ++chamadas == 1 ? QString() : destino.path();
    };
    {
        const TRespostaAutomaticaDialogo r([&](TDialogoMensagem& d) {
            perguntas << d.LabelTitulo()->text() + d.LabelMensagem()->text();
            return mrCancel;
        });
        f.ActionGerarRemessa->trigger();
    }
    EXPECT_EQ(perguntas, QStringList{u"Será gerada remessa para 2 título(s)."_s});
    EXPECT_TRUE(inicios.isEmpty());
    {
        const TRespostaAutomaticaDialogo r([&](TDialogoMensagem& d) {
            perguntas << d.LabelTitulo()->text() + d.LabelMensagem()->text();
            return mrOk;
        });
        f.ActionGerarRemessa->trigger();
        EXPECT_EQ(inicios, QStringList{anterior.path()});
        EXPECT_EQ(GetParamManager().GetParamValue(u"CaminhoUltimaRemessa"_s).toString(), anterior.path());
        EXPECT_TRUE(QDir(destino.path()).isEmpty());

        const QString sumida = anterior.filePath(u"sumida"_s);
        GetParamManager().SetParamValue(u"CaminhoUltimaRemessa"_s, sumida);
        f.ActionGerarRemessa->trigger();
    }
    EXPECT_EQ(inicios.value(1), QString());
    EXPECT_EQ(GetParamManager().GetParamValue(u"CaminhoUltimaRemessa"_s).toString(), destino.path());
    ASSERT_GE(perguntas.size(), 4);
    EXPECT_TRUE(perguntas.last().startsWith(u"Remessa gerada com sucesso em: %1/"_s.arg(destino.path())))
        << perguntas.last().toStdString();
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(valorDemo("SELECT cobranca_situacao FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'"), u"2"_s);
    EXPECT_FALSE(f.GridViewColumnValido->Visible());
    // Searched again: the titles now wait for the return.
    int daTela = 0;
    TDataSetHelper::ForEach(*dm->cdsFinanceiro, [&] { daTela += dm->DESCRICAO->AsString() == u"Remessa da tela"_s; });
    EXPECT_EQ(daTela, 0);
}

// Complaints of the service about a title show the validity column last, with the complaint as
// the row's hint; nothing is written.
TEST_F(FormRemessaConServidor, ErrosDosTitulosNaColunaValido)
{
    receber(78101);
    TFormRemessaCon& f = *form;
    pesquisarSomenteDaTela();
    ASSERT_EQ(f.GridView->DataController()->RecordCount(), 1);
    QTemporaryDir destino;
    TFormRemessaCon::OnEscolherPasta = [&](QWidget*, const QString&) { return destino.path(); };
    web().failNext(422, 1, u"bancos/remessa"_s,
                   R"({"erros_boletos": [{"numero_boleto": 78101, "mensagens": ["CEP inválido", "Sem número"]}]})");
    TErrosTelaColetados erros;
    {
        const TRespostaAutomaticaDialogo r([](TDialogoMensagem&) { return mrOk; });
        f.ActionGerarRemessa->trigger();
    }
    ASSERT_EQ(erros.erros.size(), 1);
    EXPECT_TRUE(erros.erros[0].startsWith(u"Existem títulos com dados inválidos."_s)) << erros.erros[0].toStdString();
    ASSERT_TRUE(f.GridViewColumnValido->Visible());
    EXPECT_EQ(f.GridView->Columns(f.GridView->ColumnCount() - 1), f.GridViewColumnValido);
    QString dica;
    TGridRowInfo linha;
    linha.Index = 0;
    linha.RecordIndex = 0;
    f.GridViewColumnValido->OnGetCellHint(f.GridViewColumnValido, linha, dica);
    EXPECT_EQ(dica, u"CEP inválido\r\nSem número"_s);
    EXPECT_TRUE(QDir(destino.path()).isEmpty());
}
