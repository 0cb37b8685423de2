/*
 * Checks the invoice module at two levels: pure functions for tax rounding, error-text trimming
 * and code translation, then a data module that reads and writes a demo database through a local
 * server. The server cases share one path: the fixture sets parameters, modulo() builds a module
 * under them, novaNota or abrir loads a record, and the test edits, posts and sometimes applies
 * it. Results are read from the module's fields, from the message a refused call raises, or
 * straight from the database by SQL. Parameters that shape the module, such as the issuing route,
 * must be set before it is built. Parameters set through definir are put back by the fixture,
 * while person rows, invoice rows and the current company are put back inside the tests that
 * change them.
 */
#include "NotasFiscaisServerTest.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalPessoa.h"
#include "invoices/NotaFiscalTipoTomador.h"
#include "invoices/NotaFiscalUtils.h"
#include "invoices/NotaFiscalValidacao.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "shell/AutorizacaoDataClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid amount with a point as
// decimal separator.
Currency nfValor(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// --- arithmetic and texts, without a server ------------------------------------------------------

TEST(NotaFiscalImposto, AliquotaSobreOValorArredondadaAoCentavo)
{
    // The rate is a percentage and the result is rounded to the cent: 1.5% of 999.99 is 14.99985,
    // giving 15.00. A zero or negative rate yields zero instead of a negative tax, and 0.0001% of
    // 1.00 is far below half a cent, so it vanishes. The last row asks for a very large amount to
    // come back unchanged at 100%.
    struct Caso
    {
        const char* aliquota;
        const char* valor;
        const char* imposto;
    } casos[] = {
        {"1.5", "1000.00", "15.00"},
        {"1.5", "999.99", "15.00"},  // 14.99985
        {"5", "100.10", "5.01"},     // 5.005: the half goes away from zero
        {"2", "0.25", "0.01"},       // 0.005
        {"0", "1000.00", "0"},
        {"-3", "1000.00", "0"},
        {"0.0001", "1.00", "0"},
        {"100", "922337203685.47", "922337203685.47"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TDmNotaFiscal::CalcularImposto(nfValor(c.aliquota), nfValor(c.valor)), nfValor(c.imposto))
            << c.aliquota << "% de " << c.valor;
}

// The list holds the newest error first, lines parted by CR LF, within 1000 characters. Cutting
// works from the end and removes whole lines, so the text never closes with half of an old
// message.
TEST(NotaFiscalErros, ListaLongaPerdeAsLinhasMaisAntigasInteiras)
{
    EXPECT_EQ(TDmNotaFiscal::CortarErros(u"B\r\nA"_s), u"B\r\nA"_s);
    // Together the two lines take 600 + 2 + 600 = 1202 characters, so the older one goes entirely
    // although 398 of its characters would have fitted.
    const QString nova = QString(600, u'n');
    const QString antiga = QString(600, u'a');
    EXPECT_EQ(TDmNotaFiscal::CortarErros(nova + u"\r\n"_s + antiga), nova);
    // Here the total is 1 + 2 + 500 + 2 + 500 = 1005, just five over the limit, and that still
    // costs the whole oldest line; 503 characters remain.
    const QString tres = u"C\r\n"_s + QString(500, u'b') + u"\r\n"_s + QString(500, u'a');
    EXPECT_EQ(TDmNotaFiscal::CortarErros(tres), u"C\r\n"_s + QString(500, u'b'));
    // One line over the field on its own keeps its start.
    EXPECT_EQ(TDmNotaFiscal::CortarErros(QString(1500, u'x')).size(), 1000);
}

// Status codes are matched without regard to case and an unknown one gives an empty text, whereas
// taker codes are strict: a lower-case "p", an unknown letter or an empty text throws. The two
// TipoTomador overloads must stay inverses of each other for the three valid codes.
TEST(NotaFiscalTextos, SituacoesETomadores)
{
    EXPECT_EQ(TNotaFiscalUtils::DescricaoSituacao(u"em"_s), u"Emitida"_s);
    EXPECT_EQ(TNotaFiscalUtils::DescricaoSituacao(u"AR"_s), u"Aguardando retorno da emissão"_s);
    EXPECT_EQ(TNotaFiscalUtils::DescricaoSituacao(u"XX"_s), QString());
    EXPECT_EQ(TNotaFiscalUtils::DescricaoSituacao(QString()), QString());
    for (const auto& [codigo, tipo] : {std::pair{"P", TTipoTomador::ttPagante}, std::pair{"F", TTipoTomador::ttFornecedor},
                                       std::pair{"R", TTipoTomador::ttRepresentante}}) {
        EXPECT_EQ(TNotaFiscalTipoTomador::TipoTomador(QString::fromLatin1(codigo)), tipo);
        EXPECT_EQ(TNotaFiscalTipoTomador::TipoTomador(tipo), QString::fromLatin1(codigo));
    }
    for (const QString& invalido : {u"p"_s, u"X"_s, QString()})
        EXPECT_THROW(TNotaFiscalTipoTomador::TipoTomador(invalido), EValidationError) << invalido.toStdString();
    // ttNenhum has no letter to be stored as, so converting it throws too.
    EXPECT_THROW(TNotaFiscalTipoTomador::TipoTomador(TTipoTomador::ttNenhum), EValidationError);
}

// --- the data module against the local server ----------------------------------------------------

class NotaFiscal : public TNotasFiscaisServerTest
{
};

// The defaults are filled in when the record is appended. The invoice has no items here, so every
// tax and total must start at zero, not null or left over.
TEST_F(NotaFiscal, NovaNotaTemOsPadroesDaEmpresa)
{
    definir("ISS", 2);
    // Given as text with a decimal comma, this has to reach the field as 1.5.
    definir("IR", u"1,5"_s);
    definir("NaturezaOperacao", u"Intermediação"_s);
    auto nf = modulo();
    novaNota(*nf, {});
    EXPECT_EQ(nf->SITUACAO->AsString(), u"NE"_s);
    EXPECT_EQ(nf->EMISSAO_MANUAL->AsString(), u"0"_s);
    EXPECT_EQ(nf->TIPO_TOMADOR->AsString(), u"P"_s);
    EXPECT_EQ(nf->DATA_EMISSAO->AsDate(), QDate::currentDate());
    EXPECT_EQ(nf->EMPRESA_ID->AsString(), financedemo::EmpresaCentral);
    EXPECT_EQ(nf->NATUREZA_OPERACAO->AsString(), u"Intermediação"_s);
    EXPECT_EQ(nf->PERCENTUAL_ISS->AsCurrency(), nfValor("2"));
    EXPECT_EQ(nf->PERCENTUAL_IR->AsCurrency(), nfValor("1.5"));
    for (TField* f : {nf->ISS, nf->PIS, nf->COFINS, nf->IR, nf->CSLL, nf->VALOR_TOTAL, nf->VALOR_LIQUIDO})
        EXPECT_TRUE(f->AsCurrency().isZero()) << f->FieldName().toStdString();
    EXPECT_EQ(nf->NUMERO->DisplayLabel(), u"Número"_s);
}

// The ISS amount is computed whether or not it is retained, except under Simples Nacional, where
// it stays zero unless retained. IR and PIS appear only when their retention flag is on and the
// invoice value has reached the configured base.
TEST_F(NotaFiscal, ImpostosSeguemRetencoesBasesESimplesNacional)
{
    definir("BaseRetencaoIR", 1000);
    definir("BaseRetencaoPisCofinsCsll", 5000);
    // The bases are inclusive: with IR retained at 1.5%, 999.99 gives no IR, while 1000.00 gives
    // 15.00 and a net of 985.00. The ISS of 20.00 is shown in both rows but not deducted, because
    // reterISS is off.
    struct Caso
    {
        const char* nome;
        bool simples;
        bool reterISS, reterIR, reterPCC;
        const char* valor;
        const char *iss, *ir, *pis, *liquido;
    } casos[] = {
        {"IR abaixo da base", false, false, true, false, "999.99", "20.00", "0", "0", "999.99"},
        {"IR na base", false, false, true, false, "1000.00", "20.00", "15.00", "0", "985.00"},
        {"IR sem retenção", false, false, false, false, "1000.00", "20.00", "0", "0", "1000.00"},
        {"Simples sem ISS retido", true, false, false, false, "1000.00", "0", "0", "0", "1000.00"},
        {"Simples com ISS retido", true, true, false, false, "1000.00", "20.00", "0", "0", "980.00"},
        {"PIS abaixo da base", false, false, false, true, "4999.99", "100.00", "0", "0", "4999.99"},
        {"PIS na base", false, false, false, true, "5000.00", "100.00", "0", "32.50", "4772.50"},
    };
    for (const Caso& c : casos) {
        // Set before modulo() so that the fresh module of this row works under the row's regime;
        // definir remembers the value from before the first change, so repeating it in the loop is
        // harmless.
        definir("NFESimplesNacional", c.simples);
        auto nf = modulo();
        novaNota(*nf, {});
        nf->PERCENTUAL_ISS->setAsCurrency(nfValor("2"));
        nf->PERCENTUAL_IR->setAsCurrency(nfValor("1.5"));
        nf->PERCENTUAL_PIS->setAsCurrency(nfValor("0.65"));
        nf->PERCENTUAL_COFINS->setAsCurrency(nfValor("3"));
        nf->PERCENTUAL_CSLL->setAsCurrency(nfValor("1"));
        nf->RETER_ISS->setAsBoolean(c.reterISS);
        nf->RETER_IR->setAsBoolean(c.reterIR);
        nf->RETER_PIS_COFINS_CSLL->setAsBoolean(c.reterPCC);
        // The total goes in last, once rates and flags are in place, so the expectations do not
        // depend on whether changing a rate or a flag alone recalculates.
        nf->VALOR_TOTAL->setAsCurrency(nfValor(c.valor));
        EXPECT_EQ(nf->ISS->AsCurrency(), nfValor(c.iss)) << c.nome;
        EXPECT_EQ(nf->IR->AsCurrency(), nfValor(c.ir)) << c.nome;
        EXPECT_EQ(nf->PIS->AsCurrency(), nfValor(c.pis)) << c.nome;
        if (c.reterPCC && !nfValor(c.pis).isZero()) {
            // 3% and 1% of 5000.00. COFINS and CSLL share the flag and the base of PIS, so they
            // are checked in the row where PIS is retained.
            EXPECT_EQ(nf->COFINS->AsCurrency(), nfValor("150.00")) << c.nome;
            EXPECT_EQ(nf->CSLL->AsCurrency(), nfValor("50.00")) << c.nome;
        }
        // Only a retained ISS leaves the net value; PIS, COFINS and CSLL always do.
        const Currency esperado = c.reterPCC && !nfValor(c.pis).isZero() ? nfValor("4767.50") : nfValor(c.liquido);
        EXPECT_EQ(nf->VALOR_LIQUIDO->AsCurrency(), esperado) << c.nome;
    }
}

// Follows one invoice from creation through a save, a reload and a second save, then tries a
// number that is already taken.
TEST_F(NotaFiscal, GravaComItensEHistoricoNumaSoChamadaETotaisSeguemOsItens)
{
    // Declared before the module so that it is destroyed after it: the dataset uses this
    // connection for its whole life. Its counter shows how many write calls the save needed.
    TConexaoDemoContada contada;
    auto nf = modulo();
    nf->cdsNotaFiscal->setClientConnection(contada.semPosse());
    // The rate is picked up when novaNota appends the record, so setting it after modulo() is
    // still in time.
    definir("ISS", 5);
    novaNota(*nf, {"100.10", "50.00"});
    EXPECT_EQ(nf->VALOR_TOTAL->AsCurrency(), nfValor("150.10"));
    EXPECT_EQ(nf->ISS->AsCurrency(), nfValor("7.51")); // 7.505
    nf->cdsNotaFiscal->Post();
    // Editing an item moves the totals and the taxes.
    nf->cdsNotaFiscalItem->First();
    nf->cdsNotaFiscalItem->Edit();
    nf->ITEM_VALOR_TOTAL->setAsCurrency(nfValor("200.00"));
    nf->cdsNotaFiscalItem->Post();
    EXPECT_EQ(nf->VALOR_TOTAL->AsCurrency(), nfValor("250.00"));
    EXPECT_EQ(nf->ISS->AsCurrency(), nfValor("12.50"));
    // Posting the item changed the invoice's own total and ISS (200.00 + 50.00 = 250.00, 5% of it
    // 12.50), so the invoice is posted again before it is saved.
    nf->cdsNotaFiscal->Post();
    // Called before ApplyUpdates so that the log text travels in the same write; the count of one
    // below covers invoice, items and this entry.
    nf->GravarLogDescricaoRegra(u"Regra de teste"_s);
    // The key exists on the client before the save, which lets the items and the log refer to it
    // in a single call.
    const QString id = nf->NOTA_FISCAL_ID->AsString();
    ASSERT_TRUE(nf->ApplyUpdates());
    EXPECT_EQ(contada.gravacoes, 1);
    // The amounts come back as text with the four decimals of the column, hence 250.0000 for
    // 250.00.
    EXPECT_EQ(valorDemo("SELECT valor_total || '|' || iss || '|' || situacao || '|' || empresa_id FROM nota_fiscal WHERE nota_fiscal_id = '" +
                        id.toUtf8() + "'"),
              u"250.0000|12.5000|NE|"_s + financedemo::EmpresaCentral);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM nota_fiscal_item WHERE nota_fiscal_id = '" + id.toUtf8() + "'"), u"2"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM log WHERE log_id = '" + id.toUtf8() + "' AND log_acao = 'Inserção'"), u"1"_s);
    EXPECT_EQ(valorDemo("SELECT descricao FROM log WHERE log_id = '" + id.toUtf8() + "' AND log_acao = 'Personalizada'"),
              u"Regra de teste"_s);
    EXPECT_FALSE(valorDemo("SELECT cadastrado_em FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'").isEmpty());
    // Read back, it changes again: the stamp the server wrote is what the next save matches.
    abrir(*nf, id);
    nf->cdsNotaFiscal->Edit();
    nf->NOME_RAZAO_SOCIAL->setAsString(u"Tomador renomeado"_s);
    nf->cdsNotaFiscal->Post();
    ASSERT_TRUE(nf->ApplyUpdates());
    EXPECT_EQ(valorDemo("SELECT nome_razao_social FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'"),
              u"Tomador renomeado"_s);

    auto outro = modulo();
    novaNota(*outro, {"10.00"});
    outro->NUMERO->setAsInteger(9001); // the demo's issued invoice
    outro->SERIE->setAsString(u"1"_s);
    outro->cdsNotaFiscal->Post();
    // A taken number passes Post and is refused at ApplyUpdates. Catching EValidationError checks
    // the type as well as the text: another exception type would escape and fail the test.
    try {
        outro->ApplyUpdates();
        ADD_FAILURE() << "número repetido aceito";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Número já utilizado."_s);
    }
}

