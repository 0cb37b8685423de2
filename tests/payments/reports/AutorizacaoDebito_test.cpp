/*
 * Tests the card debit authorisation from its amounts to its printed page. A table first checks
 * the split into instalments with no server; the fixture then opens a demo sale on the local
 * server, lets TAutorizacaoDebito gather one payment's data through two callbacks that stand in
 * for the dialogs, and hands that data to a report. The prepared report is checked page by page,
 * or exported to PDF and read back as text. Usage events collect in a list shared by the whole
 * program, so it is cleared before the events of a document are counted.
 */
#include "EventosRastreados.h"
#include "LogCaptura.h"
#include "TextoPdf.h"
#include "AutorizacaoDebitoVendaTeste.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "payments/AutorizacaoDebito.h"
#include "payments/AutorizacaoDebitoCVC.h"
#include "payments/AutorizacaoDebitoReport.h"
#include "payments/DmAutorizacaoDebito.h"
#include "payments/WebConfigUtils.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSetTypes.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "registers/CartaoCreditoDataClient.h"
#include "sales/FormatadorNumeroCartaoCredito.h"
#include "shell/ZinvoAPIConfig.h"
#include "shell/ZinvoApiAutenticacao.h"
#include "shell/ZinvoWeb.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Keeps the usage events the documents send (the tracker is made from the registry's class on
// first use, so this registers before any test runs).
class TAnalyticsAutorizacao : public TAnalytics
{
    Q_OBJECT

public:
    // Q_INVOKABLE makes the constructor known to Qt's meta-object system, so an instance can be
    // created from the class alone.
    Q_INVOKABLE explicit TAnalyticsAutorizacao(QObject* parent = nullptr) : TAnalytics(parent) {}
    void TrackEvent(const QString& e, const QString& d, int q, const QVariant& det) override
    {
        // The inherited method is not called, so an event goes no further than this list. Events
        // keep the order they were sent in, which the tests use when they read index 0 and 1.
        eventosRastreados().push_back({e, d, q, det});
    }
};

namespace {

// Only the side effect of the initialiser matters: the lambda runs while the program's globals are
// being set up, and the value is a holder for it.
const bool espiaRegistrada = [] {
    TAppRegistry::Instance().AddClass<TAnalyticsAutorizacao>();
    return true;
}();

// The parse result is dereferenced without a check, so pass only literals that are valid amounts,
// with a point before the decimals, as in "33.3333".
Currency adC(const char* v) { return *Currency::parse(QString::fromLatin1(v)); }

} // namespace

// --- values, without a server -------------------------------------------------------------------

TEST(AutorizacaoDebitoValores, InstalmentsWithAndWithoutAFirstOne)
{
    // One case: the total, the instalment count and the first instalment go in; the other members
    // are the results expected, with the amount and count that remain once a first instalment is
    // taken off.
    struct TLinha
    {
        const char* caso;
        const char* valor;
        int parcelas;
        const char* primeira;
        const char* valorImpresso;
        int parcelasImpressas;
        const char* valorParcela;
        const char* texto;
    };
    // For 900 in 3 with a first instalment of 100, the rest is 900 - 100 = 800 over 3 - 1 = 2
    // instalments of 400. With a single instalment and a first one of 50, the rest is 200 and the
    // count stays 1 instead of falling to 0. 100 in 3 gives 33.3333.
    const TLinha linhas[] = {
        {"equal instalments", "900", 3, "0", "900", 3, "300", "R$ 900,00 em 3 parcela(s)"},
        {"a first instalment apart", "900", 3, "100", "800", 2, "400", "1 x R$ 100,00 + 2 x R$ 400,00"},
        {"one instalment", "250", 1, "0", "250", 1, "250", "R$ 250,00 em 1 parcela(s)"},
        {"no instalment count counts as one", "250", 0, "0", "250", 1, "250", "R$ 250,00 em 1 parcela(s)"},
        {"a first instalment of a single one still divides by one", "250", 1, "50", "200", 1, "200",
         "1 x R$ 50,00 + 1 x R$ 200,00"},
        {"a value that does not divide keeps four decimals", "100", 3, "0", "100", 3, "33.3333",
         "R$ 100,00 em 3 parcela(s)"},
    };
    for (const TLinha& l : linhas) {
        const auto v = TAutorizacaoDebito::CalcularValores(adC(l.valor), l.parcelas, adC(l.primeira));
        EXPECT_EQ(v.Valor, adC(l.valorImpresso)) << l.caso;
        EXPECT_EQ(v.Parcelas, l.parcelasImpressas) << l.caso;
        EXPECT_EQ(v.ValorParcela, adC(l.valorParcela)) << l.caso;
        // The text is built from the calculated values, not from the table, so this also checks
        // that both functions agree. A first instalment of zero selects the "em N parcela(s)"
        // form, any other in the table the "1 x ... + N x ..." form.
        EXPECT_EQ(TDmBaseAutorizacaoDebitoReport::TextoValor(v.Valor, v.Parcelas, v.ValorPrimeiraParcela, v.ValorParcela),
                  QString::fromUtf8(l.texto))
            << l.caso;
    }
}

