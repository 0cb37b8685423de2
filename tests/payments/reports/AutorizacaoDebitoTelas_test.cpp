/*
 * Exercises the instalment dialog of the debit authorisation and the prints that open it,
 * answering the dialogs from code. The first tests work on the dialog alone: it is configured,
 * filled in, confirmed with ActionOKExecute and read back through Dados. The others print over the
 * demo sale, where Preparar and Imprimir open the dialogs themselves, so responder has to be
 * called before each print to leave the answers waiting. Its handlers record what they saw in the
 * fixture's fields, which are checked once the print has returned or thrown EAbort.
 */
#include "FormsTestSupport.h"
#include "AutorizacaoDebitoVendaTeste.h"

#include "forms/ui/BalaoValidacao.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/ValidacaoVisual.h"
#include "payments/AutorizacaoDebito.h"
#include "payments/BaseAutorizacaoDebitoReport.h"
#include "payments/DmAutorizacaoDebito.h"
#include "payments/ui/AutorizacaoDebitoImpressaoCVC.h"
#include "payments/ui/BaseAutorizacaoDebitoImpressao.h"
#include "payments/ui/FormAutorizacaoDebitoParcelamento.h"
#include "payments/ui/FormCartaoCreditoMan.h"
#include "platform/DataSetTypes.h"
#include "platform/Relatorio.h"
#include "reports/CustomReportData.h"
#include "reports/SaidaRelatorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A preview that counts the pages it was shown.
class TPreviewContado : public TSaidaRelatorio
{
public:
    void Visualizar(TCustomDmReport& m) override
    {
        ++Visualizacoes;
        Paginas = m.Report().Preparado().Count();
        Nome = m.NomeArquivoPDF();
    }
    bool Imprimir(TRelatorio&) override { return false; }
    // Visualizacoes adds up over the previews while Paginas and Nome keep only the last one: after
    // a two-page print and a one-page print they stand at 2 and 1.
    int Visualizacoes = 0, Paginas = 0;
    QString Nome;
};

// The text must parse as a number, because the result is dereferenced without a check.
Currency atC(const char* v) { return *Currency::parse(QString::fromLatin1(v)); }

// The total is fixed at 900, which is the limit the first instalment is tested against. An empty
// informacoes leaves the window title without its suffix.
TConfigAutorizacaoDebito configuracao(bool parcelas, const char* informacoes = "Mar Aberto - R$ 900,00")
{
    TConfigAutorizacaoDebito c;
    c.SolicitarCodigoSeguranca = true;
    c.SolicitarValorParcelas = parcelas;
    c.ValorTotal = atC("900");
    c.Informacoes = QString::fromUtf8(informacoes);
    return c;
}

// A widget with no balloon gives an empty text, so a missing message fails the comparison instead
// of dereferencing null.
QString balao(QWidget* w)
{
    const TBalaoValidacao* b = TValidacaoVisual::Balao(w);
    return b ? b->text() : QString();
}

} // namespace