// These checks run at Post, before anything is sent to the server. mensagemFinanceira gives back
// the message of the refusal, or an empty text when the call goes through.
TEST_F(NotaFiscal, SemItemOuComDocumentoInvalidoNaoGrava)
{
    auto nf = modulo();
    novaNota(*nf, {});
    EXPECT_EQ(mensagemFinanceira([&] { nf->cdsNotaFiscal->Post(); }), u"Adicione ao menos um item."_s);
    // The refused record is still being inserted; it is dropped here so that the next novaNota
    // starts a separate one.
    nf->cdsNotaFiscal->Cancel();
    novaNota(*nf, {"10.00"});
    nf->CPF_CNPJ->setAsString(u"00000000000"_s);
    EXPECT_EQ(mensagemFinanceira([&] { nf->cdsNotaFiscal->Post(); }), u"CPF ou CNPJ inválido."_s);
    // A foreign taker's document is not checked.
    nf->PAIS->setAsString(u"Argentina"_s);
    EXPECT_TRUE(nf->IsTomadorEstrangeiro());
    EXPECT_EQ(mensagemFinanceira([&] { nf->cdsNotaFiscal->Post(); }), QString());
}

// A filled country decides by itself: "Brasil" with the document "ESTRANGEIRO" is still a domestic
// taker. The document text counts only when the country is empty.
TEST_F(NotaFiscal, TomadorEstrangeiro)
{
    auto nf = modulo();
    novaNota(*nf, {});
    struct Caso
    {
        const char* pais;
        const char* documento;
        bool estrangeiro;
    } casos[] = {{"Argentina", "12345678909", true}, {"", "ESTRANGEIRO", true}, {"Brasil", "12345678909", false},
                 {"Brasil", "ESTRANGEIRO", false}, {"", "12345678909", false}};
    for (const Caso& c : casos) {
        nf->PAIS->setAsString(QString::fromLatin1(c.pais));
        nf->CPF_CNPJ->setAsString(QString::fromLatin1(c.documento));
        EXPECT_EQ(nf->IsTomadorEstrangeiro(), c.estrangeiro) << c.pais << " " << c.documento;
    }
}

