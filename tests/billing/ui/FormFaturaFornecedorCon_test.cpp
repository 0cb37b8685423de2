// The supplier-invoice screen on the local server: companies and the supplier picker, the date
// searches of "por:", the marks kept across a refresh, the sign correction, the card-fee change
// from a row and "Gerar Faturas" writing the invoices.
#include "BillingServerTest.h"
#include "ModuloAberturasTeste.h"
#include "MoedaTeste.h"
#include "PesquisaTeste.h"

#include "billing/FaturaFornecedorDataClient.h"
#include "billing/FornecedorFaturarLookupDataClient.h"
#include "billing/ui/ConfiguradorComboRegraFaturamentoDestino.h"
#include "billing/ui/ConfiguradorLookupComboBoxFornecedorFaturar.h"
#include "billing/ui/FormFaturaFornecedorCon.h"
#include "data/DataSetHelper.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "support/AutorizacaoFalsa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The invoices the screen would show in the finance list, kept instead of opening it.
class TFormFaturaFornecedorTeste : public TFormFaturaFornecedorCon
{
public:
    // Stays empty until the screen calls ExibirFaturasGeradas, so the generation test reads an
    // empty list as nothing invoiced.
    QStringList exibidas;
    void ExibirFaturasGeradas() override { exibidas = Fatura()->FaturasGeradas(); }
};

// Tests built on this insert their items first, then call tela(), doFornecedor() and the search,
// in that order. tela() refreshes the picker's list, so a supplier whose first item came later
// would not be offered.
class FormFaturaFornecedor : public TBillingServerTest
{
protected:
    void SetUp() override
    {
        TBillingServerTest::SetUp();
        // A skip in the base only returns from the base's own SetUp, so without this check the
        // INSERT below would still run.
        if (IsSkipped())
            return;
        fornecedor = novaPessoa();
    }

    // A supplier of its own for each test, so that only its items are listed.
    static QString novaPessoa()
    {
        // Part of a random uuid goes into the name to tell the suppliers apart. RETURNING hands
        // back the new key as the first row; if there is no row, value(0) gives an empty string.
        return Consultar("INSERT INTO pessoa (nome, tipo) VALUES ('Fornecedor ' || left(gen_random_uuid()::text, 8), 'J') "
                         "RETURNING pessoa_id").value(0).trimmed();
    }
    // The supplier key goes in as a quoted SQL literal. dias is the due date counted in days from
    // today, so item("-100", 5) falls due in five days, and the sign of valor is kept. Returns the
    // key of the new item.
    QString item(const char* valor, int dias = 10, const QString& empresa = financedemo::EmpresaCentral,
                 const char* tipo = "FAT")
    {
        return NovoItem(u"'"_s + fornecedor + u"'"_s, valor, "F", "BRL", dias, empresa, tipo);
    }
    // The item on the demo flight (open sale, sold 6 days ago, from day 14 to day 21, DU 50).
    static void naVenda(const QString& item, const char* produto = "fatura-fornecedor-demo-voo")
    {
        // The md5 of a fixed name, cast to uuid, gives the demo product's key without a lookup.
        // Several items may point to the same product, as the card-fee test does with the flight.
        executarDemo("UPDATE financeiro_item SET vendas_produtos_id = md5('" + QByteArray(produto) +
                     "')::uuid::text WHERE financeiro_item_id = '" + item.toUtf8() + "'");
    }

