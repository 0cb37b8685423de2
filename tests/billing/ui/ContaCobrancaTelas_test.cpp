// The billing accounts of a current account against the local server and its web API: the
// "Cobrança" tab of the account editor (its grid, the bank checks, the fintech page opened in the
// browser) and the billing-account editor with the options of each back-end.
#include "BillingWebTest.h"
#include "FormsTestSupport.h"
#include "LogCaptura.h"

#include "billing/ui/FormContaCorrente.h"
#include "billing/ui/FormContaCorrenteCobrancaMan.h"
#include "data/QueryDataSet.h"
#include "data/ShellUtils.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "support/NavegadorGravador.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using financedemo::ContaCaixaEconomica;
using financedemo::ContaSicredi;
// Keys of billing accounts that the demo data must hold: the first two belong to one current
// account, the last two to another. The tests find rows by them.
const QString CobrancaBBServico = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01"_s;
const QString CobrancaBBCobreBem = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03"_s;
const QString CobrancaSicrediServico = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04"_s;
const QString CobrancaSicrediPJBank = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e05"_s;

// Closes every modal window but the one given while it lives, writing down their classes.
class TVigiaModais
{
public:
    // Ignorar is the modal window allowed to stay, usually the editor under test, which would
    // otherwise be closed as well.
    explicit TVigiaModais(QWidget* Ignorar)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this, Ignorar] {
            // This sees the topmost modal window alone, so stacked ones are closed one per tick.
            QWidget* w = QApplication::activeModalWidget();
            if (w && w != Ignorar && w->isVisible()) {
                Abertos << QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        });
        // Ticks come from the event loop, so a test has to let it run before reading Abertos; a
        // wait of 50 ms leaves room for about ten. A modal window's own loop serves too, which is
        // how a blocking one gets closed.
        FTimer.start(5);
    }
    // Class names in the order seen. A window that refuses to close is written down again at the
    // next tick.
    QStringList Abertos;

private:
    QTimer FTimer;
};

class ContaCobrancaTelas : public TBillingWebTest
{
protected:
    void SetUp() override
    {
        TBillingWebTest::SetUp();
        // A skip raised in the base SetUp does not stop this one, so it is tested before anything
        // is registered.
        if (IsSkipped())
            return;
        registrarCadastros();
        // The hint balloon outlives the form that showed it, so it is closed before and after each
        // test; otherwise a text left by one test could satisfy the next.
        THintUtils::CloseHint();
    }
    void TearDown() override
    {
        THintUtils::CloseHint();
        TBillingWebTest::TearDown();
    }

    // How many times the service was asked for its bank catalogue.
    static int pedidosBancos() { return web().requestCount(u"GET"_s, u"bancos/dados_bancos"_s); }

    // The account with its billing accounts, as the account editor holds it.
    static std::unique_ptr<TDmConta> conta(const QString& ContaID)
    {
        // Criar hands back a bare pointer, and the unique_ptr takes it over, so the module ends
        // with the test.
        std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
        // The condition has to be in place before the dataset opens, or it would not narrow what
        // is fetched.
        dm->cdsConta->AddCondition(dm->CONTA_ID, qcEqual, ContaID);
        dm->cdsBanco->Open();
        dm->cdsConta->Open();
        // Billing accounts are a detail fetched on demand; opening the account alone does not
        // bring them.
        dm->cdsConta->FetchDetail(dm->Cobranca()->cds);
        return dm;
    }