// --- against the local server -------------------------------------------------------------------

namespace {

// The text expected for the head office, which has one of its own.
const QString TextoMatriz = u"Esta autorização vale somente para a venda indicada. Confira os dados do cartão com um "
                            "documento do titular e guarde esta via assinada junto com a venda."_s;
// The text expected from the web API for a company whose own setting is blank.
const QString TextoSugerido = u"O titular do cartão declara reconhecer o débito autorizado acima e que não o contestará "
                              "junto à administradora do cartão. A autorização só vale com a assinatura do titular, igual "
                              "à do documento apresentado."_s;

} // namespace

// Fixture for the tests that need the demo sale. It resets the web access and the event list
// around each test, and offers helpers that configure a payment, create a report and read its
// output back.
class AutorizacaoDebitoServidor : public TAutorizacaoDebitoVendaTeste
{
protected:
    void SetUp() override
    {
        TAutorizacaoDebitoVendaTeste::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be tested here before
        // the server is touched.
        if (IsSkipped())
            return;
        // The web API of the local server, its address and token obtained again as in a new run.
        LocalTestServer::instance().server().webApi().reset();
        TZinvoWeb::SetFonteEndereco(nullptr);
        TZinvoApiAutenticacao::Instance()->SetFonteCredenciais(nullptr);
        // The token is held by a shared instance that outlives the fixture; without this a test
        // would go on with the token of the one before.
        TZinvoApiAutenticacao::Instance()->LimparToken();
        TZinvoApiAutenticacao::SetDominioLogin(u"web.zinvo.test"_s);
        // Cleared last, so that events sent by earlier tests or during the set-up are not counted.
        eventosRastreados().clear();
    }
    void TearDown() override
    {
        // What this class set up is undone before the base class takes down its own part.
        TZinvoApiAutenticacao::Instance()->LimparToken();
        TZinvoWeb::LimparCache();
        TAutorizacaoDebitoVendaTeste::TearDown();
    }

    // The tests compare this with exact numbers, so they depend on the web API being reset in
    // SetUp.
    int pedidosTexto()
    {
        return LocalTestServer::instance().server().webApi().requestCount(u"GET"_s,
                                                                           u"config/defaults/TextoAutorizacaoDebito"_s);
    }