// On a printed invoice that has been issued, changes to the status and the error text get through
// Post; the taker's name and the NFS-e number are refused.
TEST_F(NotaFiscal, ImpressaEmitidaSoMudaSituacaoEErros)
{
    auto nf = modulo();
    ASSERT_EQ(nf->TipoNF(), TTipoNF::tnfImpressa);
    abrir(*nf, nfdemo::Id("em"));
    ASSERT_EQ(nf->cdsNotaFiscal->RecordCount(), 1);
    struct Caso
    {
        const char* campo;
        const char* valor;
        bool aceito;
    } casos[] = {{"NOME_RAZAO_SOCIAL", "Outro Tomador", false}, {"NFSE_NUMERO", "999", false},
                 {"ERROS", "Falha qualquer", true},          {"SITUACAO", "CL", true}};
    for (const Caso& c : casos) {
        nf->cdsNotaFiscal->Edit();
        nf->cdsNotaFiscal->FieldByName(QString::fromLatin1(c.campo)).setAsString(QString::fromLatin1(c.valor));
        const QString msg = mensagemFinanceira([&] { nf->cdsNotaFiscal->Post(); });
        EXPECT_EQ(msg, c.aceito ? QString() : u"Não é permitido alterar uma nota Emitida"_s) << c.campo;
        // A refused Post leaves the dataset in edit state, so the edit is cancelled first;
        // CancelUpdates then drops a change that was accepted. Without both, one row's change
        // would still be pending when the next row is tried.
        if (nf->cdsNotaFiscal->State() != TDataSetState::dsBrowse)
            nf->cdsNotaFiscal->Cancel();
        nf->cdsNotaFiscal->CancelUpdates();
    }
    // No item of an issued invoice changes either.
    nf->cdsNotaFiscalItem->Edit();
    nf->ITEM_DESCRICAO->setAsString(u"Outro serviço"_s);
    nf->cdsNotaFiscalItem->Post();
    nf->cdsNotaFiscal->Edit();
    EXPECT_EQ(mensagemFinanceira([&] { nf->cdsNotaFiscal->Post(); }), u"Não é permitido alterar uma nota Emitida"_s);
}