    // The billing-account editor on the account's billing account of that id (a new one for an
    // empty id, or the one being inserted).
    static void editarCobranca(TDmConta& Conta, const QString& ID,
                               const std::function<void(TFormContaCorrenteCobrancaMan&)>& Acao)
    {
        TDmContaCobrancaClient* c = Conta.Cobranca();
        // Acao holds the test's checks. If no editor opened they would be passed over in silence,
        // so this flag is tested at the end.
        bool aberto = false;
        // Set before the editor is opened below, because the handler has to be waiting when it
        // appears. It captures locals by reference, which is sound while the editor runs within
        // this call.
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto* f = qobject_cast<TFormContaCorrenteCobrancaMan*>(&e);
            ASSERT_NE(f, nullptr);
            aberto = true;
            Acao(*f);
        });
        if (!ID.isEmpty()) {
            // Editar works on the dataset's current row, so the row is located first.
            ASSERT_TRUE(c->cds->Locate(u"CONTA_COBRANCA_ID"_s, ID, 0));
            TFormBaseEditDx::Editar<TFormContaCorrenteCobrancaMan>(c, false);
        } else {
            TFormBaseEditDx::Novo<TFormContaCorrenteCobrancaMan>(c, false);
        }
        EXPECT_TRUE(aberto);
    }

    // The current-account editor on the account, as the accounts module opens it, on "Cobrança".
    static void editarConta(const QString& ContaID, const std::function<void(TFormContaCorrente&)>& Acao)
    {
        TFormContaCorrente form;
        form.SetDataModule(TCustomDM::Criar<TDmConta>(&form));
        AoAbrirModal([Acao](QWidget* w) {
            auto* f = qobject_cast<TFormContaCorrente*>(w);
            // A wrong window is reported and closed, since leaving it open would keep
            // EditarRegistro from returning.
            if (!f) {
                ADD_FAILURE() << "no current-account editor";
                w->close();
                return;
            }
            // Showing the tab is what fetches the billing accounts, so Acao can count on them
            // being loaded.
            f->cxPageControl()->setCurrentWidget(f->TabCobranca);
            Acao(*f);
            // An Acao that confirmed the editor has already closed it. Otherwise the account is
            // cancelled, so its changes never reach the database. This also holds when a fatal
            // assertion leaves Acao early.
            if (f->isVisible())
                f->ActionCancelarExecute();
        });
        form.EditarRegistro(ContaID);
    }

    // Moves the dataset to that billing account. The edit action works on the current row, so
    // tests call this before triggering it.
    static bool localizar(TFormContaCorrente& f, const QString& ID)
    {
        return f.Conta()->Cobranca()->cds->Locate(u"CONTA_COBRANCA_ID"_s, ID, 0);
    }
    // The text the grid shows for a row and field, which may differ from the stored value: a kind
    // code appears as its caption. A missing row gives a marker text, so the comparison fails
    // readably instead of using index -1.
    static QString texto(TFormContaCorrente& f, const QString& ID, TField* Campo)
    {
        TGridDataController* dados = f.GridViewCobranca->DataController();
        const int registro = dados->FindRecordIndexByKey(ID);
        return registro < 0 ? u"<sem linha>"_s : dados->DisplayText(registro, f.GridViewCobranca->GetColumnByFieldName(Campo->FieldName()));
    }
    // The caption beside an input. It is empty when the parent's layout is not a form layout or
    // when the row has no label.
    static QString rotulo(QWidget* Editor)
    {
        auto* l = qobject_cast<QFormLayout*>(Editor->parentWidget()->layout());
        auto* r = l ? qobject_cast<QLabel*>(l->labelForField(Editor)) : nullptr;
        return r ? r->text() : QString();
    }
};

} // namespace

TEST(ContaCobrancaTipo, CodigoViraOTipoDaGrade)
{
    // Case does not matter, and an empty or unknown code falls back to ccCobreBem.
    const std::pair<const char*, TContaCobrancaTipo> casos[] = {
        {"zinvo_bancos", TContaCobrancaTipo::ccZinvoBancos}, {"pjbank", TContaCobrancaTipo::ccPJBank},
        {"cobre_bem", TContaCobrancaTipo::ccCobreBem},       {"ZINVO_BANCOS", TContaCobrancaTipo::ccZinvoBancos},
        {"", TContaCobrancaTipo::ccCobreBem},                {"boleto_facil", TContaCobrancaTipo::ccCobreBem}};
    for (const auto& [codigo, tipo] : casos)
        EXPECT_EQ(TFormContaCorrente::TipoContaCobranca(QString::fromLatin1(codigo)), tipo) << codigo;
}

