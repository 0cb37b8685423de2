// The CVC statement list and receipt editor offscreen against the local server: the status and
// sale-situation filters, the row styles, what a double click opens, the refresh after editing,
// "Fechar Vendas", and the editor's write-off and sale links.
#include "DireitosCatalogoTeste.h"
#include "ListaExtratoCVCTeste.h"
#include "FormsTestSupport.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/PeriodoFrame.h"
#include "imports/DmExtratoCVC.h"
#include "imports/RegistrarImports.h"
#include "imports/ui/ConfiguradorCheckComboSituacaoVendaCVC.h"
#include "imports/ui/FormCVCExtratoCon.h"
#include "imports/ui/FormCVCExtratoMan.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "support/AutorizacaoFalsa.h"

#include <QAction>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// linha() dates its rows on this day and lista() sets both ends of the period to it, so demo rows
// of other dates stay out of the lists that the tests compare exactly.
const QDate DiaTeste(2019, 5, 10);

// The rows of these tests are known by a receipt number that begins with 9998. A new test has to
// keep to that prefix, or its rows survive limpar() and show up in the exact lists of the tests
// after it.
class TelasExtratoCVC : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        // Deletes before the test as well as after it, because a run that was cut off never
        // reached TearDown and its rows would be counted here.
        limpar();
        cvcPrepararListaExtrato();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when the set-up skipped the test, so the delete is held
        // back in that case. The base TearDown runs either way.
        if (!IsSkipped())
            limpar();
        TImportacaoServidorTeste::TearDown();
    }
    static void limpar() { executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '9998%'"); }

    // A statement row of the test day straight in the schema; its key.
    static QString linha(const char* Recibo, int Tipo, const QString& Venda = {}, const char* Excluido = "0",
                         const char* Produto = "PACOTE TESTE")
    {
        // RETURNING hands back the key the database gave the row, which the tests later use to
        // locate it. An empty Venda is written as an unquoted NULL and not as an empty string, so
        // the row really has no sale. Tipo and Excluido are what the filters, the refresh rule and
        // the close are tested on.
        return valorDemo(
            "INSERT INTO cvc_extrato (empresa_id, numero_recibo, data_movimentacao, tipo_movimento_id, venda_id, "
            "excluido, importado, produto, comissao_calculada, deposito) VALUES ('" +
            financedemo::EmpresaCentral.toUtf8() + "', '" + Recibo + "', '" + DiaTeste.toString(Qt::ISODate).toUtf8() +
            "', " + QByteArray::number(Tipo) + ", " + (Venda.isEmpty() ? QByteArray("NULL") : "'" + Venda.toUtf8() + "'") +
            ", '" + Excluido + "', '1', '" + Produto + "', 100, 0) RETURNING cvc_extrato_id");
    }
    // A sale with one CVC line whose document is the receipt; its id.
    static QString vendaDoRecibo(const char* Situacao, const char* Recibo)
    {
        // The sale is created first because its line refers to it by id. The line then carries the
        // receipt number as its documento, so a sale and a statement row made with the same number
        // belong together, as 99980041 does in the linking test.
        const QString id = vendaSrvInserir(Situacao).first;
        executarDemo("INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, "
                     "data_inicio, data_fim, documento, passageiros, valor_unitario) VALUES (gen_random_uuid()::text, '" +
                     id.toUtf8() + "', '580df238-2838-44ae-8e32-895c3ef8d33e', md5('fornecimento-cvc-' || "
                     "'580df238-2838-44ae-8e32-895c3ef8d33e')::uuid::text, 'CV', current_date, current_date + 5, '" +
                     Recibo + "', '1', 1000)");
        return id;
    }
    // Reads the table itself, so an assertion on it proves what was stored and not what a dataset
    // on the client still holds.
    static QString situacaoVenda(const QString& id)
    {
        return valorDemo("SELECT situacao FROM vendas WHERE id = '" + id.toUtf8() + "'");
    }

    // The list comes back unfetched: the caller sets status and situation first and then runs
    // ActionPesquisarExecute(). Until then the dataset is closed and posicionar() has nothing to
    // locate.
    std::unique_ptr<TFormCVCExtratoCon> lista()
    {
        auto form = cvcListaExtrato<TFormCVCExtratoCon>();
        form->Periodo->SetDataInicio(DiaTeste);
        form->Periodo->SetDataFim(DiaTeste);
        return form;
    }
    // The receipts listed, sorted.
    static QStringList recibos(TFormCVCExtratoCon& l) { return cvcRecibosListados(l); }
    // Moves the dataset's current record, which is the one that opening and editing act on. The
    // ASSERT inside leaves this helper but not the calling test, so after a failed Locate the test
    // goes on with whatever row is current.
    static void posicionar(TFormCVCExtratoCon& l, const QString& id)
    {
        TDmExtratoCVC& e = *l.Extrato();
        ASSERT_TRUE(e.cdsCVCExtrato->Locate(u"CVC_EXTRATO_ID"_s, id));
    }
};

