// The two dialogs around invoice items: the due date that moved items go to, and the card fees and
// commission of a sold product, read from and saved to the local server.
#include "FinanceServerTest.h"
#include "LocalTestServer.h"
#include "ServicosVendaTeste.h"

#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ui/DataDestinoFaturaItensForm.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/RegistrarSales.h"
#include "sales/ui/FormAlterarTaxasCCComissoes.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both products must exist in the demonstration data. The tests tell them apart by the fee rows
// the dialog shows: the first hides the DU rows, the second shows them.
const QString ProdutoHospedagem = u"5d7e3c1a-8b2f-4e6a-9c4d-1f0a2b3c4d83"_s;
const QString ProdutoPassagem = u"39476d8f-d375-4daa-94ea-4136da2be63a"_s;

// Overriding one TrackEvent would hide the base's other overloads, hence the using declaration.
// Both overrides end in the same list.
class TAnalyticsGravado : public TAnalytics
{
public:
    using TAnalytics::TrackEvent;
    void TrackEvent(const QString& event, const QString& description) override { eventos << event + u'|' + description; }
    // Amount and details are dropped, so an event reads "event|description" whichever overload the
    // dialog calls.
    void TrackEvent(const QString& event, const QString& description, int, const QVariant&) override
    {
        TrackEvent(event, description);
    }
    QStringList eventos;
};

TEST(DataDestinoFaturaItens, ExigeUmaDataEEntregaAEscolhida)
{
    TDataDestinoFaturaItensForm form;
    EXPECT_EQ(form.windowTitle(), u"Mover itens selecionados"_s);
    EXPECT_TRUE(form.EditVencimento()->vazio());
    QString mensagem;
    // ActionOKExecute reports a refusal by returning false and handing the exception to this
    // handler, so the text can only be caught here. Rethrowing the pointer is the way to get back
    // to the typed exception.
    SetTratadorExcecaoTela([&](std::exception_ptr e, QWidget*) {
        try {
            std::rethrow_exception(e);
        } catch (const Exception& x) {
            mensagem = x.message();
        }
    });
    EXPECT_FALSE(form.ActionOKExecute());
    // The handler refers to the local mensagem, so it must be taken out before the test returns.
    SetTratadorExcecaoTela(nullptr);
    EXPECT_EQ(mensagem, u"Informe uma data."_s);
    EXPECT_TRUE(form.DataSelecionada().isNull());
    const QDate data(2027, 3, 15);
    form.EditVencimento()->setData(data);
    EXPECT_TRUE(form.ActionOKExecute());
    EXPECT_EQ(form.DataSelecionada(), data);
}