    // Builds the screen without showing it; a test that checks visibility must call show() itself.
    // An empty list means both demo companies, so this cannot give a screen without companies.
    std::unique_ptr<TFormFaturaFornecedorTeste> tela(QStringList empresas = {})
    {
        auto f = std::make_unique<TFormFaturaFornecedorTeste>();
        f->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        if (empresas.isEmpty())
            empresas = {financedemo::EmpresaCentral, financedemo::EmpresaPraia};
        // The list is captured by value because the screen can call this function after tela() has
        // returned.
        f->EmpresasDisponiveis = [empresas] { return empresas; };
        // The picker reads the suppliers with items now, this test's included.
        GetLookup().Obter<TDmFornecedorFaturarLookupDataClient>()->cds->Refresh();
        f->PreencherFiltroPadrao();
        return f;
    }
    // Companies come before the supplier, because the picker clears a chosen supplier that the new
    // companies do not list. The ASSERT leaves only this helper, so after a failure the calling
    // test still goes on.
    void doFornecedor(TFormFaturaFornecedorCon& f)
    {
        f.ComboFornecedorFaturar()->SelecionarEmpresas(f.ComboEmpresaHelper()->Selecionadas());
        f.ComboPessoa->setValue(fornecedor);
        ASSERT_EQ(f.ComboPessoa->Value().toString(), fornecedor) << "the supplier is offered";
    }
    // The listed items, each "key|marked|value to invoice".
    static std::map<QString, QString> linhas(TFormFaturaFornecedorCon& f)
    {
        // Keyed by item, so results do not depend on the order of the grid. Values are written
        // without decimals: an unmarked item of 100 reads "não|100".
        std::map<QString, QString> r;
        TDmFaturaFornecedorClient& d = *f.FaturaFornecedor();
        TDataSetHelper::ForEach(*d.cds, [&] {
            r[d.FINANCEIRO_ITEM_ID->AsString()] = (d.GERAR->AsBoolean() ? u"sim|"_s : u"não|"_s) +
                                                 d.VALOR_GERAR->AsCurrency().toString(0);
        });
        return r;
    }
    // The keys come back sorted, so an expected list of more than one key has to be sorted too
    // before comparing.
    static QStringList chaves(TFormFaturaFornecedorCon& f)
    {
        QStringList r;
        for (const auto& [k, v] : linhas(f))
            r << k;
        r.sort();
        return r;
    }
    // An absent gerar or valor leaves that field untouched, so a row can be marked without typing
    // a value. The cursor stays on the edited item, and CorrigirSinalAoDigitar reads its result
    // from there.
    static void editar(TFormFaturaFornecedorCon& f, const QString& item, std::optional<bool> gerar,
                       std::optional<Currency> valor = {})
    {
        TDmFaturaFornecedorClient& d = *f.FaturaFornecedor();
        ASSERT_TRUE(d.cds->Locate(u"FINANCEIRO_ITEM_ID"_s, item));
        d.cds->Edit();
        if (gerar)
            d.GERAR->setAsBoolean(*gerar);
        if (valor)
            d.VALOR_GERAR->setAsCurrency(*valor);
        d.cds->Post();
    }

    struct TMensagemVista
    {
        QString titulo, texto;
        QStringList botoes;
    };
    // Answers every message with the named button (OK when none), keeping what each said.
    TRespostaAutomaticaDialogo responder(QStringList respostas)
    {
        return TRespostaAutomaticaDialogo([this, respostas](TDialogoMensagem& d) mutable -> TModalResult {
            // The message label holds markup; turning it into plain text lets the tests compare
            // wording without tags.
            TMensagemVista m{d.LabelTitulo()->text(), QTextDocumentFragment::fromHtml(d.LabelMensagem()->text()).toPlainText(), {}};
            for (QPushButton* b : d.Botoes())
                m.botoes << b->text();
            vistas.push_back(m);
            // With no answers left, or when the button is not found, the dialog is answered with
            // mrOk and no button is clicked.
            QPushButton* b = respostas.isEmpty() ? nullptr : d.Botao(respostas.takeFirst());
            if (!b)
                return mrOk;
            // A real click runs the dialog's own handling, and the result is read from the dialog
            // afterwards instead of being assumed from the button's name.
            b->click();
            return TModalResult(d.result());
        });
    }

    QString fornecedor;
    std::vector<TMensagemVista> vistas;
};

} // namespace

