// "Gerar Fatura" over an in-memory sale with open supplier items: the product and supplier it
// starts on, the options and the movement column they leave editable, the rows of a down payment;
// and the finance-item form of an item without payment data.
#include "PagamentosTelaTeste.h"
#include "VendaPagamentoTeste.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "payments/VendaPagamentoFornecedorData.h"
#include "payments/ui/FormFinanceiroItemMan.h"
#include "payments/ui/FormVendaFaturaFornecedor.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using F = TFormaPagamentoVenda;

// The usage events of this program, "event|description" in the order sent (the tracker is made
// from the registry's class on first use, so this registers before any test runs).
class TAnalyticsPagamentosTela : public TAnalytics
{
    Q_OBJECT

public:
    // Q_INVOKABLE exposes the constructor to Qt's meta-object system, so an instance can be made
    // from the class's QMetaObject alone.
    Q_INVOKABLE explicit TAnalyticsPagamentosTela(QObject* parent = nullptr) : TAnalytics(parent) {}
    void TrackEvent(const QString& e, const QString& d) override { eventos << e + u'|' + d; }
    // Both overloads are overridden so that an event is recorded whichever one sends it. The last
    // two arguments are dropped, and the entry has the same "event|description" shape as above.
    void TrackEvent(const QString& e, const QString& d, int, const QVariant&) override { eventos << e + u'|' + d; }
    // Static, so tests can read it without holding the tracker. The entries therefore survive from
    // one test to the next, and a test that compares the whole list has to clear it first.
    static inline QStringList eventos;
};