TEST(AutorizacaoDebitoParcelamento, TheFirstInstalmentIsCheckedOnlyWhenChosen)
{
    TFormAutorizacaoDebitoParcelamento d;
    d.Configurar(configuracao(true), true);
    d.show();
    QApplication::setActiveWindow(&d);
    EXPECT_EQ(d.windowTitle(), u"Autorização de Débito: Mar Aberto - R$ 900,00"_s);
    EXPECT_TRUE(d.GroupParcelas()->isVisible());
    EXPECT_EQ(d.GroupParcelas()->title(), u"Como deseja imprimir o valor das parcelas?"_s);
    EXPECT_TRUE(d.RadioParcelasIguais()->isChecked());
    EXPECT_FALSE(d.EditValorPrimeiraParcela()->isEnabled());
    EXPECT_TRUE(d.EditCodigoSeguranca()->isVisible());
    EXPECT_EQ(d.LabelNotaCodigoSeguranca()->text(),
              u"Essa informação é opcional e será utilizada somente na impressão atual."_s);
    // The ampersand marks the shortcut letter; it is dropped so the check does not depend on which
    // letter was picked.
    EXPECT_EQ(d.CheckOcultarNumero()->text().remove(u'&'), u"Ocultar parcialmente número do cartão"_s);

    // Equal instalments need no value.
    EXPECT_TRUE(d.ActionOKExecute());
    // Zero is how Dados says that no separate first value was chosen.
    EXPECT_TRUE(d.Dados().ValorPrimeiraParcela.isZero());

    d.show();
    d.RadioValorDiferente()->setChecked(true);
    EXPECT_TRUE(d.EditValorPrimeiraParcela()->isEnabled());
    const struct
    {
        const char* caso;
        // No value means the field is null, which has its own message, apart from a typed 0.
        std::optional<const char*> valor;
        QString mensagem;
    } casos[] = {
        {"empty", std::nullopt, TFormAutorizacaoDebitoParcelamento::MensagemObrigatorio},
        {"zero", "0", TFormAutorizacaoDebitoParcelamento::MensagemZero},
        {"below zero", "-5", TFormAutorizacaoDebitoParcelamento::MensagemZero},
        {"the whole value", "900", TFormAutorizacaoDebitoParcelamento::MensagemMaior},
        {"above the value", "950", TFormAutorizacaoDebitoParcelamento::MensagemMaior},
    };
    // With a total of 900 the first instalment must be above 0 and below 900: 900 itself is
    // refused just as 950 is, since nothing would remain for the others.
    for (const auto& c : casos) {
        if (c.valor)
            d.EditValorPrimeiraParcela()->setValue(atC(*c.valor));
        else
            d.EditValorPrimeiraParcela()->setNull();
        EXPECT_FALSE(d.ActionOKExecute()) << c.caso;
        EXPECT_TRUE(balao(d.EditValorPrimeiraParcela()).contains(c.mensagem)) << c.caso << " " << balao(d.EditValorPrimeiraParcela()).toStdString();
        EXPECT_TRUE(d.isVisible()) << c.caso;
        // Neighbouring cases expect the same message, so a balloon left over from "zero" could
        // make "below zero" pass without a new one.
        TValidacaoVisual::Limpar(&d);
    }
    d.EditValorPrimeiraParcela()->setValue(atC("100"));
    // Typed key by key so that the field's own input handling runs: the letter in 73a7 is dropped
    // and 737 remains.
    QTest::keyClicks(d.EditCodigoSeguranca(), u"73a7"_s);
    d.CheckOcultarNumero()->setChecked(true);
    EXPECT_TRUE(d.ActionOKExecute());
    const TDadosAutorizacaoDebito r = d.Dados();
    EXPECT_EQ(r.ValorPrimeiraParcela, atC("100"));
    EXPECT_EQ(r.CodigoSeguranca, u"737"_s) << "digits only";
    EXPECT_TRUE(r.MascararNumeroCartao);
}

TEST(AutorizacaoDebitoParcelamento, TheInstalmentGroupOnlyWithSeveralAndNeverOnTheCvcForm)
{
    const struct
    {
        const char* caso;
        bool parcelas;
        bool permitir;
        bool grupo;
    } casos[] = {
        {"three instalments", true, true, true},
        {"one instalment", false, true, false},
        {"the CVC form", true, false, false},
    };
    // The group needs both flags: several instalments and a form that permits the question. Either
    // one false hides it.
    for (const auto& c : casos) {
        TFormAutorizacaoDebitoParcelamento d;
        d.Configurar(configuracao(c.parcelas, ""), c.permitir);
        d.show();
        EXPECT_EQ(d.GroupParcelas()->isVisible(), c.grupo) << c.caso;
        EXPECT_EQ(d.windowTitle(), u"Autorização de Débito"_s) << c.caso;
        // A first value typed where the group is hidden is not handed on.
        d.RadioValorDiferente()->setChecked(true);
        d.EditValorPrimeiraParcela()->setValue(atC("100"));
        // Only the hidden cases are confirmed; there the 100 typed above has to come back as zero.
        if (!c.grupo) {
            EXPECT_TRUE(d.ActionOKExecute()) << c.caso;
            EXPECT_TRUE(d.Dados().ValorPrimeiraParcela.isZero()) << c.caso;
        }
    }
}