TEST_F(FormFaturaFornecedor, EmpresaSoComMaisDeUmaMasSempreFiltrada)
{
    // The beach item must exist in the database although no case expects it: its absence from the
    // list is what proves the company filter.
    const QString central = item("100"), praia = item("50", 10, financedemo::EmpresaPraia);
    struct Caso
    {
        QStringList empresas;
        bool combo;
        QStringList listados;
    };
    // Both cases list only the head office item. With two companies available the combo appears,
    // but the second company is not searched until it is checked.
    const Caso casos[] = {
        {{financedemo::EmpresaCentral}, false, {central}},
        {{financedemo::EmpresaCentral, financedemo::EmpresaPraia}, true, {central}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empresas.size());
        auto f = tela(c.empresas);
        // isVisible() is false for a child of a window that was never shown, so the screen is
        // shown and its events handled before the combo is checked.
        f->show();
        QApplication::processEvents();
        EXPECT_EQ(f->LayoutItemEmpresa->isVisible(), c.combo);
        doFornecedor(*f);
        EXPECT_EQ(recusaDaPesquisa(*f), QString());
        // Only the current company is checked at first, with or without the combo.
        EXPECT_EQ(chaves(*f), c.listados);
    }
    Q_UNUSED(praia);
}

TEST_F(FormFaturaFornecedor, PorTodasAsDatasOuPorUmaDelas)
{
    // semVenda: no sale, due in 10 days. naVenda: sold 6 days ago, from day 14 to 21, due in 30.
    const QString semVenda = item("100", 10), vendido = item("200", 30);
    // Only this item gets sale, start and end dates; the other has nothing but its due date.
    naVenda(vendido);
    using C = TFormFaturaFornecedorCon;
    struct Caso
    {
        const char* nome;
        int por;
        // An empty value becomes a null date in the period, which means that side is open.
        std::optional<int> inicio, fim; // days from today
        QStringList listados;
    };
    // The sold item has dates at days -6, 14, 21 and 30. A start at 100 or an end at -10 leaves
    // all of them out, while -7 to -5 catches the sale and 20 to 22 the end. The item without a
    // sale passes every all-dates case, even with its due date at day 10 outside the bounds. The
    // range 13 to 14 shows that the last day counts.
    const Caso casos[] = {
        {"all dates, no bounds: no date condition", C::cpTodas, {}, {}, {semVenda, vendido}},
        {"all dates, a start only: no sale date still listed", C::cpTodas, 100, {}, {semVenda}},
        {"all dates, an end only", C::cpTodas, {}, -10, {semVenda}},
        {"all dates, around the sale date", C::cpTodas, -7, -5, {semVenda, vendido}},
        {"all dates, around the end date", C::cpTodas, 20, 22, {semVenda, vendido}},
        {"sale date", C::cpDataVenda, -7, {}, {vendido}},
        {"due date", C::cpVencimento, {}, 15, {semVenda}},
        {"start date", C::cpDataInicio, 13, 14, {vendido}},
        {"end date, outside", C::cpDataFim, 22, {}, {}},
    };
    // One screen serves every case, so each case sets the date kind and both bounds again;
    // otherwise the previous case's values would remain.
    auto f = tela();
    EXPECT_EQ(f->ComboPor->currentText(), u"[ Todas ]"_s);
    doFornecedor(*f);
    const QDate hoje = QDate::currentDate();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cp constants double as positions in the combo, so reordering its entries would make
        // these cases search by another date.
        f->ComboPor->setCurrentIndex(c.por);
        f->Periodo->SetDataInicio(c.inicio ? hoje.addDays(*c.inicio) : QDate());
        f->Periodo->SetDataFim(c.fim ? hoje.addDays(*c.fim) : QDate());
        EXPECT_EQ(recusaDaPesquisa(*f), QString());
        QStringList esperados = c.listados;
        esperados.sort();
        EXPECT_EQ(chaves(*f), esperados);
    }
    // The all-dates bounds: a missing one is left out, not made up.
    f->ComboPor->setCurrentIndex(C::cpTodas);
    f->Periodo->SetDataInicio(hoje);
    f->Periodo->SetDataFim(QDate());
    EXPECT_EQ(recusaDaPesquisa(*f), QString());
    EXPECT_EQ(f->DataInicio().toDate(), hoje);
    EXPECT_TRUE(f->DataFim().isNull());
}