class AlterarTaxasCCComissoes : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        if (IsSkipped())
            return;
        registrarCadastros();
        static const bool registrado = [] {
            RegistrarSales(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        servicos = std::make_unique<TServicosVendaTeste>();
        // The dialog class keeps this pointer for its later instances, while analytics belongs to
        // one test's fixture; TearDown therefore sets it back to null.
        TFormAlterarTaxasCCComissoes::SetAnalytics(&analytics);
    }
    // Undoes SetUp in reverse: the analytics pointer first, then the sale services, and the base
    // fixture last.
    void TearDown() override
    {
        TFormAlterarTaxasCCComissoes::SetAnalytics(nullptr);
        servicos.reset();
        TFinanceServerTest::TearDown();
    }
    // A sale with one line of the product; the line's key.
    static QString NovaVendaCom(const QString& produto, QString& venda)
    {
        // Each insert returns the key the next one needs: person, sale, line, passenger. The line
        // starts with a commission of 100, which the tests then overwrite.
        const QString pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES ('Pagante das taxas', 'F') RETURNING pessoa_id");
        venda = valorDemo("INSERT INTO vendas (vendedor_id, pagante_id, empresa_id) VALUES ('" + pessoa.toUtf8() + "', '" +
                          pessoa.toUtf8() + "', '" + financedemo::EmpresaCentral.toUtf8() + "') RETURNING id");
        const QString linha = valorDemo(
            "INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, tipo, data_inicio, documento, "
            "total_produtos, taxa_du, taxa_rav, valor_comissao) VALUES ('" + venda.toUtf8() + "', '" + produto.toUtf8() +
            "', md5('fornecimento-outros-mar-aberto')::uuid::text, 'OU', current_date, 'DOC-77', 1500, 40, 25, 100) "
            "RETURNING vendas_produtos_id");
        // Products that need a passenger are refused without one.
        valorDemo("INSERT INTO vendas_produtos_passageiros (vendas_produtos_id, pessoa_id, passageiro_nome) VALUES ('" +
                  linha.toUtf8() + "', '" + pessoa.toUtf8() + "', 'Pagante das taxas') RETURNING 1");
        return linha;
    }
    // Gives "commission|RAV card fee|time of update", for example "135.50|0.00|" and the stamp.
    // The casts fix two decimals, and the stamp lets a comparison notice a rewrite that left both
    // amounts equal.
    static QString Linha(const QString& linha)
    {
        return valorDemo("SELECT valor_comissao::numeric(19,2) || '|' || taxa_cc_rav::numeric(19,2) || '|' || atualizado_em "
                         "FROM vendas_produtos WHERE vendas_produtos_id = '" + linha.toUtf8() + "'");
    }
    // The dialog on the line, shown and past its after-show steps.
    std::unique_ptr<TFormAlterarTaxasCCComissoes> Exibir(const QString& produto, QString* linha = nullptr)
    {
        QString venda;
        const QString l = NovaVendaCom(produto, venda);
        if (linha)
            *linha = l;
        auto form = std::make_unique<TFormAlterarTaxasCCComissoes>();
        form->Carregar(venda, l);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Being exposed is not enough: steps queued by the show event run only when the event loop
        // turns.
        QApplication::processEvents();
        return form;
    }
    // Typed as a clerk types it, over what the editor shows.
    static void Digitar(TCurrencyEdit* e, const QString& texto)
    {
        // Key events act on the editor as on screen only once its window is active and it has the
        // focus. Selecting everything makes the typed text replace the old amount instead of
        // joining it.
        QApplication::setActiveWindow(e->window());
        e->setFocus();
        ASSERT_TRUE(e->hasFocus());
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Asks the layout and not the widget, because a widget inside a hidden group reports itself
    // invisible even when its own row is shown.
    static bool LinhaVisivel(TFormAlterarTaxasCCComissoes& f, QWidget* campo)
    {
        return f.LayoutTaxas()->isRowVisible(campo);
    }

    std::unique_ptr<TServicosVendaTeste> servicos;
    TAnalyticsGravado analytics;
};

} // namespace