TEST_F(TelasExtratoCVC, StatusESituacaoDaVenda)
{
    TErrosTelaColetados erros;
    // Five rows cover the combinations: 99980001 on an open sale, 99980002 on a closed one,
    // 99980003 without sale, 99980004 deleted but on the open sale, and 99980005 deleted and
    // without sale.
    const QString aberta = vendaDoRecibo("A", "99980001"), fechada = vendaDoRecibo("F", "99980002");
    linha("99980001", 0, aberta);
    linha("99980002", 0, fechada);
    linha("99980003", 0);
    linha("99980004", 0, aberta, "1");
    linha("99980005", 4, QString(), "1");

    auto l = lista();
    // Neither status: told on the combo, nothing fetched.
    l->CheckComboBoxStatus->setMarcado(0, false);
    QString mensagem;
    QObject* controle = nullptr;
    // Caught by hand because both the message and the control it points at are checked;
    // EXPECT_THROW would show neither.
    try {
        l->AdicionarCondicoes();
    } catch (const EValidationError& e) {
        mensagem = e.message();
        controle = e.component();
    }
    EXPECT_EQ(mensagem, u"Selecione ao menos um status"_s);
    EXPECT_EQ(controle, l->CheckComboBoxStatus);
    EXPECT_THROW(l->ActionPesquisarExecute(), EValidationError);
    // The search has to fail before it opens the dataset. An active dataset here would mean the
    // condition was checked after the fetch.
    EXPECT_FALSE(l->Extrato()->cdsCVCExtrato->Active());

    struct Caso
    {
        const char* nome;
        bool ativo, excluido;
        QStringList situacoes; // empty: the default (open and closed)
        QStringList esperados;
    };
    const QString sem = TConfiguradorCheckComboSituacaoVendaCVC::CodigoSemVenda;
    // Status and situation narrow the list together. With both statuses and "no sale", 99980003
    // and 99980005 remain, while 99980004 drops out because it is deleted but has a sale. With
    // deleted rows alone and situation A, 99980004 is the one left, as 99980001 is active.
    const Caso casos[] = {
        {"padrao", true, false, {}, {u"99980001"_s, u"99980002"_s}},
        {"sem venda", true, false, {sem}, {u"99980003"_s}},
        {"sem venda com excluidos", true, true, {sem}, {u"99980003"_s, u"99980005"_s}},
        {"aberta e sem venda", true, false, {u"A"_s, sem}, {u"99980001"_s, u"99980003"_s}},
        {"so excluidos, aberta", false, true, {u"A"_s}, {u"99980004"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        l->CheckComboBoxStatus->setMarcado(0, c.ativo);
        l->CheckComboBoxStatus->setMarcado(1, c.excluido);
        // One form serves all cases, so each starts again from the default situations. Without
        // this the empty list of a case would mean whatever the case before it had selected.
        l->FConfiguradorSituacao->PreencherFiltroPadrao();
        if (!c.situacoes.isEmpty()) {
            // Empties the default choice first; otherwise open and closed would stay selected
            // beside the codes of the case.
            l->FConfiguradorSituacao->Limpar();
            for (const QString& s : c.situacoes)
                l->FConfiguradorSituacao->Selecionar(s);
        }
        l->ActionPesquisarExecute();
        EXPECT_EQ(recibos(*l), c.esperados);
    }
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

TEST_F(TelasExtratoCVC, EstilosDasLinhas)
{
    TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    struct Caso
    {
        const char *excluido, *situacao;
        const TGridStyle* estilo;
    };
    // Two marks combine: deleted adds the strike-through, and the situation adds bold for A or
    // grey for C. So "1" with "C" is grey and struck, and "0" with "F" has no style. An empty
    // deleted flag gives no style even with A, which sets it apart from "0".
    const Caso casos[] = {{"", "A", nullptr},
                          {"0", "A", &r.cxStyleNegrito},
                          {"1", "A", &r.cxStyleNegritoRiscado},
                          {"0", "C", &r.cxStyleCinza},
                          {"1", "C", &r.cxStyleCinzaRiscado},
                          {"0", "F", nullptr},
                          {"1", "F", &r.cxStyleRiscado},
                          {"1", "", &r.cxStyleRiscado}};
    // The styles are compared by address, so EstiloLinha has to return the repository's own
    // objects and not copies of them.
    for (const Caso& c : casos)
        EXPECT_EQ(TFormBaseCVCExtratoCon::EstiloLinha(QString::fromLatin1(c.excluido), QString::fromLatin1(c.situacao)),
                  c.estilo)
            << c.excluido << c.situacao;
}

TEST_F(TelasExtratoCVC, DuploCliqueEAtualizacaoAposEditar)
{
    TErrosTelaColetados erros;
    const QString venda = vendaDoRecibo("A", "99980011");
    const QString excluida = linha("99980011", 0, venda, "1");
    const QString saldo = linha("99980012", 2);
    const QString comum = linha("99980013", 0);
    auto l = lista();
    // Deleted rows and all situations are let in because the three rows differ in both: one is
    // deleted and linked to a sale, the other two are active and have none.
    l->CheckComboBoxStatus->setMarcado(1, true);
    l->FConfiguradorSituacao->SelecionarOpcaoTodas();
    l->ActionPesquisarExecute();
    ASSERT_EQ(recibos(*l).size(), 3);

    // A deleted row opens its receipt even when linked to a sale.
    posicionar(*l, excluida);
    QString aberto;
    // The callback receives the editor when one opens, so it has to be set before the row is
    // opened. It notes the class name, which tells the receipt editor from a sale screen.
    AoAbrirEditor([&](TFormBaseEditDx& e) { aberto = QString::fromLatin1(e.metaObject()->className()); });
    l->AbrirRegistro(nullptr);
    EXPECT_EQ(aberto, u"TFormCVCExtratoMan"_s);

    // After the editor of a balance row the list is fetched again; after a sale row it is not.
    TDmExtratoCVC& e = *l->Extrato();
    // Changes the product in the database behind the list's back, then opens and leaves the editor
    // without touching anything. The value read afterwards tells whether the list was fetched
    // again: the new text if it was, the old one if not. The row is located a second time because
    // a new fetch may leave another row current.
    const auto produtoApos = [&](const QString& id) {
        executarDemo("UPDATE cvc_extrato SET produto = 'ALTERADO NO SERVIDOR' WHERE cvc_extrato_id = '" + id.toUtf8() + "'");
        posicionar(*l, id);
        AoAbrirEditor([](TFormBaseEditDx&) {});
        l->ActionEditarExecute();
        posicionar(*l, id);
        return e.PRODUTO->AsString();
    };
    // The type-2 row shows the server's text. The type-0 row on the next line still shows PACOTE
    // TESTE although its record was changed in the same way, so the list was not fetched again for
    // it.
    EXPECT_EQ(produtoApos(saldo), u"ALTERADO NO SERVIDOR"_s);
    EXPECT_EQ(produtoApos(comum), u"PACOTE TESTE"_s);
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

TEST_F(TelasExtratoCVC, AcoesDaListaPorLinha)
{
    const QString venda = vendaDoRecibo("A", "99980021");
    const QString vinculada = linha("99980021", 0, venda);
    const QString solta = linha("99980022", 0);
    auto l = lista();
    l->FConfiguradorSituacao->SelecionarOpcaoTodas();
    l->ActionPesquisarExecute();
    TGridDataController* dc = l->GridView->DataController();
    for (const auto& [id, comVenda] : {std::pair{vinculada, true}, std::pair{solta, false}}) {
        posicionar(*l, id);
        // Being current is not the same as being selected. The old selection is cleared and the
        // range from the focused row to itself selects that one row, so ActionListUpdate() judges
        // a single line.
        dc->ClearSelection();
        dc->SelectRows(dc->FocusedRowIndex(), dc->FocusedRowIndex());
        l->ActionListUpdate();
        EXPECT_EQ(l->ActionAbrirVenda->isVisible(), comVenda);
        EXPECT_TRUE(l->ActionAbrirRecibo->isVisible());
    }
    dc->SelectAll();
    l->ActionListUpdate();
    EXPECT_FALSE(l->ActionAbrirRecibo->isVisible()) << "two rows selected";
}

TEST_F(TelasExtratoCVC, FecharVendasDaLista)
{
    TErrosTelaColetados erros;
    const QString aberta = vendaDoRecibo("A", "99980031");
    const QString adicional = vendaDoRecibo("A", "99980032");
    // Both sales start open and differ in the movement type of their row: 0 is to be closed with
    // the list, 1 is the additional sale that has to stay at A.
    linha("99980031", 0, aberta);
    linha("99980032", 1, adicional);
    auto l = lista();
    l->FConfiguradorSituacao->SelecionarOpcaoTodas();
    l->ActionPesquisarExecute();
    l->ActionFecharVendasExecute();
    EXPECT_EQ(situacaoVenda(aberta), u"F"_s);
    EXPECT_EQ(situacaoVenda(adicional), u"A"_s) << "additional sales stay open";
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

TEST_F(TelasExtratoCVC, ReciboVinculaDesvinculaEBaixaOPFAX)
{
    TErrosTelaColetados erros;
    const QString venda = vendaDoRecibo("A", "99980041");
    linha("99980041", 0, venda);
    // This type-3 row has the receipt number of the sale's line but no sale of its own. The link
    // action has to arrive at that sale without being given its id.
    const QString baixa = linha("99980041", 3);
    auto l = lista();
    l->FConfiguradorSituacao->SelecionarOpcaoTodas();
    l->ActionPesquisarExecute();
    TDmExtratoCVC& e = *l->Extrato();
    auto direitos = std::make_shared<TAutorizacaoFalsa>();
    // A right is written as the permission, a bar and the company. The fake holds the one for
    // editing imported rows and no other, which is why linking works and unlinking is refused.
    direitos->direitos << QString::fromLatin1(TDmExtratoCVC::PermissaoEditarImportados) + u'|' + financedemo::EmpresaCentral;
    e.setAutorizacao(direitos);

    // Link, then unlink refused without its right.
    posicionar(*l, baixa);
    bool desvinculoRecusado = false;
    // The body runs while ActionEditarExecute() has the editor open, so it plays the user's part
    // and ends with OK. The flag is checked after the editor has closed, which also proves that
    // the callback was reached.
    AoAbrirEditor([&](TFormBaseEditDx& ed) {
        auto& f = static_cast<TFormCVCExtratoMan&>(ed);
        EXPECT_TRUE(f.ActionBaixaOPFAX->isVisible());
        EXPECT_EQ(f.ActionVincularDesvincularVenda->text(), u"Vincular Venda"_s);
        f.ActionVincularDesvincularVendaExecute();
        EXPECT_EQ(e.VENDA_ID->AsString(), venda);
        EXPECT_EQ(f.ActionVincularDesvincularVenda->text(), u"Desvincular Venda"_s);
        // Linking changes what the editor offers: the write-off belongs to a row without sale, so
        // it disappears, and the link action turns into unlinking.
        EXPECT_FALSE(f.ActionBaixaOPFAX->isVisible());
        EXPECT_TRUE(f.LabelVendaNumero->isVisibleTo(&f));
        try {
            f.ActionVincularDesvincularVendaExecute();
        } catch (const EValidationError&) {
            desvinculoRecusado = true;
        }
        // The refusal has to come before the field is cleared, so the row still holds the sale.
        EXPECT_EQ(e.VENDA_ID->AsString(), venda);
        // The sale number opens the sale; once it is saved the row shows its situation.
        QString aberta;
        // Takes the place of the sale's editor: it records the id it was given, sets the situation
        // to F and returns true for a saved sale. AbrirVenda() then has to copy that situation
        // into the row.
        f.EditarVenda = [&](const QString& id, QString& situacao) {
            aberta = id;
            situacao = u"F"_s;
            return true;
        };
        f.AbrirVenda();
        EXPECT_EQ(aberta, venda);
        EXPECT_EQ(e.SITUACAO->AsString(), u"F"_s);
        f.ActionOkExecute();
    });
    l->ActionEditarExecute();
    EXPECT_TRUE(desvinculoRecusado);
    EXPECT_EQ(valorDemo("SELECT venda_id FROM cvc_extrato WHERE cvc_extrato_id = '" + baixa.toUtf8() + "'"), venda)
        << "the link is saved with OK";

    // The write-off of an unlinked type-3 row, with "Importando" off again after it.
    executarDemo("UPDATE cvc_extrato SET venda_id = NULL WHERE cvc_extrato_id = '" + baixa.toUtf8() + "'");
    // The link was just removed in the database, so the list is fetched again. On the old copy the
    // row would still have its sale and the editor would hide the write-off.
    l->ActionPesquisarExecute();
    posicionar(*l, baixa);
    bool importandoDurante = false;
    AoAbrirEditor([&](TFormBaseEditDx& ed) {
        auto& f = static_cast<TFormCVCExtratoMan&>(ed);
        ASSERT_TRUE(f.ActionBaixaOPFAX->isVisible());
        f.ActionBaixaOPFAXExecute();
        // Read once the action has returned but with the editor still open, so the flag must
        // already be off at that point and not merely after the editor closes.
        importandoDurante = e.Importando();
        // The write-off has to leave the row in edit mode, since the editor is still open on it.
        EXPECT_EQ(e.cdsCVCExtrato->State(), TDataSetState::dsEdit);
    });
    l->ActionEditarExecute();
    EXPECT_FALSE(importandoDurante);
    EXPECT_FALSE(e.Importando());
    EXPECT_FALSE(valorDemo("SELECT vendas_produtos_id FROM cvc_extrato WHERE cvc_extrato_id = '" + baixa.toUtf8() + "'")
                     .isEmpty())
        << "the write-off ties the row to the sale's line";
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

// The catalogue's "Extrato" of "CVC" is this module: its list, editor, data module and table.
TEST_F(TelasExtratoCVC, ModuloDoMenu)
{
    RegistrarTelasImportacao();
    registrarDireitosQueFaltam();
    ASSERT_TRUE(ModuleManager().HasModuleClass(u"TCVCExtratoModule"_s));
    std::unique_ptr<TModule> m = ModuleManager().CreateModule(u"TCVCExtratoModule"_s);
    // The cast only looks at the module; m remains its owner and has to outlive modulo.
    auto* modulo = dynamic_cast<TEntityModule*>(m.get());
    ASSERT_NE(modulo, nullptr);
    EXPECT_EQ(modulo->ID(), u"e3efac6e-2d68-46a1-b143-c7ebf39bd7f6"_s);
    EXPECT_EQ(modulo->MenuCategory(), u"CVC"_s);
    EXPECT_EQ(modulo->MenuCaption(), u"Extrato"_s);
    EXPECT_EQ(modulo->Tabela(), u"CVC_EXTRATO"_s);
    EXPECT_EQ(modulo->ManFormClass(), &TFormCVCExtratoMan::staticMetaObject);
    // With no parent given, the unique_ptr owns the form. It is declared after m, so the form is
    // destroyed before the module that made it.
    std::unique_ptr<QWidget> lista(modulo->GetFormInstance(nullptr, nullptr));
    auto* form = qobject_cast<TFormCVCExtratoCon*>(lista.get());
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->Extrato(), nullptr);
}

} // namespace