// While an electronic invoice awaits the city's answer, the NFS-e number and protocol must stay
// writable, since they are filled in after the request. The invoice number needs an explicit
// permission on the module.
TEST_F(NotaFiscal, EletronicaAceitaOsCamposDaEmissaoEONumeroSoQuandoPermitido)
{
    // Having a city configured is what turns the module to the electronic route, so it comes
    // before modulo().
    definir("NFECidade", u"{CIDADE-DE-TESTE}"_s);
    auto nf = modulo();
    ASSERT_EQ(nf->TipoNF(), TTipoNF::tnfEletronica);
    EXPECT_EQ(nf->NUMERO->DisplayLabel(), u"Número RPS"_s);
    abrir(*nf, nfdemo::Id("ar"));
    // Tries one change and then undoes it, whether refused or accepted, so every call starts from
    // the record as loaded and returns just its own message.
    const auto tentar = [&](TField* campo, const QString& valor) {
        nf->cdsNotaFiscal->Edit();
        campo->setAsString(valor);
        const QString msg = mensagemFinanceira([&] { nf->cdsNotaFiscal->Post(); });
        if (nf->cdsNotaFiscal->State() != TDataSetState::dsBrowse)
            nf->cdsNotaFiscal->Cancel();
        nf->cdsNotaFiscal->CancelUpdates();
        return msg;
    };
    const QString recusa = u"Não é permitido alterar uma nota Aguardando retorno da emissão"_s;
    EXPECT_EQ(tentar(nf->NFSE_NUMERO, u"77"_s), QString());
    EXPECT_EQ(tentar(nf->NFSE_PROTOCOLO, u"P-1"_s), QString());
    EXPECT_EQ(tentar(nf->NOME_RAZAO_SOCIAL, u"Outro"_s), recusa);
    EXPECT_EQ(tentar(nf->NUMERO, u"12345"_s), recusa);
    nf->setPermitirAlterarNumeroNF(true);
    EXPECT_EQ(tentar(nf->NUMERO, u"12345"_s), QString());
    nf->setPermitirAlterarNumeroNF(false);

    // The placeholder documents pass on electronic invoices only.
    auto nova = modulo();
    novaNota(*nova, {"10.00"});
    nova->CPF_CNPJ->setAsString(u"00000000000"_s);
    EXPECT_EQ(mensagemFinanceira([&] { nova->cdsNotaFiscal->Post(); }), QString());
}