TEST_F(ContaCobrancaTelas, AbaCobrancaMostraAsContasDeCadaTipo)
{
    editarConta(financedemo::ContaBBMatriz, [&](TFormContaCorrente& f) {
        TDmContaCobrancaClient* c = f.Conta()->Cobranca();
        ASSERT_TRUE(c->cds->Active()) << "fetched when the tab comes up";
        EXPECT_EQ(c->cds->RecordCount(), 2);
        EXPECT_TRUE(f.ActionCobrancaEditar->isEnabled());
        EXPECT_TRUE(f.ActionCobrancaExcluir->isEnabled());
        EXPECT_EQ(texto(f, CobrancaBBServico, c->TIPO), u"Zinvo Bancos"_s);
        EXPECT_EQ(texto(f, CobrancaBBServico, c->CARTEIRA), u"17"_s);
        EXPECT_EQ(texto(f, CobrancaBBServico, c->ESPECIE_DOCUMENTO), u"DM"_s);
        // The engine's row shows its own kind and layouts.
        EXPECT_EQ(texto(f, CobrancaBBCobreBem, c->TIPO), u"CobreBem"_s);
        EXPECT_EQ(texto(f, CobrancaBBCobreBem, c->LAYOUT_REMESSA), u"CNAB400"_s);
        EXPECT_EQ(texto(f, CobrancaBBCobreBem, c->LAYOUT_RETORNO), u"CNAB400"_s);
        EXPECT_EQ(texto(f, CobrancaBBCobreBem, c->ESPECIE_DOCUMENTO), u"DM"_s);
        // "Editar" on the engine's row opens its editor too.
        ASSERT_TRUE(localizar(f, CobrancaBBCobreBem));
        // Stays empty if another kind of editor opens, or none, and the comparison after the
        // trigger then fails.
        QString editado;
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            if (auto* cobranca = qobject_cast<TFormContaCorrenteCobrancaMan*>(&e))
                editado = cobranca->Cobranca()->CONTA_COBRANCA_ID->AsString();
        });
        f.ActionCobrancaEditar->trigger();
        EXPECT_EQ(editado, CobrancaBBCobreBem);
    });
    // The selected rows go; cancelling the account brings them back.
    editarConta(financedemo::ContaBBMatriz, [&](TFormContaCorrente& f) {
        TGridDataController* dados = f.GridViewCobranca->DataController();
        // Deleting acts on the selected rows, not on the current one, so any selection the grid
        // made by itself is cleared first.
        dados->ClearSelection();
        dados->ChangeRecordSelection(dados->FindRecordIndexByKey(CobrancaBBCobreBem), true);
        f.ActionCobrancaExcluir->trigger();
        EXPECT_EQ(f.Conta()->Cobranca()->cds->RecordCount(), 1);
        EXPECT_FALSE(localizar(f, CobrancaBBCobreBem));
    });
    // Still 2 in the database: the deletion touched just the editor's dataset, and editarConta
    // cancelled the account.
    EXPECT_EQ(Consultar("SELECT count(*) FROM conta_cobranca WHERE conta_id = '" + financedemo::ContaBBMatriz.toUtf8() + "'"),
              QStringList{u"2"_s});
    // An account without billing accounts: nothing to edit or delete.
    editarConta(ContaCaixaEconomica, [&](TFormContaCorrente& f) {
        EXPECT_TRUE(f.Conta()->Cobranca()->cds->IsEmpty());
        EXPECT_FALSE(f.ActionCobrancaEditar->isEnabled());
        EXPECT_FALSE(f.ActionCobrancaExcluir->isEnabled());
    });
}

// Without a bank, or with one the service has no wallets for, no editor opens.
TEST_F(ContaCobrancaTelas, BancoSemCobrancaNaoAbreOEditor)
{
    editarConta(financedemo::ContaItauPraia, [&](TFormContaCorrente& f) {
        // The account editor is itself modal, so it is the window the watcher must leave alone.
        TVigiaModais modais(&f);
        f.ActionCobrancaNovo->trigger();
        EXPECT_EQ(THintUtils::TextoDoBalao(),
                  u"Emissão de boletos não disponível para este banco.|Para obter ajuda sobre emissão de boletos, entre em "
                  u"contato com o suporte."_s);
        // Closes the first balloon, so the next check cannot read its text again.
        THintUtils::CloseHint();
        // Changes the open record alone; the cancel at the end of editarConta discards it.
        f.Conta()->BANCO_ID->Clear();
        f.ActionCobrancaNovo->trigger();
        EXPECT_EQ(THintUtils::TextoDoBalao(), u"É necessário selecionar o banco antes de cadastrar uma cobrança."_s);
        // Lets the watcher tick, so that an editor opening late would still be caught.
        QTest::qWait(50);
        EXPECT_TRUE(modais.Abertos.isEmpty()) << modais.Abertos.join(u' ').toStdString();
    });
}

