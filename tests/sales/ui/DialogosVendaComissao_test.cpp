// The commission dialog and the cancellation-reason input: the percentage and value rules, a
// commission added from the editor's Comissões tab saved on the local server, and the reason's
// minimum length.
#include "VendaManTelaTeste.h"
#include "FormsTestSupport.h"
#include "VendaPagamentosTeste.h"

#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "payments/ui/RegistrarTelasPagamentos.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/EmpresaLookupDataClient.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/ui/FormComissaoVendaMan.h"
#include "sales/ui/FormInputMotivoCancelamento.h"
#include "sales/ui/FormVendaMan.h"
#include "sales/ui/FormVendaManComissoes.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// Cents and hundredths of a percent, halves away from zero; zero in, zero out.
TEST(FormComissaoVendaMan, PercentualEValor)
{
    struct Caso
    {
        const char *base, *percentual, *valor;
    };
    const Caso porPercentual[] = {
        {"1000", "10", "100"}, {"1000", "0", "0"}, {"10.05", "50", "5.03"}, {"-10.05", "50", "-5.03"},
        {"333.33", "33.33", "111.1"}, {"0", "10", "0"},
    };
    for (const Caso& c : porPercentual)
        EXPECT_EQ(TFormComissaoVendaMan::ValorDoPercentual(psC(c.base), psC(c.percentual)), psC(c.valor))
            << c.base << " × " << c.percentual;
    const Caso porValor[] = {
        {"1000", "25", "250"}, {"3", "33.33", "1"}, {"3", "66.67", "2"}, {"0", "0", "80"}, {"1000", "0", "0"},
        {"-200", "-12.5", "25"},
    };
    for (const Caso& c : porValor)
        EXPECT_EQ(TFormComissaoVendaMan::PercentualDoValor(psC(c.base), psC(c.valor)), psC(c.percentual))
            << c.valor << " / " << c.base;
}

// Blanks around the reason do not count: 19 characters are refused and the dialog stays; 20 pass.
TEST(FormInputMotivoCancelameno, MinimoDeVinteCaracteres)
{
    TErrosColetados tela;
    bool ficouAberto = false;
    AoAbrirModal([&](QWidget* w) {
        auto* d = qobject_cast<TFormInputMotivoCancelameno*>(w);
        ASSERT_TRUE(d);
        d->Edit()->setText(u"   "_s + QString(19, u'x') + u"   "_s);
        d->ActionOKExecute();
        ficouAberto = d->isVisible();
        d->Edit()->setText(QString(20, u'y'));
        d->ActionOKExecute();
        if (d->isVisible())
            d->ActionCancelarExecute();
    });
    QString motivo;
    EXPECT_TRUE(TFormInputMotivoCancelameno::Text(u"Cancelar Nota"_s, u"Motivo:"_s, motivo));
    EXPECT_TRUE(ficouAberto);
    EXPECT_EQ(tela.erros, QStringList{u"O motivo do cancelamento deve possuir no mínimo 20 caracteres."_s});
    EXPECT_EQ(motivo, QString(20, u'y'));
}

class ComissoesVenda : public VendaManTela
{
protected:
    // The sale saved, then closed on the server; its id.
    static QString vendaFechada(TVendaDuasLinhas& s)
    {
        EXPECT_EQ(s.v().ApplyUpdates(), 0);
        const QString id = s.v().ID->AsString();
        atualizarVendedores();
        valorDemo("UPDATE vendas SET situacao = 'F' WHERE id = " + q(id) + " RETURNING id");
        return id;
    }
};

namespace {

// The editor on a saved sale at its Comissões tab; the errors and the messages shown kept, every
// message answered.
struct TEditorComissoes
{
    explicit TEditorComissoes(const QString& VendaID)
        : respostas([this](TDialogoMensagem& d) {
              mensagens << (d.LabelTitulo() ? d.LabelTitulo()->text() : QString()) + u'|' +
                               (d.LabelMensagem() ? d.LabelMensagem()->text() : QString());
              return mrOk;
          })
    {
        EXPECT_TRUE(t.v().cdsVendas->TryGetRecordByPK(VendaID));
        form.SetDataModule(&t.v());
        form.show();
        QApplication::processEvents();
        form.cxPageControl()->setCurrentWidget(form.cxTabSheetComissoes());
    }
    TErrosColetados tela;
    QStringList mensagens;
    TRespostaAutomaticaDialogo respostas;
    TVendaTeste t;
    TFormVendaMan form;
};

} // namespace