TEST_F(FormFaturaFornecedor, AtualizarMantemAsMarcasPeloItem)
{
    const QString marcado = item("100"), desmarcado = item("200"), alterado = item("300");
    auto f = tela();
    doFornecedor(*f);
    EXPECT_EQ(recusaDaPesquisa(*f), QString());
    // Rows start unmarked on the screen.
    EXPECT_EQ(linhas(*f), (std::map<QString, QString>{{marcado, u"não|100"_s}, {desmarcado, u"não|200"_s},
                                                        {alterado, u"não|300"_s}}));
    // Marks the row and types 40 out of 100, so the refresh has both a mark and a partial value to
    // preserve.
    editar(*f, marcado, true, moeda("40"));
    // Meanwhile the sale changed: one value, and a new item.
    executarDemo("UPDATE financeiro_item SET valor = 350 WHERE financeiro_item_id = '" + alterado.toUtf8() + "'");
    const QString novo = item("50");
    // Rows are matched by item key. The marked one keeps its 40 instead of going back to 100, and
    // the unmarked one stays unmarked. The item whose value went from 300 to 350 and the one just
    // inserted both come back marked with their full value.
    f->AtualizarDadosMantendoSelecaoGrid();
    EXPECT_EQ(linhas(*f), (std::map<QString, QString>{{marcado, u"sim|40"_s}, {desmarcado, u"não|200"_s},
                                                        {alterado, u"sim|350"_s}, {novo, u"sim|50"_s}}));
    // The marks are the client's own, never changes to send.
    EXPECT_EQ(f->FaturaFornecedor()->cds->ChangeCount(), 0);
}

TEST_F(FormFaturaFornecedor, CorrigirSinalAoDigitar)
{
    const QString negativo = item("-100");
    auto f = tela();
    doFornecedor(*f);
    EXPECT_EQ(recusaDaPesquisa(*f), QString());
    EXPECT_TRUE(f->CheckCorrigirSinal->isChecked());
    // The item is -100. Typing 40 gives -40 while the correction is on, following the item's sign,
    // and stays 40 once it is off.
    const struct
    {
        bool corrigir;
        const char* esperado;
    } casos[] = {{true, "-40"}, {false, "40"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.corrigir);
        f->CheckCorrigirSinal->setChecked(c.corrigir);
        editar(*f, negativo, true, moeda("40"));
        EXPECT_EQ(f->FaturaFornecedor()->VALOR_GERAR->AsCurrency(), moeda(c.esperado));
    }
}