// A fintech row opens its web page, signed in, and never the editor; the log keeps no link.
// "Editar" opens the editor for every kind.
TEST_F(ContaCobrancaTelas, DuploCliqueNaFintechAbreONavegador)
{
    TNavegadorGravador navegador;
    // Drops earlier lines, so the check at the end judges what this test logged.
    TLogCaptura::instance().limpar();
    QStringList editados;
    editarConta(ContaSicredi, [&](TFormContaCorrente& f) {
        ASSERT_TRUE(localizar(f, CobrancaSicrediPJBank));
        bool tratado = false;
        {
            // The watcher lives in its own block, because it would close the editors that are
            // meant to open further down.
            TVigiaModais modais(&f);
            // Calls the grid's handler directly. The arguments name no row or column, so the form
            // has to take the row from its own state, which localizar has just set.
            f.GridViewCobranca->OnCellDblClick(f.GridViewCobranca, TGridRowInfo{}, nullptr, tratado);
            const QStringList abertos = navegador.abertos(1);
            ASSERT_EQ(abertos.size(), 1);
            // Just the beginning is compared; what follows the path is not fixed by this test.
            EXPECT_TRUE(abertos[0].startsWith(TZinvoWeb::URL() + u"/magic/"_s)) << abertos[0].toStdString();
            QTest::qWait(50);
            EXPECT_TRUE(modais.Abertos.isEmpty()) << modais.Abertos.join(u' ').toStdString();
        }

        // The edit action must ignore the kind: the fintech row opens the same editor as the
        // service's row.
        for (const QString& id : {CobrancaSicrediPJBank, CobrancaSicrediServico}) {
            ASSERT_TRUE(localizar(f, id));
            AoAbrirEditor([&](TFormBaseEditDx& e) {
                if (auto* cobranca = qobject_cast<TFormContaCorrenteCobrancaMan*>(&e))
                    editados << cobranca->Cobranca()->CONTA_COBRANCA_ID->AsString();
            });
            f.ActionCobrancaEditar->trigger();
        }
        // A browser that does not start is told (when no Debian browser stands in for it).
        if (QStandardPaths::findExecutable(u"x-www-browser"_s).isEmpty() &&
            QStandardPaths::findExecutable(u"sensible-browser"_s).isEmpty()) {
            TErrosTelaColetados erros;
            TShellUtils::SetOpener(u"/nao/existe/abrir"_s);
            f.GridViewCobranca->OnCellDblClick(f.GridViewCobranca, TGridRowInfo{}, nullptr, tratado);
            EXPECT_EQ(erros.erros, QStringList{u"Não é possível realizar sua solicitação.\r\n\r\nPor favor, entre em "
                                               u"contato com o suporte."_s});
        }
        // A plain row double-clicked is edited.
        ASSERT_TRUE(localizar(f, CobrancaSicrediServico));
        AoAbrirEditor([&](TFormBaseEditDx&) { editados << u"servico"_s; });
        f.GridViewCobranca->OnCellDblClick(f.GridViewCobranca, TGridRowInfo{}, nullptr, tratado);
    });
    // The order tells the story: two entries from the edit action, then the one from
    // double-clicking the plain row. An editor opened by double-clicking the fintech row would
    // have added another.
    EXPECT_EQ(editados, (QStringList{CobrancaSicrediPJBank, CobrancaSicrediServico, u"servico"_s}));
    EXPECT_EQ(navegador.abertos(1).size(), 1);
    for (const QString& l : TLogCaptura::instance().linhas())
        EXPECT_FALSE(l.contains(u"/magic/"_s)) << l.toStdString();
}