// The server repeats the rule about issued invoices on its own, so a client without the check
// cannot get round it.
TEST_F(NotaFiscal, ServidorRecusaAlterarNotaEmitidaMesmoSemAsChecagensDoCliente)
{
    auto nf = modulo();
    abrir(*nf, nfdemo::Id("em"));
    const QByteArray id = nf->NOTA_FISCAL_ID->AsString().toUtf8();
    // Removes the client-side check, so Post accepts the change and the refusal can come only from
    // ApplyUpdates.
    nf->cdsNotaFiscal->BeforePost = {};
    nf->cdsNotaFiscal->Edit();
    nf->NOME_RAZAO_SOCIAL->setAsString(u"Tomador Trocado"_s);
    nf->cdsNotaFiscal->Post();
    EXPECT_EQ(mensagemFinanceira([&] { nf->ApplyUpdates(); }), u"Não é permitido alterar uma nota Emitida"_s);
    EXPECT_EQ(valorDemo("SELECT nome_razao_social FROM nota_fiscal WHERE nota_fiscal_id = '" + id + "'"),
              u"Marina Albuquerque"_s);
    // The refused change would otherwise stay pending and be sent again, and the next refusal
    // would not prove that the item alone is enough.
    nf->cdsNotaFiscal->CancelUpdates();
    // Nor its items.
    nf->cdsNotaFiscalItem->Edit();
    nf->ITEM_VALOR_TOTAL->setAsCurrency(nfValor("1.00"));
    nf->cdsNotaFiscalItem->Post();
    EXPECT_EQ(mensagemFinanceira([&] { nf->ApplyUpdates(); }), u"Não é permitido alterar uma nota Emitida"_s);
    EXPECT_EQ(valorDemo("SELECT valor_total FROM nota_fiscal_item WHERE nota_fiscal_id = '" + id + "'"), u"1200.0000"_s);
}