    // The debit authorisation of the card payment: the dialog answered with the code, the first
    // instalment and the masking given; a card typed when the payment has none.
    std::unique_ptr<TAutorizacaoDebito> configurar(const char* pagamento, const QString& codigo = u"737"_s,
                                                   const char* primeira = "0", bool mascarar = false)
    {
        auto a = std::make_unique<TAutorizacaoDebito>(t.v());
        // Both callbacks must be in place before ConfigurarPagamento, which calls them. The
        // arguments are captured by copy because the callback stays in the returned object after
        // this function ends; for the first instalment only the pointer is copied, so pass a
        // string literal.
        a->FOnConfigurarImpressao = [=, this](const TConfigAutorizacaoDebito& c, TDadosAutorizacaoDebito& d) {
            // Kept so that a test can check what the dialog was told, such as whether it had to
            // ask for instalment values.
            config = c;
            d.CodigoSeguranca = codigo;
            d.ValorPrimeiraParcela = adC(primeira);
            d.MascararNumeroCartao = mascarar;
        };
        // Called only when the payment has no card number, so the counter shows whether the card
        // form was needed.
        a->FOnSolicitarDadosCartao = [this](TDmCartaoCredito& c) {
            ++cartoesPedidos;
            // As the card form does: a new record, given an id and a person of its own.
            c.cdsCartaoCredito->Append();
            EXPECT_FALSE(c.ID->AsString().isEmpty());
            EXPECT_FALSE(c.PESSOA_ID->AsString().isEmpty());
            // The flag is on while the card is being typed; a later test checks that it is off
            // again when the call has returned.
            EXPECT_TRUE(c.ImprimindoAutorizacaoDebito());
            c.NUMERO->setAsString(u"5555555555554444"_s);
            c.NOME->setAsString(u"FERNANDA ROCHA"_s);
            c.OPERADORA->setAsString(u"MasterCard"_s);
            // Counted from today's year, so the card does not expire as time goes by.
            c.VALIDADE->setAsDate(QDate(QDate::currentDate().year() + 2, 8, 31));
            c.CVV->setAsString(u"321"_s);
            c.cdsCartaoCredito->Post();
        };
        // Runs the callbacks and gathers the data before it returns, so Dados() is ready for the
        // caller. An EAbort thrown by a callback comes out of this call.
        a->ConfigurarPagamento(idPagamento(pagamento));
        return a;
    }

    // Names in the order of the dataset's rows; the tests compare the order as well as the names.
    QStringList passageiros(TDmAutorizacaoDebito& d)
    {
        return TDataSetHelper::ToStringList(*d.cdsPassageiros, *d.PASSAGEIRO_NOME);
    }

    // Criar gives a bare pointer, and the unique_ptr takes over its ownership. T is the report
    // class, which is how the same payment data is printed on different forms.
    template<class T>
    std::unique_ptr<T> relatorio()
    {
        return std::unique_ptr<T>(TCustomDM::Criar<T>());
    }

    // The prepared document exported as the print bundle exports it, read back.
    QString pdf(TDmBaseAutorizacaoDebitoReport& r, TDmAutorizacaoDebito& d, const QString& nome)
    {
        // Imprimir returns null when it has nothing to do for an action, so the pointer is checked
        // before it is used; the caller then gets an empty text and fails on its content.
        TRelatorio* preparado = r.Imprimir(d, TDmBaseAutorizacaoDebitoReport::acPreparar);
        EXPECT_NE(preparado, nullptr);
        if (!preparado)
            return {};
        const QString arquivo = pasta.filePath(nome);
        TRelatorioExportacaoPDF::Exportar(preparado->Preparado(), arquivo, preparado->Nome);
        return pdfParaTexto(arquivo);
    }

    // The lines of all pages that would show at the given destination. The pages are prepared once
    // and each operation decides its visibility, so one report can be compared for screen, paper
    // and file.
    static QStringList textos(const TRelatorio& r, TRelatorioDestino destino)
    {
        QStringList t;
        for (int i = 0; i < r.Preparado().Count(); ++i)
            for (const TRelatorioOperacao& op : r.Preparado().Pagina(i).Operacoes)
                if (op.Visivel(destino))
                    t << op.Linhas;
        return t;
    }

    // Holds the answer of the latest configurar only; a second call overwrites it.
    TConfigAutorizacaoDebito config;
    // GoogleTest builds a new fixture for each test, so this starts from 0 every time.
    int cartoesPedidos = 0;
    // The exported files go here, and the directory is deleted with the fixture.
    QTemporaryDir pasta;
};

