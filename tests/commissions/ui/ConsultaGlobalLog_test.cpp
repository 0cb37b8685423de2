/*
 * Runs the global log screen against the demo server: which origins it offers, how its filters
 * become query parameters, and what opening an entry does. The fixture fills the shared module
 * manager with fake registers; the form derives its origins from them, and opening an entry ends
 * in a fake's Editar, which records the ID or throws. The records are static, so SetUp empties
 * them before a test reads them. Transfers take another path: their entry opens the real transfer
 * dialog, which a timer reads and dismisses.
 */
#include "RelatoriosVendasServerTest.h"

#include "commissions/LogGlobalDataClient.h"
#include "commissions/ui/FormConsultaGlobalLog.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/ui/FormTransferencia.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Currency.h"
#include "platform/Params.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// A register that records what it was asked to open; a record it lists as gone is not found.
class TModuloLogFalso : public TEntityModule
{
public:
    TModuloLogFalso(const char* ID, const QString& Legenda, const QString& Tabela)
    {
        SetID(QString::fromLatin1(ID));
        SetMenuCategory(u"&Cadastros"_s);
        SetMenuCaption(Legenda);
        SetRequirePermission(false);
        // The table is what turns a register into a log origin: "VENDAS" is offered under the key
        // "vendas", while the empty name given to "Moedas" yields no origin.
        SetTabela(Tabela);
    }
    bool Editar(const QString& ID) override
    {
        // Checked before the ID is recorded, so Abertos holds just the records that did open.
        if (Excluidos.contains(ID))
            throw ERecordNotFoundError(ID);
        Abertos << ID;
        return true;
    }
    // Static because the module manager owns the fakes once they are registered; the tests can
    // then read and set these without a pointer to any instance. All the fakes share both lists.
    inline static QStringList Abertos, Excluidos;
};

class ConsultaGlobalLog : public TRelatoriosVendasServerTest
{
protected:
    void SetUp() override
    {
        TRelatoriosVendasServerTest::SetUp();
        // A skip inside the base SetUp returns from that function only, so it has to be asked
        // about here before going on.
        if (IsSkipped())
            return;
        // The manager is shared by the whole program, and the first test compares the full list of
        // origins; a register left from elsewhere would add one.
        ModuleManager().Clear();
        ModuleManager().RegisterModule(std::make_unique<TModuloLogFalso>("{11111111-0000-0000-0000-000000000001}",
                                                                         u"&Vendas"_s, u"VENDAS"_s));
        ModuleManager().RegisterModule(std::make_unique<TModuloLogFalso>("{11111111-0000-0000-0000-000000000002}",
                                                                         u"Pessoas"_s, u"PESSOA"_s));
        ModuleManager().RegisterModule(
            std::make_unique<TModuloLogFalso>("{11111111-0000-0000-0000-000000000003}", u"Moedas"_s, QString()));
        // Registered under the transfer's own ID and without a table: the form has to recognise it
        // by that ID and supply "conta_movimento" itself.
        ModuleManager().RegisterModule(std::make_unique<TModuloLogFalso>(TFormTransferencia::ModuleIDTransferencia,
                                                                         u"Transferência entre Contas"_s, QString()));
        TModuloLogFalso::Abertos.clear();
        TModuloLogFalso::Excluidos.clear();
    }
    void TearDown() override
    {
        // The fakes go before the base fixture ends, so a test that follows does not find them
        // registered.
        ModuleManager().Clear();
        TRelatoriosVendasServerTest::TearDown();
    }

    static std::unique_ptr<TFormConsultaGlobalLog> lista()
    {
        auto f = std::make_unique<TFormConsultaGlobalLog>();
        f->SetStoreGrid(false);
        // Grants everything, so what these tests see depends on the filters and not on the rights
        // of the user.
        f->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        f->PreencherFiltroPadrao();
        return f;
    }

    // The refusal opening the current entry gives; empty when it opens.
    static QString mensagemAoAbrir(TFormConsultaGlobalLog& f)
    {
        // Only a validation error becomes text. Another kind of exception passes through and fails
        // the test instead of being taken for a refusal.
        try {
            f.AbrirRegistro(nullptr);
        } catch (const EValidationError& e) {
            return e.message();
        }
        return {};
    }

    // The demo entries found, as a set, so row order does not matter. Entries without the
    // ten-character prefix "Log demo: " are ignored, and the rest lose it: "Log demo: venda 99401
    // incluída" gives "venda 99401 incluída".
    static QSet<QString> descricoes(TFormConsultaGlobalLog& f)
    {
        QSet<QString> r;
        for (const QString& d : valores(*f.Logs()->cds, u"DESCRICAO"_s))
            if (d.startsWith(u"Log demo: "_s))
                r.insert(d.mid(10));
        return r;
    }
};