// Opening the dataset restricts it to the current company. The restriction has to be renewed at
// each opening, not added to the previous one, or the second company would be combined with the
// first.
TEST_F(NotaFiscal, OutraEmpresaNaoAbre)
{
    auto nf = modulo();
    nf->cdsNotaFiscal->Open();
    QStringList empresas = TDataSetHelper::ToStringList(*nf->cdsNotaFiscal, *nf->EMPRESA_ID, loUnique);
    EXPECT_EQ(empresas, QStringList{financedemo::EmpresaCentral});
    // Reopening does not pile the company up, nor keep the old one after a change.
    nf->cdsNotaFiscal->Close();
    nf->cdsNotaFiscal->Open();
    EXPECT_GE(nf->cdsNotaFiscal->RecordCount(), 8);
    GetParamManager().SetCompanyID(financedemo::EmpresaPraia);
    nf->cdsNotaFiscal->Close();
    nf->cdsNotaFiscal->Open();
    empresas = TDataSetHelper::ToStringList(*nf->cdsNotaFiscal, *nf->EMPRESA_ID, loUnique);
    // Put back before the checks, since the fixture's list of settings does not cover the company.
    // It also sets up the last check: the module still holds the other company's rows while the
    // head office is current again.
    GetParamManager().SetCompanyID(financedemo::EmpresaCentral);
    EXPECT_EQ(empresas, QStringList{financedemo::EmpresaPraia});
    // A row of another company is refused by the check of the screens.
    EXPECT_EQ(mensagemFinanceira([&] { nf->ValidarEmpresaNotaAtual(); }),
              u"Nota Fiscal gerada em outra empresa.|Troque de empresa para consultar esta Nota Fiscal."_s);
}

// Setting PESSOA_ID copies the person's name, document and ISS retention into the invoice, and the
// retention flag recalculates the taxes at once.
TEST_F(NotaFiscal, TomadorCopiadoDoCadastroApenasAntesDaEmissao)
{
    executarDemo("UPDATE pessoa SET tipo = 'J', razao_social = NULL, cnpj = '45723174000110', email = 'marina@example.com', "
                 "reter_iss = true WHERE pessoa_id = " + nfdemo::Marina.toUtf8());
    // nfdemo::Marina is an SQL expression, not a key; the server evaluates it here so that the
    // field gets the actual identifier.
    const QString marina = valorDemo("SELECT " + nfdemo::Marina.toUtf8());
    auto nf = modulo();
    novaNota(*nf, {"100.00"}, QString());
    definir("ISS", 2);
    nf->PERCENTUAL_ISS->setAsCurrency(nfValor("2"));
    nf->PESSOA_ID->setAsString(marina);
    EXPECT_EQ(nf->NOME_RAZAO_SOCIAL->AsString(), u"Marina Albuquerque"_s); // no legal name: the name
    EXPECT_EQ(nf->CPF_CNPJ->AsString(), u"45723174000110"_s);
    EXPECT_TRUE(nf->RETER_ISS->AsBoolean());
    // 2% of 100.00 is 2.00, and with the copied flag on it leaves the net value: 98.00.
    EXPECT_EQ(nf->ISS->AsCurrency(), nfValor("2.00"));
    EXPECT_EQ(nf->VALOR_LIQUIDO->AsCurrency(), nfValor("98.00"));
    // Clearing the person empties the name, document and retention flag but leaves the e-mail
    // address in place.
    nf->PESSOA_ID->Clear();
    EXPECT_EQ(nf->NOME_RAZAO_SOCIAL->AsString(), QString());
    EXPECT_EQ(nf->CPF_CNPJ->AsString(), QString());
    EXPECT_FALSE(nf->RETER_ISS->AsBoolean());
    EXPECT_EQ(nf->EMAIL->AsString(), u"marina@example.com"_s);
    nf->cdsNotaFiscal->Cancel();

    // An issued invoice keeps what it was issued with.
    abrir(*nf, nfdemo::Id("em"));
    nf->cdsNotaFiscal->Edit();
    // The person row has a CNPJ by now, so a document still empty after this call shows that the
    // issued invoice was left alone.
    TNotaFiscalPessoa::AtualizarDadosPessoaNotaFiscal(*nf, nullptr);
    EXPECT_TRUE(nf->CPF_CNPJ->AsString().isEmpty());
    nf->cdsNotaFiscal->Cancel();
    executarDemo("UPDATE pessoa SET tipo = 'F', cnpj = NULL, reter_iss = false WHERE pessoa_id = " + nfdemo::Marina.toUtf8());
}