// Configures the same payment twice with different answers, and checks the data gathered, the
// effect of the answers and that the open sale is left undisturbed.
TEST_F(AutorizacaoDebitoServidor, GathersThePaymentCardSuppliersAndPassengers)
{
    t.v().cdsVendasProdutos->First();
    // Gathering the data reads the sale's products, so the current line is noted first and
    // compared afterwards.
    const QString linha = t.v().VP_VENDAS_PRODUTOS_ID->AsString();
    auto a = configurar("autorizacao-debito-cartao");
    EXPECT_EQ(t.v().VP_VENDAS_PRODUTOS_ID->AsString(), linha) << "the sale's current line stays";
    TDmAutorizacaoDebito& d = a->Dados();
    EXPECT_TRUE(config.SolicitarCodigoSeguranca);
    EXPECT_TRUE(config.SolicitarValorParcelas) << "three instalments";
    EXPECT_EQ(config.ValorTotal, adC("900"));
    EXPECT_TRUE(config.Informacoes.endsWith(u" - R$ 900,00"_s)) << config.Informacoes.toStdString();
    EXPECT_EQ(cartoesPedidos, 0) << "the payment has its card";

    EXPECT_EQ(d.cdsDados->RecordCount(), 1);
    EXPECT_EQ(d.VENDA_NUMERO->AsInteger(), 97001);
    EXPECT_EQ(d.EMPRESA_ID->AsString(), financedemo::EmpresaCentral);
    EXPECT_EQ(d.NOME_RAZAO_SOCIAL->AsString(), u"Fernanda Lima Rocha"_s);
    EXPECT_EQ(d.CPF_CNPJ->AsString(), u"52998224725"_s);
    EXPECT_TRUE(d.TELEFONE->AsString().contains(u"3322-4455"_s)) << d.TELEFONE->AsString().toStdString();
    EXPECT_EQ(d.OPERADORA_CARTAO->AsString(), u"Visa"_s);
    EXPECT_EQ(d.TITULAR_CARTAO->AsString(), u"FERNANDA L ROCHA"_s);
    // The expected number comes from the formatter, so the test does not depend on how the digits
    // are grouped.
    EXPECT_EQ(d.NUMERO_CARTAO->AsString(), TFormatadorNumeroCartaoCredito::Formatar(u"Visa"_s, u"4111111111111111"_s));
    EXPECT_EQ(d.CVV_CARTAO->AsString(), u"737"_s);
    EXPECT_EQ(d.VALIDADE_CARTAO->AsDate(), QDate(2029, 6, 30));
    // Two products of two suppliers, in product order; the card was paid to the representative.
    EXPECT_EQ(d.FORNECEDORES->AsString(), u"Azul Celeste Linhas Aéreas/Mar Aberto Operadora"_s);
    EXPECT_EQ(d.REPRESENTANTE->AsString(), u"Rota Sul Representações"_s);
    EXPECT_EQ(d.PARCELAS->AsInteger(), 3);
    EXPECT_EQ(d.VALOR->AsCurrency(), adC("900"));
    // A first instalment of 0 is stored as null, not as an amount of 0; with 100, below, the field
    // holds 100.
    EXPECT_TRUE(d.VALOR_PRIMEIRA_PARCELA->IsNull());
    EXPECT_EQ(d.VALOR_PARCELA->AsCurrency(), adC("300"));
    EXPECT_EQ(passageiros(d), (QStringList{u"Fernanda Lima Rocha"_s, u"Gustavo Lima Rocha"_s, u"Helena Lima Rocha"_s}));
    // The sale's own payment record is left as it was (open and empty for a new payment), and
    // the client rows have no filter left.
    EXPECT_TRUE(t.v().DadosPagamento()->cds->Active());
    EXPECT_TRUE(t.v().DadosPagamento()->cds->IsEmpty());
    EXPECT_FALSE(t.v().PagamentosCliente()->cds->Filtered());
    EXPECT_EQ(t.v().PagamentosCliente()->cds->RecordCount(), 3);

    // A second object over the same sale, with no code, a first instalment of 100 and a masked
    // number. The first one stays alive, so the two card numbers can be compared.
    auto b = configurar("autorizacao-debito-cartao", QString(), "100", true);
    TDmAutorizacaoDebito& e = b->Dados();
    EXPECT_EQ(e.VALOR->AsCurrency(), adC("800"));
    EXPECT_EQ(e.PARCELAS->AsInteger(), 2);
    EXPECT_EQ(e.VALOR_PRIMEIRA_PARCELA->AsCurrency(), adC("100"));
    EXPECT_EQ(e.VALOR_PARCELA->AsCurrency(), adC("400"));
    EXPECT_EQ(e.NUMERO_CARTAO->AsString(),
              TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitos(u"Visa"_s, u"4111111111111111"_s));
    EXPECT_NE(e.NUMERO_CARTAO->AsString(), d.NUMERO_CARTAO->AsString());
    EXPECT_TRUE(e.CVV_CARTAO->AsString().isEmpty());
}