TEST_F(ContaCobrancaTelas, NovaContaDoServicoPreencheAsOutrasConfiguracoes)
{
    auto dm = conta(financedemo::ContaBBMatriz);
    editarCobranca(*dm, QString(), [&](TFormContaCorrenteCobrancaMan& f) {
        TDmContaCobrancaClient* c = f.Cobranca();
        EXPECT_EQ(f.windowTitle(), u"Cobrança"_s);
        EXPECT_EQ(c->TIPO->AsString(), u"zinvo_bancos"_s);
        EXPECT_EQ(c->CONTA_ID->AsString(), financedemo::ContaBBMatriz);
        EXPECT_EQ(f.ServicoEmissao(), TServicoEmissao::seZinvoBancos);
        EXPECT_FALSE(f.CheckUsarCobreBem->isChecked());
        EXPECT_TRUE(f.GroupServico->isVisibleTo(&f));
        EXPECT_FALSE(f.GroupCobreBemDetalhes->isEnabled());
        EXPECT_FALSE(f.LinhaVisivel(f.CheckRegistrada));
        EXPECT_TRUE(f.LinhaVisivel(f.CheckAceite));
        // A new record starts with the bank's settings from the catalogue, one per line, including
        // those with no value yet.
        EXPECT_EQ(c->OUTRAS_CONFIGURACOES->AsString(), u"variacao_carteira=\r\ntipo_cobranca=simples"_s);
        // Two wallets and two layouts, the same numbers the catalogue test finds for this bank.
        EXPECT_EQ(f.ComboCarteira->count(), 2);
        EXPECT_EQ(f.ComboLayoutRemessa->count(), 2);
        EXPECT_EQ(f.ComboEspecieDocumento->count(), 24);
        // Choosing the registered wallet asks whether unregistered boletos may still be issued.
        EXPECT_FALSE(f.LinhaVisivel(f.CheckPermiteSemRegistro));
        // The field is written, not the combo, so this also proves that the form follows the
        // field. The catalogue marks wallet 17 as registered, and the flag and the extra question
        // below come from that.
        c->CARTEIRA->setAsString(u"17"_s);
        EXPECT_TRUE(c->REGISTRADA->AsBoolean());
        EXPECT_TRUE(f.LinhaVisivel(f.CheckPermiteSemRegistro));
    });
    // Back to the two existing rows, because the editor was left without confirming.
    EXPECT_EQ(dm->Cobranca()->cds->RecordCount(), 2) << "cancelled";

    // Text of the user's own stays as it is.
    TDmContaCobrancaClient* c = dm->Cobranca();
    ASSERT_TRUE(c->cds->Locate(u"CONTA_COBRANCA_ID"_s, CobrancaBBServico, 0));
    // Posts to the client dataset alone, so the editor finds text already there; CancelUpdates at
    // the end drops it.
    c->cds->Edit();
    c->OUTRAS_CONFIGURACOES->setAsString(u"variacao_carteira=019"_s);
    c->cds->Post();
    editarCobranca(*dm, CobrancaBBServico, [&](TFormContaCorrenteCobrancaMan& f) {
        EXPECT_EQ(f.Cobranca()->OUTRAS_CONFIGURACOES->AsString(), u"variacao_carteira=019"_s);
        EXPECT_EQ(f.MemoOutrasConfiguracoes->toPlainText(), u"variacao_carteira=019"_s);
        EXPECT_EQ(f.ComboCarteira->currentText().left(2), u"17"_s);
    });
    // Both editors ran on the same data module, so the second made do with the catalogue loaded by
    // the first.
    EXPECT_EQ(pedidosBancos(), 1) << "one bank, one ask";
    c->cds->CancelUpdates();
}