// Changes a person's name in the register and refreshes two of her invoices together: the one not
// yet issued takes the new name, the issued one keeps the old.
TEST_F(NotaFiscal, TodasAsNotasLeemOsTomadoresNumaBuscaSoAsNaoEmitidasMudam)
{
    executarDemo("UPDATE pessoa SET nome = 'Marina A. Souza' WHERE pessoa_id = " + nfdemo::Marina.toUtf8());
    auto nf = modulo();
    nf->cdsNotaFiscal->AddCondition(nf->NOTA_FISCAL_ID, QStringList{nfdemo::Id("ne"), nfdemo::Id("em")});
    nf->cdsNotaFiscal->Open();
    nf->cdsNotaFiscal->FetchAllDetails({nf->cdsNotaFiscalItem}, true);
    ASSERT_EQ(nf->cdsNotaFiscal->RecordCount(), 2);
    TNotaFiscalPessoa::AtualizarDadosPessoaTodasNFs(*nf);
    QStringList nomes;
    TDataSetHelper::ForEach(*nf->cdsNotaFiscal,
                            [&] { nomes << nf->SITUACAO->AsString() + u':' + nf->NOME_RAZAO_SOCIAL->AsString(); });
    // Sorted because the order of the rows is not part of what is checked.
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{u"EM:Marina Albuquerque"_s, u"NE:Marina A. Souza"_s}));
    executarDemo("UPDATE pessoa SET nome = 'Marina Albuquerque' WHERE pessoa_id = " + nfdemo::Marina.toUtf8());
}

// Placeholders are found in either letter case and as often as they occur, an unknown one such as
// {OUTRA} stays as written, and blanks around the finished text are trimmed.
TEST_F(NotaFiscal, DescricaoDoItemPeloModelo)
{
    definir("DescricaoItemNF", u" {PRODUTO} para {PASSAGEIROS}, venda {numero_venda}: {produto} ({VALOR_TOTAL}) {OUTRA} "_s);
    EXPECT_EQ(TNotaFiscalUtils::DescricaoItem(u"Aéreo"_s, u"R1"_s, u"Pacote"_s, u"Ana"_s, u"01/01"_s, u"42"_s, u"R$ 10,00"_s),
              u"Aéreo para Ana, venda 42: Aéreo (R$ 10,00) {OUTRA}"_s);
    // With this route on, an empty company identifier is enough to be refused; the settings are
    // read at each call, so no module is needed.
    definir("NFEEnotas", true);
    definir("EnotasEmpresaId", QString());
    EXPECT_EQ(mensagemFinanceira([] { TNotaFiscalUtils::ValidarENotasConfigurada(); }),
              u"É necessário realizar as configurações da Nota Fiscal Eletrônica."_s);
    definir("EnotasEmpresaId", u"empresa-1"_s);
    EXPECT_EQ(mensagemFinanceira([] { TNotaFiscalUtils::ValidarENotasConfigurada(); }), QString());
}

// Cancellation at the city depends on both settings: it is offered when the eNotas route and
// NFECancelarPrefeitura are both on. On the printed route the second setting has no effect.
TEST_F(NotaFiscal, PerguntasPelaRotaDeEmissao)
{
    struct Caso
    {
        bool enotas;
        bool cancelarPrefeitura;
        bool impostos, cancelamento, motivo, reterISS, salvaXML;
    } casos[] = {
        {true, true, true, true, false, true, true},
        {true, false, true, false, false, true, true},
        // Printed invoices; the municipal route without an engine answers no.
        {false, true, false, false, false, false, false},
    };
    for (const Caso& c : casos) {
        definir("NFEEnotas", c.enotas);
        definir("NFECancelarPrefeitura", c.cancelarPrefeitura);
        // Rebuilt for every row because the route and the visibility of the tax fields follow the
        // settings in force at construction.
        auto nf = modulo();
        EXPECT_EQ(TNotaFiscalInfo::ImpostosPreCalculados(), c.impostos);
        EXPECT_EQ(nf->PossuiCancelamento(), c.cancelamento);
        EXPECT_EQ(nf->ExigeMotivoCancelamento(), c.motivo);
        EXPECT_EQ(nf->ReterISS(), c.reterISS);
        EXPECT_EQ(nf->MunicipioSalvaXML(), c.salvaXML);
        EXPECT_EQ(nf->ISS->Visible(), c.impostos);
        EXPECT_EQ(nf->VALOR_LIQUIDO->Visible(), c.impostos);
    }
}