// On a closed sale of 1000,00: the salesperson's commission at 10 % is 100,00 and typing 250,00
// makes it 25 %, saved; the intermediary's is refused without one; a commission without invoice
// says so; with products equal to the rebates a typed value stays and the percentage is 0.
TEST_F(ComissoesVenda, AdicionadasPorFuncaoEPercentual)
{
    TVendaDuasLinhas s;
    const QString id = vendaFechada(s);
    TEditorComissoes e(id);
    TErrosColetados& tela = e.tela;
    QStringList& mensagens = e.mensagens;
    TVendaTeste& t = e.t;
    TFormVendaMan& form = e.form;
    TVendaManComissoes& c = *form.Comissoes();

    Currency valorAposPercentual, percentualAposValor;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormComissaoVendaMan&>(e);
        EXPECT_EQ(f.windowTitle(), u"Adicionar"_s);
        f.EditPercentual()->setValue(psC("10"));
        valorAposPercentual = f.EditValor()->value();
        f.EditValor()->setValue(psC("250"));
        percentualAposValor = f.EditPercentual()->value();
        f.ActionOkExecute();
    });
    c.ActionAdicionarComissaoVendedor()->trigger();
    EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'|').toStdString();
    EXPECT_EQ(valorAposPercentual, psC("100"));
    EXPECT_EQ(percentualAposValor, psC("25"));
    EXPECT_EQ(consultar("SELECT pessoa_id, funcao_pessoa_id, valor::numeric(19,2) FROM vendas_comissao WHERE vendas_id = " +
                        q(id)).join(u'/').toStdString(),
              QString(t.v().VENDEDOR_ID->AsString() + u'|' + QString::fromLatin1(TVendaManComissoes::FuncaoVendedor) +
                      u"|250.00"_s).toStdString());

    c.ActionAdicionarComissaoIntermediario()->trigger();
    EXPECT_EQ(tela.erros, QStringList{u"Esta venda não possui intermediário."_s});

    c.ActionAbrirFatura()->trigger();
    EXPECT_EQ(mensagens, QStringList{u"Alerta|Ainda não existe fatura gerada para esta comissão."_s});

    // Products all given back as rebates: the base is zero.
    t.v().cdsVendas->Edit();
    t.v().cdsVendas->FieldByName(u"ABATIMENTOS"_s).setAsCurrency(t.v().cdsVendas->FieldByName(u"TOTAL_PRODUTOS"_s).AsCurrency());
    Currency percentual = psC("1"), valor;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormComissaoVendaMan&>(e);
        f.EditPercentual()->setValue(psC("7"));
        f.EditValor()->setValue(psC("80"));
        percentual = f.EditPercentual()->value();
        valor = f.EditValor()->value();
    });
    c.ActionAdicionarComissaoPessoa()->trigger();
    EXPECT_EQ(percentual, Currency());
    EXPECT_EQ(valor, psC("80"));
    t.v().cdsVendas->Cancel();
    form.close();
}

// A commission whose invoice exists: "Abrir Fatura" opens that entry in the entry editor, no alert;
// saved there, the commissions are read again.
TEST_F(ComissoesVenda, AbrirFaturaExistente)
{
    TVendaDuasLinhas s;
    const QString id = vendaFechada(s);
    const QString fatura = valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, movimento, pessoa_id, valor, "
                                     "valor_final) VALUES (" + q(financedemo::EmpresaCentral) + ", 'Comissão', '2027-06-30', "
                                     "'D', " + q(s.pagante) + ", 25, 25) RETURNING financeiro_id");
    valorDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES (" + q(fatura) +
              ", " + q(Despesa) + ", 'D', 25) RETURNING financeiro_categoria_id");
    valorDemo("INSERT INTO vendas_comissao (vendas_id, financeiro_id, pessoa_id, funcao_pessoa_id, descricao, empresa_id, "
              "valor) VALUES (" + q(id) + ", " + q(fatura) + ", " + q(s.pagante) + ", " +
              q(QString::fromLatin1(TVendaManComissoes::FuncaoVendedor)) + ", 'Comissão', " +
              q(financedemo::EmpresaCentral) + ", 25) RETURNING vendas_comissao_id");
    TEditorComissoes e(id);
    TVendaManComissoes& c = *e.form.Comissoes();
    ASSERT_EQ(e.t.v().Comissao()->cdsVendasComissao->RecordCount(), 1);

    for (const bool gravar : {false, true}) {
        SCOPED_TRACE(gravar);
        QStringList abertas;
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            abertas << e.DataSet()->FieldByName(u"FINANCEIRO_ID"_s).AsString();
            e.DataSet()->FieldByName(u"DESCRICAO"_s).setAsString(u"Comissão revista"_s);
            gravar ? e.ActionOkExecute() : e.ActionCancelarExecute();
        });
        c.ActionAbrirFatura()->trigger();
        EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'|').toStdString();
        EXPECT_TRUE(e.mensagens.isEmpty()) << e.mensagens.join(u'|').toStdString();
        EXPECT_EQ(abertas, QStringList{fatura});
        EXPECT_EQ(consultar("SELECT descricao FROM financeiro WHERE financeiro_id = " + q(fatura)),
                  QStringList{gravar ? u"Comissão revista"_s : u"Comissão"_s});
        // Still listed with its invoice.
        ASSERT_TRUE(e.t.v().Comissao()->cdsVendasComissao->Active());
        EXPECT_EQ(e.t.v().Comissao()->FINANCEIRO_ID->AsString(), fatura);
    }
}