// A billing account made from the tab is saved with its account.
TEST_F(ContaCobrancaTelas, NovaCobrancaGravadaComAConta)
{
    // Within this test the name hides the fixture's conta() helper.
    const QByteArray conta = ContaSicredi.toUtf8();
    const auto contar = [&] { return Consultar("SELECT count(*) FROM conta_cobranca WHERE conta_id = '" + conta + "'"); };
    // The starting count is read and not assumed, so the test holds whatever number of rows the
    // account has.
    const QStringList antes = contar();
    // Runs even when an assertion ends the test early. It finds the new row by its wallet, so the
    // demo data must not have a row with wallet 2 on this account.
    const auto remover = qScopeGuard([&] {
        executarDemo("DELETE FROM conta_cobranca WHERE conta_id = '" + conta + "' AND carteira = '2'");
    });
    TErrosTelaColetados erros;
    editarConta(ContaSicredi, [&](TFormContaCorrente& f) {
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto* cobranca = qobject_cast<TFormContaCorrenteCobrancaMan*>(&e);
            ASSERT_NE(cobranca, nullptr);
            cobranca->Cobranca()->CARTEIRA->setAsString(u"2"_s);
            // Confirms the inner editor: the row joins the account's dataset and is counted there.
            // The database gets it when the account itself is confirmed below.
            cobranca->ActionOkExecute();
        });
        f.ActionCobrancaNovo->trigger();
        EXPECT_EQ(f.Conta()->Cobranca()->cds->RecordCount(), antes.value(0).toInt() + 1);
        f.ActionOkExecute();
    });
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
    EXPECT_EQ(contar(), QStringList{QString::number(antes.value(0).toInt() + 1)});
    // The settings were never typed, so what is stored is the text the new record was given for
    // this bank.
    EXPECT_EQ(Consultar("SELECT tipo || '|' || outras_configuracoes FROM conta_cobranca WHERE conta_id = '" + conta +
                        "' AND carteira = '2'"),
              QStringList{u"zinvo_bancos|posto=\r\nbyte_nosso_numero=2"_s});
}

TEST_F(ContaCobrancaTelas, LinhasDeInstrucaoNoMaximoSeis)
{
    // Interest, protest days and the boleto fee each take one line when above zero, on top of the
    // typed lines, and the total may not pass six. So 4 lines with interest and protest make 6 and
    // are accepted; adding a fee makes 7 and is refused. The size of the amount does not matter: a
    // fee of 0.01 takes a line like any other.
    struct Caso { int linhas; const char* juros; int protesto; const char* taxa; bool aceita; };
    const Caso casos[] = {{5, "1", 0, "0", true}, {5, "1", 0, "1.5", false}, {4, "1", 10, "0", true},
                          {6, "0", 0, "0", true}, {6, "0", 0, "0.01", false}, {4, "2", 10, "3", false},
                          {7, "0", 0, "0", false}, {0, "1", 10, "3", true}};
    auto dm = conta(financedemo::ContaBBMatriz);
    editarCobranca(*dm, CobrancaBBServico, [&](TFormContaCorrenteCobrancaMan& f) {
        TDmContaCobrancaClient* c = f.Cobranca();
        // Fields can be written only while the record is being edited or inserted, and the editor
        // may open with it just being browsed.
        if (c->cds->State() == TDataSetState::dsBrowse)
            c->cds->Edit();
        for (const Caso& k : casos) {
            QStringList linhas;
            for (int i = 0; i < k.linhas; ++i)
                linhas << u"Linha %1"_s.arg(i + 1);
            c->INSTRUCOES_BOLETO->setAsString(linhas.join(u"\r\n"_s));
            // The result of parse is dereferenced unchecked, so the texts in the table must be
            // valid amounts.
            c->JUROS_ATRASO->setAsCurrency(*Currency::parse(QString::fromLatin1(k.juros)));
            c->DIAS_PROTESTO->setAsInteger(k.protesto);
            c->TAXA_BOLETO->setAsCurrency(*Currency::parse(QString::fromLatin1(k.taxa)));
            // Calls the validation alone instead of confirming, which keeps the editor open for
            // the remaining cases.
            const QString erro = mensagem([&] { f.ValidarEntradas(); });
            EXPECT_EQ(erro, k.aceita ? QString() : u"Número máximo de linhas de instrução excedido."_s)
                << k.linhas << " lines, fee " << k.taxa;
        }
    });
    // Discards the values left by the last case.
    dm->Cobranca()->cds->CancelUpdates();
}