// A file peer that fails its first answers.
class TParArquivoNFSe
{
public:
    // falhas is the number of requests answered with status 500 before the file is served: with 2,
    // the third request is the first to succeed.
    explicit TParArquivoNFSe(int falhas) : m_falhas(falhas)
    {
        // Runs on the server's threads while the test reads pedidos from its own, which is why
        // both counters are atomic. Failed requests are counted too.
        server.Get("/nfse.xml", [this](const httplib::Request&, httplib::Response& res) {
            ++pedidos;
            if (m_falhas-- > 0) {
                res.status = 500;
                return;
            }
            res.set_content("<NFSe>baixada</NFSe>", "application/xml");
        });
        // Binding comes before the thread starts, so the port is known to url() as soon as the
        // constructor ends. The wait below keeps a request or the destructor from arriving before
        // the server is listening.
        porta = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~TParArquivoNFSe()
    {
        // Stopping makes listen_after_bind return, and only then can join finish; destroying a
        // thread that was not joined would end the program.
        server.stop();
        thread.join();
    }
    QString url() const { return u"http://127.0.0.1:%1/nfse.xml"_s.arg(porta); }

    httplib::Server server;
    int porta = 0;
    std::atomic<int> pedidos{0};
    std::thread thread;

private:
    std::atomic<int> m_falhas;
};

// Saves the stored XML first, then one fetched from an address. The file name is built from the
// verification code, trimmed of blanks, and the NFS-e number: " AB12 " and 15 give
// NFS-e_AB12_15.xml.
TEST_F(NotaFiscal, SalvarXMLDoServidorOuDoEnderecoComTresTentativas)
{
    executarDemo("UPDATE nota_fiscal SET nfse_xml = '<NFSe>guardada</NFSe>', nfse_codigo_verificacao = ' AB12 ', "
                 "nfse_numero = '15', situacao = 'EM' WHERE nota_fiscal_id = md5('nota-fiscal-demo-em')::uuid::text");
    QTemporaryDir pasta;
    auto nf = modulo();
    abrir(*nf, nfdemo::Id("em"));
    nf->SalvarXML(pasta.path());
    QFile guardada(QDir(pasta.path()).filePath(u"NFS-e_AB12_15.xml"_s));
    ASSERT_TRUE(guardada.open(QIODevice::ReadOnly));
    EXPECT_EQ(guardada.readAll(), QByteArray("<NFSe>guardada</NFSe>"));

    // Two failures and one success make the three requests expected below. The record still holds
    // its stored XML, so the requests also show that a filled address is preferred over it.
    TParArquivoNFSe par(2);
    nf->cdsNotaFiscal->Edit();
    nf->NFSE_URL_XML->setAsString(par.url());
    // A city text cannot lead the file out of the folder.
    nf->NFSE_CODIGO_VERIFICACAO->setAsString(u"../x"_s);
    nf->SalvarXML(pasta.path());
    // The address and code were set for this save alone and are dropped unposted.
    nf->cdsNotaFiscal->Cancel();
    EXPECT_EQ(par.pedidos.load(), 3);
    const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files);
    // Two files: the stored one and the downloaded one. The second must have landed in the folder
    // under an altered name.
    EXPECT_EQ(arquivos.size(), 2) << arquivos.join(u',').toStdString();
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath(u"../x_15.xml"_s)));
    executarDemo("UPDATE nota_fiscal SET nfse_xml = NULL, nfse_codigo_verificacao = 'AB12', nfse_numero = '2026001' "
                 "WHERE nota_fiscal_id = md5('nota-fiscal-demo-em')::uuid::text");
}

// Permission is asked before anything is touched, so a refusal leaves the status field, the list
// of pending changes and the database row as they were.
TEST_F(NotaFiscal, PedidoDeCancelamentoSemPermissaoNaoMudaNada)
{
    auto nf = modulo();
    abrir(*nf, nfdemo::Id("em"));
    auto semDireito = std::make_shared<TAutorizacaoFalsa>();
    nf->setAutorizacao(semDireito);
    EXPECT_EQ(mensagemFinanceira([&] { nf->AlterarStatusParaAguardandoCancelamento(); }),
              u"Sem permissão: {7BF7CDE0-810E-4FC1-BDC3-336F0E56EC56}|"_s);
    EXPECT_EQ(nf->SITUACAO->AsString(), u"EM"_s);
    EXPECT_EQ(nf->cdsNotaFiscal->ChangeCount(), 0);
    EXPECT_EQ(valorDemo("SELECT situacao FROM nota_fiscal WHERE nota_fiscal_id = md5('nota-fiscal-demo-em')::uuid::text"),
              u"EM"_s);
}

// A new error goes in front of the older ones and marks the invoice as not valid.
TEST_F(NotaFiscal, ErrosNovosPrimeiroESemPassarDoCampo)
{
    auto nf = modulo();
    novaNota(*nf, {"10.00"});
    nf->ERROS->setAsString(u"A"_s);
    nf->AdicionarErro(u"B"_s, false);
    EXPECT_EQ(nf->ERROS->AsString(), u"B\r\nA"_s);
    EXPECT_FALSE(nf->VALIDA->AsBoolean());
    // Each message has about 54 characters plus the line break, so forty of them come to over 2200
    // and the oldest must fall out; number 39, the last added, has to lead the text.
    for (int i = 0; i < 40; ++i)
        nf->AdicionarErro(u"Erro número %1 da nota: "_s.arg(i) + QString(30, u'x'), false);
    EXPECT_LE(nf->ERROS->AsString().size(), 1000);
    EXPECT_TRUE(nf->ERROS->AsString().startsWith(u"Erro número 39"_s));
    // The text still fits its field, so neither a full error list nor the cleared VALIDA flag
    // keeps the invoice from being posted.
    EXPECT_EQ(mensagemFinanceira([&] { nf->cdsNotaFiscal->Post(); }), QString());
}

} // namespace