TEST_F(FormFaturaFornecedor, AlterarTaxaCC)
{
    // One item for each outcome: a flight that has the fee, a package with neither DU nor RAV, and
    // a reimbursement that is refused for its type.
    const QString voo = item("-500"), pacote = item("-300"), reembolso = item("20", 10, financedemo::EmpresaCentral, "RMB");
    naVenda(voo);
    naVenda(pacote, "fatura-fornecedor-demo-pacote");
    // Same product as the accepted flight item, so the type is what separates the refusal from the
    // success.
    naVenda(reembolso);
    auto f = tela();
    doFornecedor(*f);
    EXPECT_EQ(recusaDaPesquisa(*f), QString());
    Currency digitado = moeda("12");
    QString titulo;
    // Takes the place of the value prompt and always confirms. digitado is captured by reference,
    // so assigning it later changes what the next call enters.
    f->InformarValor = [&](const QString& t, Currency& v) {
        titulo = t;
        v = digitado;
        return true;
    };
    TDmFaturaFornecedorClient& d = *f->FaturaFornecedor();
    // The action works on the current row, so the item is located first. An empty result means the
    // action was accepted, and the "not listed" text keeps a missing row from passing for that.
    const auto mensagem = [&](const QString& chave, bool DU) {
        if (!d.cds->Locate(u"FINANCEIRO_ITEM_ID"_s, chave))
            return u"not listed"_s;
        return mensagemFinanceira([&] { DU ? f->ActionAlterarTaxaCCDUExecute() : f->ActionAlterarTaxaCCRAVExecute(); });
    };
    EXPECT_EQ(mensagem(reembolso, true), u"A Taxa CC só pode ser alterada em tipo Faturar."_s);
    EXPECT_EQ(mensagem(pacote, true), u"Não é possível alterar a Taxa CC DU quando não houver Taxa DU."_s);
    EXPECT_EQ(mensagem(pacote, false), u"Não é possível alterar a Taxa CC RAV quando não houver Taxa RAV."_s);
    // The flight has the fee and the right type, so this refusal can only come from the negative
    // amount.
    digitado = moeda("-1");
    EXPECT_EQ(mensagem(voo, true), u"Valor inválido."_s);

    // The casts fix two decimals, so the row reads as text such as "12.00|0.00", with DU before
    // the bar and RAV after it.
    const QByteArray taxas = "SELECT taxa_cc_du::numeric(19,2), taxa_cc_rav::numeric(19,2) FROM vendas_produtos "
                             "WHERE vendas_produtos_id = md5('fatura-fornecedor-demo-voo')::uuid::text";
    const QStringList antes = Consultar(taxas);
    digitado = moeda("12");
    EXPECT_EQ(mensagem(voo, true), QString());
    EXPECT_EQ(titulo, u"Informe o valor da Taxa CC"_s);
    const QStringList depois = Consultar(taxas);
    // The demo product is shared with other tests, so its fees go back to zero here. The values to
    // compare were already read into depois.
    executarDemo("UPDATE vendas_produtos SET taxa_cc_du = 0, taxa_cc_rav = 0 WHERE vendas_produtos_id = "
                 "md5('fatura-fornecedor-demo-voo')::uuid::text");
    // Only the DU part may change: the text after the first bar is taken from the earlier reading,
    // so a change to RAV would fail here.
    EXPECT_EQ(depois, QStringList{u"12.00|"_s + antes.value(0).section(u'|', 1)});
    // The row came back read again, still listed.
    EXPECT_TRUE(d.cds->Locate(u"FINANCEIRO_ITEM_ID"_s, voo));
    // Still 12 although the database was set back to zero above: the row was read again during the
    // action, and not since.
    EXPECT_EQ(d.TAXA_CC_DU->AsCurrency(), moeda("12"));
}