namespace {

// The value is never read. The variable exists so that its initializer runs the registration
// during static initialization.
const bool analyticsRegistrado = [] {
    TAppRegistry::Instance().AddClass<TAnalyticsPagamentosTela>();
    return true;
}();

using FaturaFornecedor = TPagamentosTelaTest;

// The last lambda given to abrir sets the supplier and product to start on, and the first one
// checks the form that results. Supplier A's item is added first, so landing on product B cannot
// be mistaken for simply taking the first item.
TEST_F(FaturaFornecedor, ProdutoPreselecionadoESinalSomenteLeituraVermelho)
{
    TVendaPagamentoMemoria s;
    s.item(s.fo(), s.a, "FAT", "-200", VpFornecedorA);
    s.item(s.fo(), s.b, "FAT", "-120", VpRepresentanteB);
    s.item(s.fo(), s.b, "FAT", "-30", VpRepresentanteB);
    auto m = s.modulo<TDmVendaPagamentoFornecedor>();
    m->AdicionarItensPagamentoAvulso();
    abrir<TFormVendaFaturaFornecedor>(
        *m, true,
        [&](TFormVendaFaturaFornecedor& f) {
            EXPECT_EQ(f.windowTitle(), u"Gerar Fatura"_s);
            EXPECT_EQ(f.Configurador()->ItemAtual().ID, QString::fromLatin1(VpRepresentanteB)) << "the product's";
            EXPECT_EQ(m->cdsSaldoProdutoID->AsString(), s.b) << "its row is current";
            EXPECT_TRUE(m->cdsSaldoGerar->AsBoolean());
            EXPECT_TRUE(f.RadioSaldo()->isChecked());
            EXPECT_FALSE(f.EditVencimento()->isVisible());
            EXPECT_FALSE(f.FramePagante()->isVisible());
            EXPECT_EQ(f.LabelAjuda()->text().contains(u"Como gerar pagamento avulso?"_s), true);
            TGridColumn* movimento = f.ColunaMovimento();
            // A failed ASSERT leaves only this lambda, not the test. It is needed here because the
            // column is dereferenced from the next line on.
            ASSERT_TRUE(movimento);
            EXPECT_FALSE(movimento->ReadOnly());
            EXPECT_EQ(f.GridViewProdutos()->GetColumnByFieldName(u"ValorTotal"_s)->HeaderHint(),
                      TFormVendaFaturaFornecedor::HintValorTotal);
            const int linhas = f.GridViewProdutos()->DataController()->RecordCount();
            // With no rows, the colour comparisons further down would hold trivially.
            ASSERT_GT(linhas, 0);
            TDmRepositorioDx& r = TDmRepositorioDx::Instance();
            // Collects one style pointer per row, in row order. It uses the row count taken above,
            // so it relies on the options not changing the number of rows.
            const auto estilos = [&] {
                std::vector<const TGridStyle*> e;
                for (int i = 0; i < linhas; ++i)
                    e.push_back(estilo(f, i));
                return e;
            };
            // Counts by the address of the shared style object, not by its colour. A different
            // style that happened to be red would not count.
            const auto vermelhas = [&] {
                int n = 0;
                for (const TGridStyle* e : estilos())
                    n += e == &r.cxStyleVermelho;
                return n;
            };
            // Taken before any option is switched, so the end of the test can prove that returning
            // to "Saldo" undoes the colouring row by row.
            const std::vector<const TGridStyle*> antes = estilos();
            // setChecked emits toggled but not clicked, so what follows holds only while the form
            // reacts to the change of state itself.
            f.RadioSinal()->setChecked(true);
            EXPECT_EQ(m->OpcaoGerarSelecionada(), TOpcaoGerar::ogSinal);
            EXPECT_TRUE(movimento->ReadOnly());
            EXPECT_EQ(movimento->ShowEditButtons(), isebNever);
            int marcadas = 0;
            // Each true value adds 1. The expected number of red rows is thus read from the grid's
            // own marks instead of being fixed here, and the check that it exceeds 0 keeps the
            // comparison meaningful.
            for (int i = 0; i < linhas; ++i)
                marcadas += f.GridViewProdutos()->DataController()->Value(i, m->cdsSaldoGerar).toBool();
            EXPECT_GT(marcadas, 0);
            EXPECT_EQ(vermelhas(), marcadas) << "every marked row";
            f.RadioSaldo()->setChecked(true);
            EXPECT_EQ(m->OpcaoGerarSelecionada(), TOpcaoGerar::ogSaldo);
            EXPECT_FALSE(movimento->ReadOnly());
            EXPECT_EQ(estilos(), antes) << "the base colours again";
            EXPECT_EQ(TFormVendaFaturaFornecedor::TextoOpcao(f.OpcaoSelecionada()), u"Saldo"_s);
        },
        F::fpvFaturar,
        [&](TFormVendaFaturaFornecedor& f) {
            f.FFornecedorIDSelecionar = QString::fromLatin1(VpRepresentanteB);
            f.FProdutoIDSelecionar = s.b;
        });
}

// Saving sends the ad-hoc payment's own event with the option chosen, instead of the generic
// record event; Cancel sends nothing. The total's formula hint stays up and "Movimento" cannot be
// hidden.
TEST_F(FaturaFornecedor, EventoDeUsoComAOpcaoEscolhida)
{
    // Each option is paired with the text its event must carry. Every pair runs once cancelled and
    // once confirmed, which makes six forms in all.
    const std::pair<TOpcaoGerar, QString> casos[] = {{TOpcaoGerar::ogSaldo, u"Saldo"_s},
                                                     {TOpcaoGerar::ogSaldoReceitas, u"Saldo + Receitas"_s},
                                                     {TOpcaoGerar::ogSinal, u"Sinal"_s}};
    for (const auto& [opcao, texto] : casos) {
        // Each pass builds its own sale and module, so the amount posted in one pass cannot reach
        // the next.
        for (const bool ok : {false, true}) {
            TVendaPagamentoMemoria s;
            s.item(s.fo(), s.a, "FAT", "-200", VpFornecedorA);
            auto m = s.modulo<TDmVendaPagamentoFornecedor>();
            m->AdicionarItensPagamentoAvulso();
            // Cleared before the form opens, not just before saving, so an event sent while
            // opening would also break the exact comparison below.
            TAnalyticsPagamentosTela::eventos.clear();
            erros.clear();
            abrir<TFormVendaFaturaFornecedor>(
                *m, true,
                [&](TFormVendaFaturaFornecedor& f) {
                    EXPECT_EQ(f.GridViewProdutos()->OptionsBehavior.HintHidePause, 0);
                    EXPECT_FALSE(f.ColunaMovimento()->Hideable());
                    EXPECT_TRUE(f.GridViewProdutos()->GetColumnByFieldName(u"ValorTotal"_s)->Hideable());
                    EXPECT_EQ(f.OpcaoSelecionada(), opcao);
                    // Edit works on the current row, so the cursor must be on product A first. The
                    // amount is negative like the open item: -150 of the -200.
                    ASSERT_TRUE(m->cdsSaldo->Locate(m->cdsSaldoProdutoID->FieldName(), s.a));
                    m->cdsSaldo->Edit();
                    m->cdsSaldoValorPago->setAsCurrency(vpC("-150"));
                    m->cdsSaldo->Post();
                    if (ok)
                        f.ActionOkExecute();
                    else
                        f.ActionCancelarExecute();
                },
                F::fpvFaturar, [&](TFormVendaFaturaFornecedor& f) {
                    f.FFornecedorIDSelecionar = QString::fromLatin1(VpFornecedorA);
                    f.FTipo = opcao;
                });
            EXPECT_EQ(erros, QStringList()) << texto.toStdString();
            // The whole list is compared, so a second event of any kind fails too. For the deposit
            // option a confirmed form must leave exactly one entry, EventoUso followed by
            // "|Sinal".
            EXPECT_EQ(TAnalyticsPagamentosTela::eventos,
                      ok ? QStringList{TFormVendaFaturaFornecedor::EventoUso + u'|' + texto} : QStringList())
                << texto.toStdString() << ok;
        }
    }
}

// Only FTipo is set before the form is checked. The radio button, the module's option and the
// read-only column must already agree without anything being clicked.
TEST_F(FaturaFornecedor, ComecaNaOpcaoPedida)
{
    TVendaPagamentoMemoria s;
    s.item(s.fo(), s.a, "FAT", "-200", VpFornecedorA);
    auto m = s.modulo<TDmVendaPagamentoFornecedor>();
    m->AdicionarItensPagamentoAvulso();
    abrir<TFormVendaFaturaFornecedor>(
        *m, true,
        [&](TFormVendaFaturaFornecedor& f) {
            EXPECT_TRUE(f.RadioSinal()->isChecked());
            EXPECT_EQ(m->OpcaoGerarSelecionada(), TOpcaoGerar::ogSinal);
            EXPECT_TRUE(f.ColunaMovimento()->ReadOnly());
        },
        F::fpvFaturar, [](TFormVendaFaturaFornecedor& f) { f.FTipo = TOpcaoGerar::ogSinal; });
}

TEST_F(FaturaFornecedor, ItemSemVencimentoRecusadoETituloPorTipo)
{
    TVendaPagamentoMemoria s;
    s.item(s.fo(), s.a, "FAT", "-200", VpFornecedorA);
    s.item(s.fo(), s.a, "RMB", "-50", VpFornecedorA);
    const std::pair<const char*, QString> casos[] = {{"FAT", u"Faturar"_s}, {"RMB", u"Reembolso"_s}};
    for (const auto& [tipo, titulo] : casos) {
        // Moves the shared cursor to the item of this type. The form opened below edits that
        // record, and its title follows the type.
        ASSERT_TRUE(s.fo().cds->Locate(u"TIPO"_s, QString::fromLatin1(tipo)));
        s.fo().cds->Edit();
        // An empty due date is what makes OK refuse the record. The field can only be changed
        // between Edit and Post.
        s.fo().VENCIMENTO->Clear();
        s.fo().cds->Post();
        erros.clear();
        controles.clear();
        // The expectations sit in a callback. Without this flag the test would pass silently if
        // the editor never opened.
        bool executou = false;
        // Registered before EditarRegistro because that call opens the editor. It is set again in
        // each pass since it captures that pass's title and flag by reference.
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            executou = true;
            auto& f = static_cast<TFormFinanceiroItemMan&>(e);
            EXPECT_EQ(f.windowTitle(), titulo);
            EXPECT_FALSE(f.ButtonExcluir()->isVisible());
            f.EditDescricao()->setText(u"Conferir voucher"_s);
            // Qt emits textEdited only for typing by the user, not for setText, so the test sends
            // it by hand to imitate typing.
            emit f.EditDescricao()->textEdited(f.EditDescricao()->text());
            f.ActionOkExecute();
            // value(0) gives an empty default when the list has no entries, so a missing message
            // fails the check instead of reading out of range.
            EXPECT_EQ(erros.value(0), TFormFinanceiroItemMan::MensagemVencimento);
            EXPECT_EQ(controles.value(0), f.EditVencimento());
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.EditDescricao()->text(), u"Conferir voucher"_s) << "what was typed stays";
        });
        const std::unique_ptr<TFormFinanceiroItemMan> form(TFormBaseCore::Criar<TFormFinanceiroItemMan>());
        form->EditarRegistro(static_cast<TCustomDM*>(&s.fo()), false);
        EXPECT_TRUE(executou);
    }
}

} // namespace

#include "FaturaFornecedor_test.moc"