// The print over the demo sale, the dialog and the card form answered as a clerk would.
class AutorizacaoDebitoImpressao : public TAutorizacaoDebitoVendaTeste
{
protected:
    // Answers the instalment dialog, then (when asked) the card form.
    // pedirCartao: the payment has no card number, so the card form follows the dialog; else no
    // watch is left behind for a form that never comes (it would catch the next dialog).
    void responder(bool confirmarDialogo, bool confirmarCartao = true, bool pedirCartao = true)
    {
        // The handlers run after this method has returned, so the arguments are captured by value;
        // references to them would dangle.
        AoAbrirModal([=, this](QWidget* w) {
            auto* d = qobject_cast<TFormAutorizacaoDebitoParcelamento*>(w);
            ASSERT_NE(d, nullptr) << w->metaObject()->className();
            // Visibility is read before answering, since a widget in a closed dialog no longer
            // counts as visible.
            grupoVisivel = d->GroupParcelas()->isVisible();
            tituloDialogo = d->windowTitle();
            if (!confirmarDialogo) {
                d->ActionCancelarExecute();
                return;
            }
            // Differs from the 913 given in the card form, so a test can tell which of the two
            // codes reached the document.
            d->EditCodigoSeguranca()->setText(u"482"_s);
            if (!pedirCartao) {
                d->ActionOKExecute();
                return;
            }
            // Set before the dialog is confirmed, because the confirmation is what lets the print
            // go on to the card form.
            AoAbrirEditor([=, this](TFormBaseEditDx& e) {
                // The cast is unchecked: the next editor to open must be the card form.
                auto& f = static_cast<TFormCartaoCreditoMan&>(e);
                tituloCartao = f.windowTitle();
                nota = f.findChild<QWidget*>(u"NotaDadosNaoArmazenados"_s) &&
                       f.findChild<QWidget*>(u"NotaDadosNaoArmazenados"_s)->isVisible();
                codigoVisivel = f.EditCodigoSeguranca()->isVisible();
                // Leaving without OK keeps the card unconfirmed, and the print then ends in
                // EAbort.
                if (!confirmarCartao)
                    return;
                f.EditNumero()->setText(u"5555555555554444"_s);
                // setText does not emit textEdited, so the signal is raised by hand to reach
                // whatever listens for typing.
                f.EditNumero()->textEdited(u"5555555555554444"_s);
                f.EditNome()->setText(u"FERNANDA ROCHA"_s);
                f.EditNome()->textEdited(u"FERNANDA ROCHA"_s);
                f.ComboOperadora()->setCurrentText(u"MasterCard"_s);
                f.ComboMes()->setCurrentIndex(f.ComboMes()->findText(u"08"_s));
                // The last year offered is taken so that no fixed year is written here; the test
                // checks only the month.
                f.ComboAno()->setCurrentIndex(f.ComboAno()->count() - 1);
                f.EditCodigoSeguranca()->setText(u"913"_s);
                f.EditCodigoSeguranca()->textEdited(u"913"_s);
                f.ActionOkExecute();
            });
            d->ActionOKExecute();
        });
    }

    // Overwritten each time the dialogs open, so read them before the next print.
    bool grupoVisivel = false, nota = false, codigoVisivel = false;
    QString tituloDialogo, tituloCartao;
};