TEST_F(FormFaturaFornecedor, FornecedoresDasEmpresasUmaVezCada)
{
    item("100");
    item("50", 10, financedemo::EmpresaPraia);
    // A second supplier with an item in the beach company only, to tell apart the lists of the two
    // companies.
    const QString soPraia = novaPessoa();
    NovoItem(u"'"_s + soPraia + u"'"_s, "30", "F", "BRL", 10, financedemo::EmpresaPraia);
    auto f = tela();
    TConfiguradorLookupComboBoxFornecedorFaturar& picker = *f->ComboFornecedorFaturar();
    // Counts the rows of a supplier instead of looking for one, so that a duplicate is noticed:
    // each match adds 1.
    const auto contar = [&](const QString& pessoa) {
        int n = 0;
        TQueryDataSet& l = *picker.Lista();
        TDataSetHelper::ForEach(l, [&] { n += l.FieldByName(u"PESSOA_ID"_s).AsString() == pessoa; });
        return n;
    };
    struct Caso
    {
        const char* nome;
        QStringList empresas;
        int fornecedor, praia;
    };
    // The fixture's supplier has items in both companies and must still count 1, not 2. An empty
    // selection lists nobody; it does not mean all companies.
    const Caso casos[] = {
        {"both companies", {financedemo::EmpresaCentral, financedemo::EmpresaPraia}, 1, 1},
        {"head office", {financedemo::EmpresaCentral}, 1, 0},
        {"no company", {}, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        picker.SelecionarEmpresas(c.empresas);
        EXPECT_EQ(contar(fornecedor), c.fornecedor);
        EXPECT_EQ(contar(soPraia), c.praia);
    }
    // A chosen supplier the new companies do not list is cleared; one they list stays.
    picker.SelecionarEmpresas({financedemo::EmpresaPraia});
    // Chosen while only the beach company is selected. Adding the head office keeps the supplier
    // listed, and so chosen; leaving just the head office drops it and empties the combo.
    f->ComboPessoa->setValue(soPraia);
    picker.SelecionarEmpresas({financedemo::EmpresaCentral, financedemo::EmpresaPraia});
    EXPECT_EQ(f->ComboPessoa->Value().toString(), soPraia);
    picker.SelecionarEmpresas({financedemo::EmpresaCentral});
    EXPECT_TRUE(f->ComboPessoa->Value().toString().isEmpty());
}

TEST_F(FormFaturaFornecedor, GerarFaturasPedeUmaMarcaConfirmaEGrava)
{
    // Different due dates and a third item left unmarked, so the invoice shows which date it takes
    // and that unmarked items stay out.
    const QString primeiro = item("-100", 5), segundo = item("-60", 9), fora = item("-40", 9);
    auto f = tela();
    doFornecedor(*f);
    EXPECT_EQ(recusaDaPesquisa(*f), QString());
    {
        const auto r = responder({});
        // No row is marked yet, so a single notice is expected and no question; with no answers
        // given it is closed with OK.
        f->ActionGerarFaturasExecute();
    }
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0].titulo, u"Nada a ser gerado ou nenhum item foi selecionado."_s);
    EXPECT_EQ(vistas[0].texto, u"Selecione ao menos um item a ser faturado."_s);

    editar(*f, primeiro, true);
    // Invoices 50 of the 60, leaving 10 that must remain open.
    editar(*f, segundo, true, moeda("-50"));
    vistas.clear();
    {
        // Declined: nothing is written.
        const auto r = responder({u"Cancelar"_s});
        f->ActionGerarFaturasExecute();
    }
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0].titulo + vistas[0].texto, u"Faturar itens selecionados?"_s);
    EXPECT_TRUE(vistas[0].botoes.contains(u"Faturar"_s));
    EXPECT_TRUE(f->exibidas.isEmpty());
    {
        const auto r = responder({u"Faturar"_s});
        f->ActionGerarFaturasExecute();
    }
    // Must hold before the query below, which takes the key of the invoice from this list.
    ASSERT_EQ(f->exibidas.size(), 1);
    // The total is 100 + 50 = 150, written without sign and with movement D. The due date is 5
    // days ahead, the earlier of the two items' 5 and 9.
    EXPECT_EQ(Consultar("SELECT valor::numeric(19,2), movimento, vencimento - current_date, tipo FROM financeiro "
                        "WHERE financeiro_id = '" + f->exibidas.value(0).toUtf8() + "' AND pessoa_id = '" +
                        fornecedor.toUtf8() + "'"),
              QStringList{u"150.00|D|5|fatura_fornecedor"_s});
    // Read again: the unmarked item and the rest of the partly invoiced one are still open.
    EXPECT_EQ(Consultar("SELECT count(*) FROM financeiro_item WHERE pessoa_id = '" + fornecedor.toUtf8() +
                        "' AND financeiro_id IS NULL"),
              QStringList{u"2"_s});
    // The two rows are the unmarked -40 and the -10 left of the second item, the same count as in
    // the database, so the screen has read its list again.
    EXPECT_EQ(f->FaturaFornecedor()->cds->RecordCount(), 2);
    Q_UNUSED(fora);
}