// Covers the payment for which the card has to be typed: the typed card reaches the document, but
// neither the database nor the card module keeps it. It then cancels each of the two dialogs in
// turn.
TEST_F(AutorizacaoDebitoServidor, APaymentWithoutACardNumberAsksTheCardForThisPrintOnly)
{
    // Counted beforehand and compared at the end, so the test does not depend on how many cards
    // the demo data holds.
    const QString cartoesAntes = valorDemo("SELECT count(*) FROM cartao_credito");
    // The dialog answers 999 and the card form 321; the codes differ so that the result shows
    // which one was used.
    auto a = configurar("autorizacao-debito-sem-numero", u"999"_s);
    TDmAutorizacaoDebito& d = a->Dados();
    EXPECT_FALSE(config.SolicitarValorParcelas) << "one instalment";
    EXPECT_EQ(cartoesPedidos, 1);
    EXPECT_EQ(d.OPERADORA_CARTAO->AsString(), u"MasterCard"_s);
    EXPECT_EQ(d.NUMERO_CARTAO->AsString(),
              TFormatadorNumeroCartaoCredito::Formatar(u"MasterCard"_s, u"5555555555554444"_s));
    // The code typed in the card form, not the dialog's.
    EXPECT_EQ(d.CVV_CARTAO->AsString(), u"321"_s);
    EXPECT_EQ(d.FORNECEDORES->AsString(), u"Azul Celeste Linhas Aéreas"_s) << "one supplier";
    EXPECT_EQ(d.REPRESENTANTE->AsString(), u"Azul Celeste Linhas Aéreas"_s);
    EXPECT_EQ(d.PARCELAS->AsInteger(), 1);
    EXPECT_EQ(d.VALOR_PARCELA->AsCurrency(), adC("100"));
    EXPECT_EQ(passageiros(d), (QStringList{u"Fernanda Lima Rocha"_s, u"Gustavo Lima Rocha"_s}));
    // Nothing typed was kept: the card record is emptied and no card was stored.
    EXPECT_FALSE(a->CartaoCredito().cdsCartaoCredito->Active());
    EXPECT_FALSE(a->CartaoCredito().ImprimindoAutorizacaoDebito());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cartao_credito"), cartoesAntes);
    // The payment's own row must still have no number. The coalesce turns a null into an empty
    // text, so a null and an empty column both pass.
    EXPECT_EQ(valorDemo("SELECT coalesce(numero, '') FROM financeiro_item_pagamento WHERE financeiro_item_pagamento_id = "
                        "md5('autorizacao-debito-sem-numero')::uuid::text"),
              QString());

    // Cancelling the card form or the dialog ends the print silently.
    TAutorizacaoDebito c(t.v());
    // EAbort is thrown where the user would cancel. It must reach the caller, and the card record
    // must be closed even though the call did not finish.
    c.FOnSolicitarDadosCartao = [](TDmCartaoCredito&) { throw EAbort(QString()); };
    EXPECT_THROW(c.ConfigurarPagamento(idPagamento("autorizacao-debito-sem-numero")), EAbort);
    EXPECT_FALSE(c.CartaoCredito().cdsCartaoCredito->Active());
    TAutorizacaoDebito e(t.v());
    e.FOnConfigurarImpressao = [](const TConfigAutorizacaoDebito&, TDadosAutorizacaoDebito&) { throw EAbort(QString()); };
    EXPECT_THROW(e.ConfigurarPagamento(idPagamento("autorizacao-debito-cartao")), EAbort);
    // The filter placed on the client's payments must also be removed when the print is cancelled
    // halfway.
    EXPECT_FALSE(t.v().PagamentosCliente()->cds->Filtered());
}