TEST_F(AutorizacaoDebitoImpressao, APaymentWithoutCardAsksTheCardAndPreparesTheDocument)
{
    // Counted before the print, to show afterwards that the typed card added no row.
    const QString antes = valorDemo("SELECT count(*) FROM cartao_credito");
    TBaseAutorizacaoDebitoImpressao impressao(t.v());
    responder(true);
    TRelatorio* r = impressao.Preparar(idPagamento("autorizacao-debito-sem-numero"));
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(grupoVisivel) << "one instalment";
    EXPECT_TRUE(tituloDialogo.startsWith(u"Autorização de Débito: "_s)) << tituloDialogo.toStdString();
    EXPECT_TRUE(tituloCartao.startsWith(u"Cartão de Crédito: "_s)) << tituloCartao.toStdString();
    EXPECT_TRUE(tituloCartao.endsWith(u" - R$ 100,00"_s)) << tituloCartao.toStdString();
    EXPECT_TRUE(nota);
    EXPECT_TRUE(codigoVisivel);
    TDmAutorizacaoDebito& d = impressao.AutorizacaoDebito().Dados();
    EXPECT_EQ(d.OPERADORA_CARTAO->AsString(), u"MasterCard"_s);
    EXPECT_EQ(d.CVV_CARTAO->AsString(), u"913"_s);
    EXPECT_EQ(d.VALIDADE_CARTAO->AsDate().month(), 8);
    // The card's dataset is closed again once the document is prepared.
    EXPECT_FALSE(impressao.AutorizacaoDebito().CartaoCredito().cdsCartaoCredito->Active());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cartao_credito"), antes) << "nothing stored";
    EXPECT_EQ(r->Preparado().Count(), 2);
}

TEST_F(AutorizacaoDebitoImpressao, CancellingEitherStepEndsThePrintSilently)
{
    {
        TBaseAutorizacaoDebitoImpressao impressao(t.v());
        responder(false);
        EXPECT_THROW(impressao.Preparar(idPagamento("autorizacao-debito-cartao")), EAbort);
        EXPECT_TRUE(grupoVisivel) << "three instalments";
    }
    {
        TBaseAutorizacaoDebitoImpressao impressao(t.v());
        responder(true, false);
        EXPECT_THROW(impressao.Preparar(idPagamento("autorizacao-debito-sem-numero")), EAbort);
        // The dialog was confirmed but the card was not, so no page may have been prepared.
        EXPECT_TRUE(impressao.Relatorio().Report().Preparado().Vazio());
    }
    // The sale module is shared with the next print, so an aborted one must not leave its client
    // rows filtered.
    EXPECT_FALSE(t.v().PagamentosCliente()->cds->Filtered());
    // The CVC form never asks the instalments.
    TAutorizacaoDebitoImpressaoCVC cvc(t.v());
    responder(false);
    // This same payment showed the instalment group in the first block, so its absence here comes
    // from the CVC form and not from the payment.
    EXPECT_THROW(cvc.Preparar(idPagamento("autorizacao-debito-cartao")), EAbort);
    EXPECT_FALSE(grupoVisivel);
}

TEST_F(AutorizacaoDebitoImpressao, TheSalesOneCardPaymentPreviews)
{
    // The client rows hold the one payment to print, as the sale editor leaves them.
    TDmVendaFinanceiroCliente& fc = *t.v().PagamentosCliente();
    const QString id = idPagamento("autorizacao-debito-cartao");
    // Imprimir takes no payment id, so the filter decides which row is printed.
    fc.cds->OnFilterRecord = [&fc, id](TDataSet&, bool& aceitar) { aceitar = fc.id->AsString() == id; };
    fc.cds->setFiltered(true);
    auto saida = std::make_shared<TPreviewContado>();
    TSaidaRelatorio::Instalar(saida);
    struct TDesfazer
    {
        TDmVendaFinanceiroCliente& fc;
        // Runs however the test ends, an exception included, so the preview and the filter do not
        // outlive it. The filter is switched off before its handler is removed.
        ~TDesfazer()
        {
            TSaidaRelatorio::Instalar(nullptr);
            fc.cds->setFiltered(false);
            fc.cds->OnFilterRecord = nullptr;
        }
    } desfazer{fc};
    // This payment has a recorded card number, so no card form follows the dialog.
    responder(true, true, false);
    TBaseAutorizacaoDebitoImpressao::Imprimir(t.v());
    EXPECT_TRUE(grupoVisivel);
    EXPECT_EQ(saida->Visualizacoes, 1);
    EXPECT_EQ(saida->Paginas, 2);
    EXPECT_EQ(saida->Nome, u"Autorização de débito - Venda Nº 97001"_s);
    // The CVC form is one page.
    responder(true, true, false);
    TAutorizacaoDebitoImpressaoCVC::Imprimir(t.v());
    EXPECT_EQ(saida->Visualizacoes, 2);
    EXPECT_EQ(saida->Paginas, 1);
}