TEST_F(ContaCobrancaTelas, DesmarcarCobreBemCarregaAsCarteirasDoServico)
{
    auto dm = conta(financedemo::ContaBBMatriz);
    editarCobranca(*dm, CobrancaBBCobreBem, [&](TFormContaCorrenteCobrancaMan& f) {
        TDmContaCobrancaClient* c = f.Cobranca();
        EXPECT_TRUE(f.CheckUsarCobreBem->isChecked());
        EXPECT_EQ(f.ServicoEmissao(), TServicoEmissao::seCobreBem);
        EXPECT_FALSE(f.GroupServico->isVisibleTo(&f));
        EXPECT_TRUE(f.GroupCobreBemDetalhes->isEnabled());
        EXPECT_TRUE(f.LinhaVisivel(f.CheckRegistrada));
        EXPECT_FALSE(f.LinhaVisivel(f.CheckAceite));
        EXPECT_EQ(f.PageControlCobreBem->currentIndex(), 0);
        EXPECT_EQ(f.EditCobreBemConfig[2]->text(), u"7654321"_s);
        EXPECT_EQ(f.ComboCobreBemLayoutRemessa->currentText(), u"CNAB400"_s);
        EXPECT_EQ(pedidosBancos(), 0) << "the engine needs no service";

        // Clearing the box changes the record's kind at once and loads the wallets, which is the
        // first request to the service.
        f.CheckUsarCobreBem->setChecked(false);
        EXPECT_EQ(c->TIPO->AsString(), u"zinvo_bancos"_s);
        EXPECT_EQ(f.ServicoEmissao(), TServicoEmissao::seZinvoBancos);
        EXPECT_EQ(f.ComboCarteira->count(), 2);
        EXPECT_EQ(pedidosBancos(), 1);
        EXPECT_TRUE(f.GroupServico->isVisibleTo(&f));
        EXPECT_FALSE(f.GroupCobreBemDetalhes->isEnabled());
        EXPECT_FALSE(f.LinhaVisivel(f.CheckRegistrada));
        // Going back to the engine restores the kind without a second request.
        f.CheckUsarCobreBem->setChecked(true);
        EXPECT_EQ(c->TIPO->AsString(), u"cobre_bem"_s);
        EXPECT_EQ(pedidosBancos(), 1);
    });
    dm->Cobranca()->cds->CancelUpdates();
}

// The engine's inputs follow the bank: a caption it leaves empty hides its input, no layouts
// hide the layout pickers.
TEST_F(ContaCobrancaTelas, EntradasDoCobreBemSeguemOBanco)
{
    // The captions expected on the visible inputs, in order, and the number of layouts in the
    // picker, where 0 means that both pickers are hidden.
    struct Caso { QString conta; QStringList rotulos; int layouts; };
    const Caso casos[] = {
        {financedemo::ContaBBMatriz, {u"Agência:"_s, u"Conta Corrente:"_s, u"Convênio:"_s, u"Variação da carteira:"_s}, 2},
        {ContaCaixaEconomica, {u"Agência:"_s, u"Código do Beneficiário:"_s}, 1},
        {financedemo::ContaItauPraia, {}, 0}};
    for (const Caso& k : casos) {
        auto dm = conta(k.conta);
        TDmContaCobrancaClient* c = dm->Cobranca();
        // The row is inserted and given its kind before the editor opens, so the form comes up for
        // the engine. The empty id passed below makes the helper carry on with this row.
        c->cds->Append();
        c->TIPO->setAsString(u"cobre_bem"_s);
        editarCobranca(*dm, QString(), [&](TFormContaCorrenteCobrancaMan& f) {
            QStringList rotulos;
            // Hidden inputs are left out, so the list holds what the user would see for that bank.
            for (QLineEdit* e : f.EditCobreBemConfig)
                if (f.LinhaVisivel(e))
                    rotulos << rotulo(e);
            EXPECT_EQ(rotulos, k.rotulos) << k.conta.toStdString();
            EXPECT_EQ(f.LinhaVisivel(f.ComboCobreBemLayoutRemessa), k.layouts > 0);
            EXPECT_EQ(f.LinhaVisivel(f.ComboCobreBemLayoutRetorno), k.layouts > 0);
            EXPECT_EQ(f.ComboCobreBemLayoutRemessa->count(), k.layouts);
        });
        // Drops the unfinished row before the module goes away.
        c->cds->CancelUpdates();
    }
    // Counted after all three banks: the engine's editor never asked the service for its
    // catalogue.
    EXPECT_EQ(pedidosBancos(), 0);
}