// Prints the normal form twice, plain and masked, and checks the PDF text, the security code at
// each destination, the log, the usage events and the embedded fonts.
TEST_F(AutorizacaoDebitoServidor, TheNormalDocumentReadsBackFromItsPdfWithoutTheSecurityCode)
{
    // The text can only be read back with this external program, so the test is skipped where it
    // is missing.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Emptied here so that the later search for the code covers just the lines written for this
    // document.
    TLogCaptura::instance().limpar();
    auto a = configurar("autorizacao-debito-cartao", u"737"_s);
    auto r = relatorio<TDmAutorizacaoDebitoReport>();
    const QString texto = pdf(*r, a->Dados(), u"autorizacao.pdf"_s);
    EXPECT_EQ(r->Report().Nome, u"Autorização de débito - Venda Nº 97001"_s);
    EXPECT_EQ(r->Report().Preparado().Count(), 2);
    // The label of the security code is expected in the file although its value is not: only the
    // value is held back.
    esperarEmOrdem(texto, {
                              u"Agência Central"_s,
                              u"AUTORIZAÇÃO DE DÉBITO - VENDA Nº 97001"_s,
                              u"Portador: Fernanda Lima Rocha"_s,
                              u"Autorizo e reconheço o débito em minha conta do cartão de crédito abaixo:"_s,
                              u"Visa"_s,
                              u"Nome do Associado: FERNANDA L ROCHA"_s,
                              u"Número do cartão: "_s + a->Dados().NUMERO_CARTAO->AsString(),
                              u"Código de Segurança:"_s,
                              u"Validade do Cartão: 06/2029"_s,
                              u"Fornecedor: Azul Celeste Linhas Aéreas/Mar Aberto Operadora"_s,
                              u"Representante: Rota Sul Representações"_s,
                              u"Valor: R$ 900,00 em 3 parcela(s)"_s,
                              u"PASSAGEIROS"_s,
                              u"Fernanda Lima Rocha Gustavo Lima Rocha"_s,
                              u"Helena Lima Rocha"_s,
                              u"Observação: Alguns fornecedores irão parcelar o valor das taxas"_s,
                              u"São Paulo, "_s,
                              u"FERNANDA L ROCHA"_s,
                              u"ATENÇÃO"_s,
                              u"Esta autorização vale somente para a venda indicada."_s,
                          });
    // The code is drawn on the screen and on paper, never into the file.
    EXPECT_FALSE(texto.contains(u"737"_s));
    EXPECT_TRUE(textos(r->Report(), TRelatorioDestino::Tela).contains(u"737"_s));
    EXPECT_TRUE(textos(r->Report(), TRelatorioDestino::Papel).contains(u"737"_s));
    EXPECT_FALSE(textos(r->Report(), TRelatorioDestino::Arquivo).contains(u"737"_s));
    EXPECT_FALSE(TLogCaptura::instance().linhas().join(u'\n').contains(u"737"_s));
    // The head office keeps its own text: the web API is not asked.
    EXPECT_EQ(pedidosTexto(), 0);

    // An ASSERT, because the lines below index the list and must not run on a shorter one. The
    // print itself comes first, then the choice of masking.
    ASSERT_EQ(eventosRastreados().size(), 2u);
    EXPECT_EQ(eventosRastreados()[0].Evento, u"Impressão"_s);
    EXPECT_EQ(eventosRastreados()[0].Descricao, u"Autorização de Débito"_s);
    EXPECT_EQ(eventosRastreados()[0].Detalhes.toString(), u"Normal"_s);
    EXPECT_EQ(eventosRastreados()[1].Evento, u"Autorização de Débito: Máscara no Número"_s);
    EXPECT_EQ(eventosRastreados()[1].Descricao, u"Não"_s);
    EXPECT_EQ(eventosRastreados()[1].Detalhes.toString(), u"Normal"_s);

    // Masked number and a first instalment apart.
    auto b = configurar("autorizacao-debito-cartao", QString(), "100", true);
    auto s = relatorio<TDmAutorizacaoDebitoReport>();
    // Without this the second document's events would land at index 2 and 3, after those of the
    // first.
    eventosRastreados().clear();
    const QString mascarado = pdf(*s, b->Dados(), u"mascarado.pdf"_s);
    esperarEmOrdem(mascarado, {u"Número do cartão: "_s + b->Dados().NUMERO_CARTAO->AsString(),
                               u"Valor: 1 x R$ 100,00 + 2 x R$ 400,00"_s});
    // These digits would show in an unmasked number, so their absence proves that the masking
    // reached the page.
    EXPECT_FALSE(mascarado.contains(u"4111 1111"_s));
    ASSERT_EQ(eventosRastreados().size(), 2u);
    EXPECT_EQ(eventosRastreados()[1].Descricao, u"Sim"_s);

    // Every font travels with the file.
    if (!QStandardPaths::findExecutable(u"pdffonts"_s).isEmpty()) {
        QProcess fontes;
        fontes.start(u"pdffonts"_s, {pasta.filePath(u"autorizacao.pdf"_s)});
        ASSERT_TRUE(fontes.waitForFinished(30000));
        const QStringList linhas = QString::fromUtf8(fontes.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // pdffonts prints a line of titles and a line of dashes before the fonts, so more than two
        // lines means at least one font, and the loop starts at index 2.
        ASSERT_GT(linhas.size(), 2);
        for (const QString& l : linhas.mid(2))
            EXPECT_TRUE(l.contains(u" yes "_s)) << l.toStdString();
    }

    // One page as a picture, for a look.
    if (!QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty()) {
        QProcess ppm;
        // Draws only page 1, at 60 dpi. pdftoppm adds the page number to the name given, which
        // makes pagina-1.png.
        ppm.start(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s,
                                  pasta.filePath(u"autorizacao.pdf"_s), pasta.filePath(u"pagina"_s)});
        ASSERT_TRUE(ppm.waitForFinished(30000));
        EXPECT_EQ(ppm.exitCode(), 0);
        // When the variable names a path, the picture is copied there; otherwise it disappears
        // with the temporary directory.
        const QString destino = qEnvironmentVariable("ZINVO_PAGINA_AUTORIZACAO");
        if (!destino.isEmpty()) {
            // QFile::copy does not overwrite, so a picture from an earlier run has to be removed
            // first.
            QFile::remove(destino);
            QFile::copy(pasta.filePath(u"pagina-1.png"_s), destino);
        }
    }
}