TEST_F(AlterarTaxasCCComissoes, TaxasConformeOTipoDoProduto)
{
    struct Caso
    {
        const char* nome;
        QString produto;
        bool taxas, du;
    };
    const Caso casos[] = {
        {"hotel: fees without DU", ProdutoHospedagem, true, false},
        {"exchange: no fees", QString::fromLatin1(ProdutoConsts::Cambio), false, false},
        {"air ticket: every fee", ProdutoPassagem, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto form = Exibir(c.produto);
        EXPECT_EQ(form->windowTitle(), u"Alterar taxas CC e comissões"_s);
        EXPECT_EQ(form->GrupoTaxas()->isVisible(), c.taxas);
        EXPECT_EQ(LinhaVisivel(*form, form->LabelTaxaDU()), c.du);
        EXPECT_EQ(LinhaVisivel(*form, form->EditTaxaCCDU()), c.du);
        // Holds for the exchange product too, where the whole group is hidden: the RAV row itself
        // is never switched off, only the DU rows are.
        EXPECT_TRUE(LinhaVisivel(*form, form->EditTaxaCCRAV()));
        EXPECT_EQ(form->findChild<QLabel*>(u"LabelDocumento"_s)->text(), u"DOC-77"_s);
    }
}

TEST_F(AlterarTaxasCCComissoes, OKSemAlteracaoNadaEnviaAlteracaoSalvaERegistraORotulo)
{
    QString linha;
    auto form = Exibir(ProdutoHospedagem, &linha);
    const QString antes = Linha(linha);
    EXPECT_TRUE(form->ActionOKExecute());
    // Linha includes the update stamp, so equality means the row was not written again, not merely
    // that its amounts match.
    EXPECT_EQ(Linha(linha), antes);
    EXPECT_TRUE(analytics.eventos.isEmpty());

    form = Exibir(ProdutoHospedagem, &linha);
    // The editor takes the decimal comma: "135,5" is stored as 135.50, while the RAV fee nobody
    // touched stays 0.00.
    Digitar(form->EditValorComissao(), u"135,5"_s);
    EXPECT_TRUE(form->ActionOKExecute());
    EXPECT_TRUE(Linha(linha).startsWith(u"135.50|0.00|"_s)) << Linha(linha).toStdString();
    // The expected label is read from the field itself, so rewording it does not break the test.
    const QString rotulo = form->Venda().cdsVendasProdutos->FieldByName(u"VALOR_COMISSAO"_s).DisplayLabel();
    EXPECT_EQ(analytics.eventos, QStringList{u"Alterar taxas CC e comissões|"_s + rotulo});

    // Two fields: their labels joined.
    analytics.eventos.clear();
    // The new dialog is built before the assignment destroys the previous one; linha now holds the
    // key of the new line.
    form = Exibir(ProdutoPassagem, &linha);
    Digitar(form->EditValorComissao(), u"90"_s);
    Digitar(form->EditTaxaCCRAV(), u"3"_s);
    EXPECT_TRUE(form->ActionOKExecute());
    EXPECT_TRUE(Linha(linha).startsWith(u"90.00|3.00|"_s)) << Linha(linha).toStdString();
    const TQueryDataSet& p = *form->Venda().cdsVendasProdutos;
    // The commission was typed first, yet the RAV fee's label comes first: the order does not
    // follow the typing.
    EXPECT_EQ(analytics.eventos, QStringList{u"Alterar taxas CC e comissões|"_s +
                                             p.FieldByName(u"TAXA_CC_RAV"_s).DisplayLabel() + u", "_s +
                                             p.FieldByName(u"VALOR_COMISSAO"_s).DisplayLabel()});
}

TEST_F(AlterarTaxasCCComissoes, SalvamentoRecusadoNaoRegistraUsoEODialogoFicaAberto)
{
    QString linha;
    auto form = Exibir(ProdutoHospedagem, &linha);
    // Someone else saved the line meanwhile: the server refuses this change.
    valorDemo("UPDATE vendas_produtos SET valor_over = valor_over WHERE vendas_produtos_id = '" + linha.toUtf8() +
              "' RETURNING 1");
    // Read after the other user's write, so the comparison below proves that this dialog added
    // nothing on top of it.
    const QString gravada = Linha(linha);
    Digitar(form->EditValorComissao(), u"7"_s);
    int avisos = 0;
    // Answers OK in the user's place; without it the modal message would wait for a click. It has
    // to stay in scope while the action runs.
    const TRespostaAutomaticaDialogo ok([&](TDialogoMensagem&) -> TModalResult {
        ++avisos;
        return mrOk;
    });
    EXPECT_FALSE(form->ActionOKExecute());
    // Zero means the dialog was neither accepted nor closed with another code, so the clerk still
    // has the typed amount in front of them.
    EXPECT_EQ(form->result(), 0);
    EXPECT_EQ(Linha(linha), gravada);
    EXPECT_TRUE(analytics.eventos.isEmpty());
}