TEST_F(ConsultaGlobalLog, TheSourcesAreTheModulesWithATableAndTheTransfersSortedByCaption)
{
    auto f = lista();
    QStringList chaves;
    for (const auto& par : f->TabelasPorModulo())
        chaves << par.first;
    // Keys are in lower case and follow the order of registration, with the transfers last; the
    // joined text below is what a search without a chosen origin sends.
    EXPECT_EQ(chaves, (QStringList{u"vendas"_s, u"pessoa"_s, u"conta_movimento"_s}));
    EXPECT_EQ(f->TodasOrigens(), u"vendas;pessoa;conta_movimento"_s);
    QStringList itens;
    // The combo is ordered differently: "[ Todas ]" first, with no key, then by caption without
    // its "&". Pessoas therefore comes before Vendas although it was registered after it.
    for (int i = 0; i < f->ComboOrigem->count(); ++i)
        itens << f->ComboOrigem->itemText(i) + u'=' + f->ComboOrigem->itemData(i).toString();
    EXPECT_EQ(itens, (QStringList{u"[ Todas ]="_s, u"Pessoas=pessoa"_s, u"Transferência entre Contas=conta_movimento"_s,
                                  u"Vendas=vendas"_s}));
    // Asked in upper case on purpose: the lookup has to match the lower-case key.
    EXPECT_EQ(f->ModuloDaTabela(u"CONTA_MOVIMENTO"_s), ModuleManager().FindModule(
                                                           QString::fromLatin1(TFormTransferencia::ModuleIDTransferencia)));
}

TEST_F(ConsultaGlobalLog, NoFilterIsRefusedAndTheActionGoesWithoutAccents)
{
    auto f = lista();
    EXPECT_EQ(avisosDaPesquisa(*f), QStringList{u"Utilize ao menos um filtro para pesquisar."_s});
    // The refusal must come before the query is opened, not after an empty result.
    EXPECT_FALSE(f->Logs()->cds->Active());

    f->ComboEmpresa->setMarcado(0, true); // every company
    // Index chosen in the action combo, the text expected in the ACAO parameter, and the demo
    // entries that action finds. The turns change just the action; the other filters stay as they
    // were.
    struct
    {
        int acao;
        const char* parametro;
        QSet<QString> linhas;
    } casos[] = {
        {2, "Exclusao", {u"venda 99499 excluída"_s}},
        {3, "Insercao", {u"venda 99401 incluída"_s, u"transferência entre contas"_s}},
        {1, "Edicao", {u"E-mail de \"\" para \"ricardo@example.com\""_s}},
    };
    for (const auto& c : casos) {
        f->ComboAcao->setCurrentIndex(c.acao);
        f->ActionPesquisarExecute();
        EXPECT_EQ(f->Logs()->cds->Params().ParamByName(u"ACAO"_s).Value.toString(), QString::fromLatin1(c.parametro));
        // No origin chosen: still only the known sources (the table without a register never shows).
        EXPECT_EQ(f->Logs()->cds->Params().ParamByName(u"ORIGEM"_s).Value.toString(), f->TodasOrigens());
        EXPECT_EQ(descricoes(*f), c.linhas) << c.parametro;
    }
    // One origin.
    f->ComboAcao->setCurrentIndex(0);
    f->ComboOrigem->setCurrentIndex(f->ComboOrigem->findData(u"pessoa"_s));
    f->ActionPesquisarExecute();
    EXPECT_EQ(descricoes(*f), QSet<QString>{u"E-mail de \"\" para \"ricardo@example.com\""_s});
    // Index 0 means no action filter, and it goes to the server as null, not as an empty text.
    EXPECT_TRUE(f->Logs()->cds->Params().ParamByName(u"ACAO"_s).Value.isNull());
}