// Feeds the same payment data to the other report class. Here the count of 3 and the instalment of
// R$ 300,00 stand in boxes of their own instead of in one sentence, and the CPF stored as bare
// digits is printed with its punctuation.
TEST_F(AutorizacaoDebitoServidor, TheCvcFormHasItsOwnBoxesAndNoCompanyHeader)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto a = configurar("autorizacao-debito-cartao", u"737"_s);
    auto r = relatorio<TDmAutorizacaoDebitoCVC>();
    const QString texto = pdf(*r, a->Dados(), u"cvc.pdf"_s);
    esperarEmOrdem(texto, {
                              u"AUTORIZAÇÃO DE DÉBITO"_s,
                              u"Comprador"_s,
                              u"Fernanda Lima Rocha"_s,
                              u"Agência Central"_s,
                              u"Operadora do Cartão"_s,
                              u"Visa"_s,
                              u"Número do cartão"_s,
                              a->Dados().NUMERO_CARTAO->AsString(),
                              u"DDD e Nº Telefone"_s,
                              u"(11) 3322-4455"_s,
                              u"CPF (Campo obrigatório)"_s,
                              u"529.982.247-25"_s,
                              u"Valor do Produto"_s,
                              u"R$ 900,00"_s,
                              u"3"_s,
                              u"R$ 300,00"_s,
                              u"Azul Celeste Linhas Aéreas/Mar Aberto Operadora"_s,
                              u"PASSAGEIROS"_s,
                              u"Fernanda Lima Rocha Gustavo Lima Rocha"_s,
                              u"USO INTERNO CVC"_s,
                              u"Número da Maquineta CVC"_s,
                          });
    EXPECT_TRUE(texto.contains(u"Código da Autorização"_s));
    EXPECT_FALSE(texto.contains(u"CNPJ: 47.058.362/0001-05"_s)) << "no company header";
    EXPECT_FALSE(texto.contains(u"Página 1 de"_s)) << "no company footer";
    EXPECT_FALSE(texto.contains(u"737"_s));
    EXPECT_FALSE(texto.contains(u"ATENÇÃO"_s));
    // Checked before index 0 is read. The details of the event tell the two forms apart: "CVC"
    // here, "Normal" for the other one.
    ASSERT_FALSE(eventosRastreados().empty());
    EXPECT_EQ(eventosRastreados()[0].Detalhes.toString(), u"CVC"_s);
}