TEST_F(FormFaturaFornecedor, LinhaAbreAVendaOuOLancamentoDeOrigem)
{
    TModuloAberturasTeste::RegistrarVendasEFinanceiro();
    const QString vendido = item("-80"), derivado = item("-20"), origem = item("-5");
    naVenda(vendido);
    // The origin item is tied to an entry, and the derived item below points to that origin. The
    // derived row has no sale, so the entry is reached through its origin.
    executarDemo("UPDATE financeiro_item SET financeiro_id = md5('financeiro-demo-fatura-fornecedor')::uuid::text "
                 "WHERE financeiro_item_id = '" + origem.toUtf8() + "'");
    executarDemo("UPDATE financeiro_item SET financeiro_item_origem_id = '" + origem.toUtf8() +
                 "' WHERE financeiro_item_id = '" + derivado.toUtf8() + "'");
    auto f = tela();
    doFornecedor(*f);
    EXPECT_EQ(recusaDaPesquisa(*f), QString());
    TDmFaturaFornecedorClient& d = *f->FaturaFornecedor();
    const QString venda = valorDemo("SELECT md5('fatura-fornecedor-demo-venda-aberta')::uuid::text");
    const QString fatura = valorDemo("SELECT md5('financeiro-demo-fatura-fornecedor')::uuid::text");
    struct Caso
    {
        const char* nome;
        QString item;
        bool naColunaValor;
        QStringList abertos;
    };
    // The first and last cases use the same sale row, so the focused column alone decides whether
    // anything opens.
    const Caso casos[] = {
        {"a row of a sale opens the sale", vendido, false, {u"Vendas:"_s + venda}},
        {"a row without sale opens its origin entry", derivado, false, {u"Contas a Pagar/Receber:"_s + fatura}},
        {"typing the value to invoice opens nothing", vendido, true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The list of opened records is static and would otherwise still hold what the previous
        // case opened.
        TModuloAberturasTeste::Abertos.clear();
        ASSERT_TRUE(d.cds->Locate(u"FINANCEIRO_ITEM_ID"_s, c.item));
        f->GridView->SetFocusedColumn(c.naColunaValor ? f->GridView->GetColumnByFieldName(u"VALOR_GERAR"_s)
                                                      : f->GridView->GetColumnByFieldName(u"DESCRICAO"_s));
        f->AbrirRegistro(nullptr);
        EXPECT_EQ(TModuloAberturasTeste::Abertos, c.abertos);
    }
}

TEST(FormFaturaFornecedorTelas, DestinoComNavioSoEmCruzeiros)
{
    TImageComboBox combo;
    // Each entry reads "text=stored value", so one comparison covers both what is shown and what
    // is saved.
    const auto itens = [&] {
        QStringList r;
        for (int i = 0; i < combo.count(); ++i)
            r << combo.itemText(i) + u'=' + combo.itemData(i).toString();
        return r;
    };
    TConfiguradorComboRegraFaturamentoDestino::ConfigurarCombo(&combo, u"PT"_s);
    EXPECT_EQ(itens(), (QStringList{u"[ Todos ]=Todos"_s, u"Nacional=Nacional"_s, u"Internacional=Internacional"_s}));
    // The same combo is configured a second time. Four entries, not seven, show that the earlier
    // ones were replaced.
    TConfiguradorComboRegraFaturamentoDestino::ConfigurarCombo(&combo, u"SV"_s);
    EXPECT_EQ(itens().size(), 4);
    EXPECT_EQ(itens().last(), u"Navio=Navio"_s);
}

TEST(FormFaturaFornecedorTelas, InformacaoComOLinkDoArtigoENenhumaTela)
{
    QString titulo, texto;
    TDialogIcon icone = tdiNone;
    const TRespostaAutomaticaDialogo r([&](TDialogoMensagem& d) {
        titulo = d.LabelTitulo()->text();
        texto = d.LabelMensagem()->text();
        icone = d.Icone();
        return mrOk;
    });
    bool abortou = false;
    try {
        // The constructor shows the message and then throws EAbort, so the object never comes to
        // exist and no screen can be shown.
        TFormFaturaFornecedorInformacao f;
    } catch (const EAbort&) {
        abortou = true;
    }
    EXPECT_TRUE(abortou);
    EXPECT_EQ(titulo, u"Mudamos o processo de geração da fatura fornecedor."_s);
    EXPECT_EQ(icone, tdiInformation);
    // The raw markup is compared here, unlike in responder(), because the link itself is what is
    // being checked.
    EXPECT_TRUE(texto.contains(u"nova-fatura-fornecedor\">Nova Fatura Fornecedor</A>"_s)) << texto.toStdString();
}