TEST_F(ConsultaGlobalLog, EntriesWithoutACompanyShowWhateverIsCheckedAndADeletedRecordLeavesTheListAsItWas)
{
    auto f = lista();
    f->Empresas()->Selecionar(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
    f->ComboOrigem->setCurrentIndex(0);
    f->ComboAcao->setCurrentIndex(0);
    // A year up to today replaces the default period, so the dates do not decide which of the demo
    // entries below appear.
    f->Periodo->SetDataInicio(QDate::currentDate().addYears(-1));
    f->Periodo->SetDataFim(QDate::currentDate());
    f->ActionPesquisarExecute();
    const QSet<QString> matriz = descricoes(*f);
    EXPECT_TRUE(matriz.contains(u"E-mail de \"\" para \"ricardo@example.com\""_s));
    EXPECT_TRUE(matriz.contains(u"venda 99401 incluída"_s));
    EXPECT_FALSE(matriz.contains(u"venda 99499 excluída"_s)) << "the branch's entry";

    f->Empresas()->SelecionarOpcaoTodas();
    f->ActionPesquisarExecute();
    // The form's own data set, not a copy: Locate moves the form's current entry, which is the one
    // AbrirRegistro opens.
    TQueryDataSet& ds = *f->Logs()->cds;
    // LOG_ID is the ID of the logged record, the same one handed to Editar, so listing it here
    // makes the fake throw for this entry.
    TModuloLogFalso::Excluidos << rvdemo::Id("log-demo-venda-excluida");
    ASSERT_TRUE(ds.Locate(u"LOG_ID"_s, rvdemo::Id("log-demo-venda-excluida")));
    EXPECT_EQ(f->Logs()->ORIGEM->DisplayText(), u"Vendas"_s);
    // Kept to show that the refusal neither removes the entry nor moves the list off it.
    const int linhas = ds.RecordCount();
    EXPECT_EQ(mensagemAoAbrir(*f), u"Não foi possível acessar este registro.\r\nO item selecionado foi excluído permanentemente do sistema."_s);
    EXPECT_EQ(ds.RecordCount(), linhas);
    EXPECT_EQ(f->Logs()->LOG_ID->AsString(), rvdemo::Id("log-demo-venda-excluida"));

    ASSERT_TRUE(ds.Locate(u"LOG_ID"_s, rvdemo::Id("rv-demo-venda-99401")));
    f->AbrirRegistro(nullptr);
    // One ID and not two: the refused entry threw before it was recorded.
    EXPECT_EQ(TModuloLogFalso::Abertos, QStringList{rvdemo::Id("rv-demo-venda-99401")});
}

TEST_F(ConsultaGlobalLog, ATransferEntryOpensTheTransferAndAVanishedOneGivesTheTwoLineMessage)
{
    // A transfer entered as users do, logged under its first half.
    std::unique_ptr<TDmFinanceiroContaMovimento> t(TDmFinanceiroContaMovimento::Criar(nullptr, nullptr, nullptr));
    TDadosTransferencia d;
    d.ContaOrigemID = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01"_s;
    d.ContaDestinoID = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02"_s;
    d.Data = QDate::currentDate();
    d.Valor = *Currency::parse(u"125.50"_s);
    // The random part makes the description unique, so the query below finds this transfer and
    // none from an earlier run.
    d.Descricao = u"Log demo: reforço %1"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces).left(8));
    t->Transferir(d);
    // A transfer is two movements. The first half is the one with no transferencia_id, and the log
    // entry carries its ID.
    const QString origem = valorDemo("SELECT conta_movimento_id FROM conta_movimento WHERE transferencia_id IS NULL AND descricao = " +
                                     TSQLUtils::FormatarTexto(d.Descricao).toUtf8());
    ASSERT_FALSE(origem.isEmpty());

    auto f = lista();
    f->Empresas()->SelecionarOpcaoTodas();
    f->ComboOrigem->setCurrentIndex(0);
    f->ComboAcao->setCurrentIndex(0);
    f->Periodo->SetDataInicio(QDate::currentDate().addYears(-1));
    f->Periodo->SetDataFim(QDate::currentDate());
    f->ActionPesquisarExecute();
    TQueryDataSet& ds = *f->Logs()->cds;
    ASSERT_TRUE(ds.Locate(u"LOG_ID"_s, origem));
    EXPECT_EQ(f->Logs()->ORIGEM->AsString().toLower(), u"conta_movimento"_s);
    QString aberto;
    Currency valor;
    // Set before the call because AbrirRegistro does not return while the modal dialog is open.
    // The timer fires inside the dialog's event loop, copies what it shows and rejects it, which
    // lets the call return.
    QTimer::singleShot(0, f.get(), [&] {
        if (auto* dialogo = qobject_cast<TFormTransferencia*>(QApplication::activeModalWidget())) {
            aberto = dialogo->EditDescricao->text();
            valor = dialogo->EditValor->value();
            dialogo->reject();
        }
    });
    f->AbrirRegistro(nullptr);
    EXPECT_EQ(aberto, d.Descricao);
    EXPECT_EQ(valor, d.Valor);
    EXPECT_TRUE(TModuloLogFalso::Abertos.isEmpty()) << "the transfer opens its own dialog, not a register";

    // The demo's transfer entry names a movement that no longer exists.
    ASSERT_TRUE(ds.Locate(u"LOG_ID"_s, rvdemo::Id("log-demo-transferencia")));
    const int linhas = ds.RecordCount();
    // Excluidos is empty in this test, so the message comes from the transfer's path and not from
    // a fake register.
    EXPECT_EQ(mensagemAoAbrir(*f), u"Não foi possível acessar este registro.\r\nO item selecionado foi excluído permanentemente do sistema."_s);
    EXPECT_EQ(ds.RecordCount(), linhas);
}

} // namespace