// Checks that the right is tested before anything else happens: a refusal leaves no prepared pages
// and sends no event.
TEST_F(AutorizacaoDebitoServidor, WithoutThePermissionNothingIsPrepared)
{
    auto a = configurar("autorizacao-debito-cartao");
    auto r = relatorio<TDmAutorizacaoDebitoReport>();
    // The test keeps its own share of this object, so a right added later is seen by the report
    // that already holds it.
    auto direitos = std::make_shared<TAutorizacaoFalsa>();
    r->setAutorizacao(direitos);
    // The key asked for is the right's id, a bar and the company's id, so the right counts for one
    // company at a time.
    EXPECT_EQ(mensagemFinanceira([&] { r->Imprimir(a->Dados(), TDmBaseAutorizacaoDebitoReport::acPreparar); }),
              u"Sem permissão: {165C62BD-DD90-4E15-BC3F-011F4426C6B9}|"_s + financedemo::EmpresaCentral);
    EXPECT_TRUE(r->Report().Preparado().Vazio());
    EXPECT_TRUE(eventosRastreados().empty());
    // With it, in the sale's company.
    direitos->direitos << u"{165C62BD-DD90-4E15-BC3F-011F4426C6B9}|"_s + financedemo::EmpresaCentral;
    EXPECT_NE(r->Imprimir(a->Dados(), TDmBaseAutorizacaoDebitoReport::acPreparar), nullptr);
    // The right is granted by now, so the null comes from the action number and not from a
    // refusal.
    EXPECT_EQ(r->Imprimir(a->Dados(), 7), nullptr) << "an unknown action does nothing";
}

// Follows one setting through its three states: blank and fetched, stored and read back, and
// filled in by the company itself. It ends with the answers of the web API that are not a plain
// text.
TEST_F(AutorizacaoDebitoServidor, ABlankCompanyTextIsFetchedOnceAndThenReadFromTheSetting)
{
    TParamItem& param = GetParamManager().ParamByName(u"TextoAutorizacaoDebito"_s);
    // Three spaces, not an empty text: a setting with only white space must also count as blank.
    param.SetBlobAsStringByCompany(financedemo::EmpresaPraia, u"   "_s);
    EXPECT_EQ(TWebConfigUtils::Texto(u"TextoAutorizacaoDebito"_s, financedemo::EmpresaPraia), TextoSugerido);
    EXPECT_EQ(pedidosTexto(), 1);
    // The fetched text was written back to the company's setting, which is why the next call needs
    // no request and the count stays at 1.
    EXPECT_EQ(param.BlobAsStringByCompany(financedemo::EmpresaPraia), TextoSugerido);
    EXPECT_EQ(TWebConfigUtils::Texto(u"TextoAutorizacaoDebito"_s, financedemo::EmpresaPraia), TextoSugerido);
    EXPECT_EQ(pedidosTexto(), 1) << "read from the setting";
    // The head office's own text is never replaced.
    EXPECT_EQ(TWebConfigUtils::Texto(u"TextoAutorizacaoDebito"_s, financedemo::EmpresaCentral), TextoMatriz);
    EXPECT_EQ(pedidosTexto(), 1);
    // The parameter manager is shared, so the fetched text is taken out again and later tests do
    // not find it.
    param.SetBlobAsStringByCompany(financedemo::EmpresaPraia, QString());

    // The web API's answers: a blank body is an empty text, another shape a marshalling error.
    TWebApiService& web = LocalTestServer::instance().server().webApi();
    // Used here with status 200, failNext plants the body of the next matching answer, so the
    // request succeeds and only its content is unusual.
    web.failNext(200, 1, u"config/defaults"_s, QByteArray());
    // Asks the web API directly, without going through the company's setting, so the planted
    // answer is the one that is read.
    EXPECT_EQ(TZinvoAPIConfig::ValorPadrao(u"TextoAutorizacaoDebito"_s), QString());
    // Valid JSON, but an array where a single text is expected: the answer must be rejected with
    // an error, not turned into a text.
    web.failNext(200, 1, u"config/defaults"_s, QByteArrayLiteral("[\"texto\"]"));
    EXPECT_EQ(mensagemFinanceira([] { TZinvoAPIConfig::ValorPadrao(u"TextoAutorizacaoDebito"_s); }),
              u"Marshalling error"_s);
}

#include "AutorizacaoDebito_test.moc"
