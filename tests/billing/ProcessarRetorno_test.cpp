// Return runs against the local server: the rows of a reader find their receivables, are applied
// and saved in one batch; the files are renamed afterwards.
#include "BillingWebTest.h"
#include "support/PastasTeste.h"

#include "billing/ProcessarRetornoCobreBem.h"
#include "billing/ProcessarRetornoDataClient.h"
#include "billing/ProcessarRetornoIntf.h"
#include "billing/ProcessarRetornoZinvoBancos.h"
#include "billing/cobranca/ContaCorrente.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The bank-service wallet of the head office's Sicredi account (demo).
const QString ContaServico = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04"_s;

// One row as a reader would give it.
struct TLinhaRetorno
{
    // Zero means the row has no boleto number, so the entry has to be found by the bank's number
    // in nosso.
    qint64 boleto = 0;
    QString nosso;
    // The kind of event: 0 is an entry, 1 a rejection, 2 a settlement, 3 a write-off and 5 a
    // change. The default makes a bare row a payment of 100.
    int tipo = 2;
    const char* credito = "100";
    // A null text here, like an invalid date below, leaves the field of the row null instead of
    // zero.
    const char* valor = nullptr;
    QDate vencimento;
};

// A reader that gives fixed rows: what the run does with them is under test, not the file.
class TLeitorFixo : public IProcessarRetorno
{
public:
    // Keeps a reference to the module, which must therefore outlive the reader; the rows are owned
    // by value.
    TLeitorFixo(TDmProcessarRetorno& p, QList<TLinhaRetorno> linhas) : FP(p), FLinhas(std::move(linhas)) {}
    void Processar(const QStringList&) override
    {
        TQueryDataSet& cds = *FP.cdsRetorno;
        // Recreating the dataset drops the rows of an earlier run on the same module.
        cds.Close();
        cds.CreateDataSet();
        for (const TLinhaRetorno& l : FLinhas) {
            cds.Append();
            FP.BoletoNumero->setAsLargeInt(l.boleto);
            FP.NossoNumero->setAsString(l.nosso);
            FP.TipoOcorrencia->setAsInteger(l.tipo);
            FP.Pagamento->setAsBoolean(l.tipo == 2);
            // The two dates differ on purpose: the settlement is expected on the 15th and the
            // account movement on the 16th, so swapping them would show.
            FP.DataOcorrencia->setAsDate(QDate(2026, 12, 15));
            FP.DataCredito->setAsDate(QDate(2026, 12, 16));
            // The parse result is used unchecked, so the text of a row has to be a valid amount.
            FP.ValorCredito->setAsCurrency(*Currency::parse(QString::fromLatin1(l.credito)));
            // Each row carries the rejection text, whatever its kind, so the tests can see that it
            // is stored for rejections and not for the other events.
            FP.DescricaoOcorrencia->setAsString(u"03 - Título recusado"_s);
            if (l.valor)
                FP.Valor->setAsFloat(QString::fromLatin1(l.valor).toDouble());
            if (l.vencimento.isValid())
                FP.Vencimento->setAsDate(l.vencimento);
            cds.Post();
        }
    }

private:
    TDmProcessarRetorno& FP;
    QList<TLinhaRetorno> FLinhas;
};

// Runs follow one path: receber inserts a receivable, processar plugs in the fixed reader and runs
// the module on the service wallet, and estado reads the result back from the server as one line
// of text. The reader factory is static and the bank fee lives in the demo database, so both are
// shared between tests and TearDown resets them.
class ProcessarRetorno : public TBillingWebTest
{
protected:
    void SetUp() override
    {
        TBillingWebTest::SetUp();
        if (IsSkipped())
            return;
        using namespace billingdemo;
        // These categories receive the differences between credit and receivable. In the texts of
        // estado they appear by the end of their ids: 702 for the surcharge, 705 for the discount
        // and 706 for the bank fee, next to 701 for the original revenue line.
        for (const auto& [nome, valor] : {std::pair{"CategoriaPadraoAcrescimo", ReceitaComissao},
                                          std::pair{"CategoriaPadraoDesconto", Despesa},
                                          std::pair{"CategoriaPadraoTaxaBanco", DespesaEnergia}})
            GetParamManager().SetParamValue(QString::fromLatin1(nome), valor);
        arquivo = pasta.filePath(u"retorno.ret"_s);
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        // The content does not matter to the fixed reader, but an empty file would stop the run
        // before any reader is made.
        f.write("linha\r\n");
    }
    void TearDown() override
    {
        // The factory is static and may hold a lambda that refers to locals of the finished test,
        // so it is cleared even after a skip.
        TDmProcessarRetorno::CriarLeitor = nullptr;
        if (!IsSkipped()) {
            // The description is the mark that receber gives its entries, so a test need not list
            // the ones it made.
            executarDemo("DELETE FROM financeiro WHERE descricao = 'Retorno de teste'");
            taxaBanco("2.10");
        }
        TBillingWebTest::TearDown();
    }

    static void taxaBanco(const char* valor)
    {
        executarDemo(QByteArray("UPDATE conta_cobranca SET taxa_banco = ") + valor +
                     " WHERE conta_cobranca_id = '" + ContaServico.toUtf8() + "'");
        // The wallet is kept in a shared lookup; closing it makes the next use read the new fee
        // instead of the old one.
        GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
    }

    // A receivable of 100.00 (one revenue line) with that boleto number on the service wallet.
    static QString receber(int boleto, int situacao = 3, const char* extra = "", const char* valor = "100")
    {
        // A random id per entry; the tests find the entry again by this return value, while the
        // run must find it by its boleto or bank number.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The SQL in extra runs in the same batch, after the inserts, so it can change the new
        // entry by its boleto number. The amount goes into the value, the final value and the
        // revenue line alike, so the entry starts balanced.
        executarDemo("INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, "
                     "valor_final, movimento, pessoa_id, numero, cancelado, tipo, boleto_numero, boleto_nosso_numero, "
                     "conta_boleto_id, cobranca_situacao, boleto_emitido) VALUES ('" + id.toUtf8() + "', '" +
                     financedemo::EmpresaCentral.toUtf8() + "', 'Retorno de teste', DATE '2026-12-10', DATE '2026-12-01', " +
                     valor + ", " + valor + ", 'C', " + billingdemo::Marina.toUtf8() + ", 'RT-" + QByteArray::number(boleto) +
                     "', '0', 'normal', " + QByteArray::number(boleto) + ", '" + QByteArray::number(boleto) +
                     "-7', '" + ContaServico.toUtf8() + "', " + QByteArray::number(situacao) + ", '1'); " +
                     "INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES ('" +
                     id.toUtf8() + "', '" + billingdemo::Receita.toUtf8() + "', 'R', " + valor + ");" + extra);
        return id;
    }

    bool processar(TDmProcessarRetorno& p, QList<TLinhaRetorno> linhas, QStringList arquivos = {})
    {
        // The rows are captured by value because the factory outlives this call.
        TDmProcessarRetorno::CriarLeitor = [linhas](TDmProcessarRetorno& d, TDmContaCobrancaClient&) {
            return std::make_unique<TLeitorFixo>(d, linhas);
        };
        // Without files of its own, a test runs on the one that SetUp wrote.
        return p.Processar(ContaServico, arquivos.isEmpty() ? QStringList{arquivo} : arquivos);
    }

    // Final value, settlement, state and the categories (category:description:value, in order).
    static QString estado(const QString& id)
    {
        // The columns come back joined by "|". An open entry shows "-" for the settlement, and one
        // without movements ends in an empty column, as in "100.00|-|3|701::100.00:manual|".
        // Movements are shown without their sign, as amount@date:fee.
        const QStringList l = Consultar(
            "SELECT f.valor_final::numeric(12,2), coalesce(f.liquidacao::date::text, '-'), f.cobranca_situacao, "
            "(SELECT string_agg(right(c.categoria_financeiro_id, 3) || ':' || coalesce(c.descricao, '') || ':' || "
            "c.valor::numeric(12,2) || ':' || c.origem, ', ' ORDER BY c.ordem) FROM financeiro_categoria c "
            "WHERE c.financeiro_id = f.financeiro_id), "
            "(SELECT string_agg(abs(m.valor)::numeric(12,2) || '@' || m.data::date || ':' || "
            "m.valor_taxa_banco::numeric(12,2), ', ') FROM conta_movimento m WHERE m.financeiro_id = f.financeiro_id) "
            "FROM financeiro f WHERE f.financeiro_id = '" + id.toUtf8() + "'");
        return l.value(0);
    }

    QTemporaryDir pasta;
    QString arquivo;
};

} // namespace

// The credited amount against the receivable of 100.00: interest, bank fee and discount lines,
// the final value and the movement of what was credited.
TEST_F(ProcessarRetorno, ValoresDaLiquidacao)
{
    // The fee counts when it explains the shortfall exactly: with a fee of 2.50, a credit of 97.50
    // gives a fee line of 2.50, while a credit of 99 gives a discount of 1.00 and no fee. A credit
    // of 101 adds a surcharge of 1.00. A credit of 0 still settles the entry, with the whole 100
    // as discount.
    struct Caso
    {
        const char* taxa;
        const char* credito;
        const char* esperado;
        const char* acrescimo, *desconto, *taxaBanco;
    } casos[] = {
        {"0", "100", "100.00|2026-12-15|5|701::100.00:manual|100.00@2026-12-16:0.00", "", "", ""},
        {"2.50", "97.5", "97.50|2026-12-15|5|701::100.00:manual, 706:Taxa do banco baixa automática:2.50:taxa_banco|"
                         "97.50@2026-12-16:2.50", "", "", "2.50"},
        {"2.50", "99", "99.00|2026-12-15|5|701::100.00:manual, 705:Desconto baixa automática:1.00:manual|"
                       "99.00@2026-12-16:0.00", "", "1.00", ""},
        {"0", "101", "101.00|2026-12-15|5|701::100.00:manual, 702:Acréscimo baixa automática:1.00:manual|"
                     "101.00@2026-12-16:0.00", "1.00", "", ""},
        {"0", "0", "0.00|2026-12-15|5|701::100.00:manual, 705:Desconto baixa automática:100.00:manual|0.00@2026-12-16:0.00", "", "100.00", ""},
    };
    // A new number for each case keeps the run from finding the settled entry of the case before.
    int boleto = 71000;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.taxa) + " " + c.credito);
        // The fee has to be set before the run, which takes it from the wallet.
        taxaBanco(c.taxa);
        const QString id = receber(++boleto);
        TDmProcessarRetorno p;
        ASSERT_TRUE(processar(p, {{boleto, {}, 2, c.credito}}));
        EXPECT_EQ(estado(id), QString::fromUtf8(c.esperado));
        p.cdsRetorno->First();
        EXPECT_EQ(p.FinanceiroID->AsString(), id);
        // A null field becomes an empty text, so an amount that was never set is told apart from
        // 0.00.
        const auto valor = [](TField* f) { return f->IsNull() ? QString() : f->AsCurrency().toString(2); };
        EXPECT_EQ(valor(p.Acrescimo), QString::fromLatin1(c.acrescimo));
        EXPECT_EQ(valor(p.Desconto), QString::fromLatin1(c.desconto));
        EXPECT_EQ(valor(p.TaxaBanco), QString::fromLatin1(c.taxaBanco));
        EXPECT_TRUE(p.Valido->AsBoolean());
        EXPECT_FALSE(QFile::exists(arquivo));
        EXPECT_TRUE(QFile::exists(arquivo + u".processado"_s));
        // The run renamed the file, so it gets its old name back for the next case.
        QFile::rename(arquivo + u".processado"_s, arquivo);
    }
}

// A negative credit only raises the alert; the entry stays open.
TEST_F(ProcessarRetorno, CreditoNegativoSoAlerta)
{
    const QString id = receber(71101);
    TDmProcessarRetorno p;
    QStringList alertas;
    p.OnAlerta = [&](const QString& m) { alertas << m; };
    // The run as a whole still succeeds; the refused row is reported through the alert alone.
    ASSERT_TRUE(processar(p, {{71101, {}, 2, "-5"}}));
    EXPECT_EQ(alertas, QStringList{u"A conta RT-71101 não pôde ser processada.|Verifique se os valores estão corretos "
                                   "e faça a baixa manualmente."_s});
    EXPECT_EQ(estado(id), u"100.00|-|3|701::100.00:manual|"_s);
}

// Registration, rejection, write-off and change by the entry's state; rows without an entry keep
// their placeholders; a row found by the bank's number alone.
TEST_F(ProcessarRetorno, OcorrenciasPorSituacao)
{
    // Each event is tried on an entry awaiting registration (state 2) and on a registered one
    // (state 3), because the outcome depends on the state the entry is in.
    const QString aguardando0 = receber(71201, 2), registrado0 = receber(71202, 3);
    const QString aguardando1 = receber(71203, 2), registrado1 = receber(71204, 3);
    const QString baixa = receber(71205, 3), alterado = receber(71206, 3);
    // Settled before the run, so the change reported for it below must leave its date and value
    // alone.
    const QString liquidado = receber(71207, 5, "UPDATE financeiro SET liquidacao = DATE '2026-12-01' WHERE boleto_numero = 71207;");
    const QString porNosso = receber(71208, 2);
    TDmProcessarRetorno p;
    // The row with boleto 0 carries "71208.7" while the entry stores "71208-7", so the match must
    // not depend on the punctuation. The last two rows have no entry: an unknown positive number
    // and a negative one, which get different placeholders.
    ASSERT_TRUE(processar(p, {{71201, {}, 0}, {71202, {}, 0}, {71203, {}, 1}, {71204, {}, 1}, {71205, {}, 3},
                              {71206, {}, 5, "0", "120.5", QDate(2027, 1, 20)}, {71207, {}, 5, "0", "50", QDate(2027, 1, 5)},
                              {0, u"71208.7"_s, 0}, {99999999, {}, 0}, {-3, {}, 0}}));
    const auto situacao = [](const QString& id) {
        return Consultar("SELECT cobranca_situacao || '|' || coalesce(registro_rejeicao, '') || '|' || vencimento || '|' || "
                         "valor_final::numeric(12,2) FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'").value(0);
    };
    EXPECT_EQ(situacao(aguardando0), u"3||2026-12-10|100.00"_s);
    EXPECT_EQ(situacao(registrado0), u"3||2026-12-10|100.00"_s);
    // A rejection moves an awaiting entry from 2 to 4. The registered one below keeps state 3 and
    // just takes the text.
    EXPECT_EQ(situacao(aguardando1), u"4|03 - Título recusado|2026-12-10|100.00"_s);
    EXPECT_EQ(situacao(registrado1), u"3|03 - Título recusado|2026-12-10|100.00"_s);
    EXPECT_EQ(situacao(baixa), u"7||2026-12-10|100.00"_s);
    EXPECT_EQ(situacao(alterado), u"3||2027-01-20|120.50"_s);
    // The new value of 120.50 exceeds the old 100 by 20.50, which becomes a surcharge line so that
    // the categories still add up to the final value. A change is no payment, hence no movement.
    EXPECT_EQ(estado(alterado), u"120.50|-|3|701::100.00:manual, 702:Acréscimo baixa automática:20.50:manual|"_s);
    EXPECT_EQ(situacao(liquidado), u"5||2026-12-10|100.00"_s);
    EXPECT_EQ(situacao(porNosso), u"3||2026-12-10|100.00"_s);
    QStringList pessoas;
    for (p.cdsRetorno->First(); !p.cdsRetorno->Eof(); p.cdsRetorno->Next())
        pessoas << p.Pessoa->AsString();
    // Skips the seven rows matched by boleto number and compares the last three: the one found by
    // the bank's number, the unknown one and the unrecognised one.
    EXPECT_EQ(pessoas.mid(7), (QStringList{u"Marina Albuquerque"_s, u"<< Título não encontrado no sistema >>"_s,
                                           u"<< Título não reconhecido >>"_s}));
}

// A deleted receivable reported as paid keeps its state and gives its row the error; the other
// rows are saved.
TEST_F(ProcessarRetorno, LancamentoExcluido)
{
    const QString excluido = receber(71301, 3, "UPDATE financeiro SET cancelado = '1' WHERE boleto_numero = 71301;");
    const QString pago = receber(71302);
    TDmProcessarRetorno p;
    // The deleted title comes first, so the second row also proves that the run goes on after an
    // error. The result is still true; the caller has to ask PossuiLinhaInvalida.
    ASSERT_TRUE(processar(p, {{71301}, {71302}}));
    EXPECT_TRUE(p.PossuiLinhaInvalida());
    p.cdsRetorno->First();
    EXPECT_FALSE(p.Valido->AsBoolean());
    EXPECT_EQ(p.Erro->AsString(), u"O título Nº 71301 está excluído e não pode ser processado.\r\nAdicione a liquidação "
                                  "ao título que o substituiu."_s);
    EXPECT_EQ(estado(excluido), u"100.00|-|3|701::100.00:manual|"_s);
    EXPECT_EQ(estado(pago), u"100.00|2026-12-15|5|701::100.00:manual|100.00@2026-12-16:0.00"_s);
}

// A second run over the same payments asks for each one until the user ignores the rest; adding
// a payment grows the largest category and the final value.
TEST_F(ProcessarRetorno, PagamentoRepetido)
{
    const QString a = receber(71401), b = receber(71402), c = receber(71403);
    {
        // The first run has its own module, so the second one starts from what the server holds.
        TDmProcessarRetorno p;
        ASSERT_TRUE(processar(p, {{71401}, {71402}, {71403}}));
    }
    // The first run marked the file as processed; the second needs it under its old name.
    QFile::rename(arquivo + u".processado"_s, arquivo);
    TDmProcessarRetorno p;
    // Two answers for three repeated payments: the first is added, and the second ignores its own
    // row and the rest, so the third row must not ask.
    QList<TOpcaoUsuarioRetorno> respostas{TOpcaoUsuarioRetorno::ouAdicionar, TOpcaoUsuarioRetorno::ouIgnorar};
    int perguntas = 0;
    p.OnLancamentoLiquidado = [&](TOpcaoUsuarioRetorno& o) {
        ++perguntas;
        o = respostas.takeFirst();
    };
    ASSERT_TRUE(processar(p, {{71401, {}, 2, "30"}, {71402}, {71403}}));
    EXPECT_EQ(perguntas, 2);
    // 100 + 30 = 130: the added payment becomes a second movement and enlarges the existing
    // revenue line, with no surcharge line for the difference.
    EXPECT_EQ(estado(a), u"130.00|2026-12-15|5|701::130.00:manual|100.00@2026-12-16:0.00, 30.00@2026-12-16:0.00"_s);
    EXPECT_EQ(estado(b), u"100.00|2026-12-15|5|701::100.00:manual|100.00@2026-12-16:0.00"_s);
    EXPECT_EQ(estado(c), estado(b));
}

// "Correct" redoes the settlement inside the run: cancelling later leaves the entry settled as
// it was on the server; answered to the end it is settled with the new amount.
TEST_F(ProcessarRetorno, CorrigirECancelar)
{
    const QString a = receber(71501), b = receber(71502);
    {
        TDmProcessarRetorno p;
        ASSERT_TRUE(processar(p, {{71501}, {71502}}));
    }
    QFile::rename(arquivo + u".processado"_s, arquivo);
    // The state on the server before the correction, to compare with after the cancelled run.
    const QString antes = estado(a);
    TDmProcessarRetorno p;
    QList<TOpcaoUsuarioRetorno> respostas{TOpcaoUsuarioRetorno::ouCorrigir, TOpcaoUsuarioRetorno::ouCancelar};
    p.OnLancamentoLiquidado = [&](TOpcaoUsuarioRetorno& o) { o = respostas.takeFirst(); };
    // The first row has already been corrected in memory when the second one cancels; the run then
    // returns false, closes its rows and leaves the file unmarked.
    EXPECT_FALSE(processar(p, {{71501, {}, 2, "101"}, {71502}}));
    EXPECT_FALSE(p.cdsRetorno->Active());
    EXPECT_EQ(estado(a), antes);
    EXPECT_TRUE(QFile::exists(arquivo));

    // The same module runs again, so the cancelled attempt must not have left anything behind in
    // it.
    respostas = {TOpcaoUsuarioRetorno::ouCorrigir, TOpcaoUsuarioRetorno::ouIgnorar};
    EXPECT_TRUE(processar(p, {{71501, {}, 2, "101"}, {71502}}));
    // There is one movement of 101, not a second one beside the old 100: correcting replaces the
    // settlement, whereas adding keeps both.
    EXPECT_EQ(estado(a), u"101.00|2026-12-15|5|701::100.00:manual, 702:Acréscimo baixa automática:1.00:manual|"
                         "101.00@2026-12-16:0.00"_s);
}

// Files: an empty one stops the run before any reader; a file already marked keeps its name and
// an existing ".processado" is never overwritten.
TEST_F(ProcessarRetorno, ArquivosDoRetorno)
{
    const QString vazio = pasta.filePath(u"vazio.ret"_s);
    // Opening for writing creates the file with no content.
    QFile(vazio).open(QIODevice::WriteOnly);
    bool lido = false;
    TDmProcessarRetorno p;
    // Notes whether a reader was requested at all, which must not happen when one of the files is
    // empty.
    TDmProcessarRetorno::CriarLeitor = [&](TDmProcessarRetorno& d, TDmContaCobrancaClient&) {
        lido = true;
        return std::make_unique<TLeitorFixo>(d, QList<TLinhaRetorno>{});
    };
    try {
        // The good file comes first, so the check has to cover the whole list before any reading
        // begins.
        p.Processar(ContaServico, {arquivo, vazio});
        ADD_FAILURE() << "sem erro";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"O arquivo vazio.ret está vazio e não poderá ser processado."_s);
    }
    EXPECT_FALSE(lido);

    receber(71601);
    const QString marcado = pasta.filePath(u"outro.ret.processado"_s);
    QFile::copy(arquivo, marcado);
    // Takes the name that the run would give to the processed file, with content that can be
    // recognised afterwards.
    QFile existente(arquivo + u".processado"_s);
    existente.open(QIODevice::WriteOnly);
    existente.write("anterior");
    existente.close();
    ASSERT_TRUE(processar(p, {{71601}}, {arquivo, marcado}));
    EXPECT_TRUE(QFile::exists(marcado));
    // The target name is taken, so the file stays where it is, and the run still counts as
    // successful.
    EXPECT_TRUE(QFile::exists(arquivo));
    QFile f(arquivo + u".processado"_s);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
}

// A company without the default categories cannot settle; the run saves nothing.
TEST_F(ProcessarRetorno, EmpresaSemCategorias)
{
    const QString id = receber(71701);
    // SetUp sets the parameter again for each test, so clearing it here does not reach the others.
    GetParamManager().SetParamValue(u"CategoriaPadraoDesconto"_s, QString());
    TDmProcessarRetorno p;
    // A credit of 90 leaves 10 to post as discount, for which there is now no category. The run
    // returns true and the error sits in the row.
    ASSERT_TRUE(processar(p, {{71701, {}, 2, "90"}}));
    p.cdsRetorno->First();
    // Just the start is compared; what follows these words in the message is left open.
    EXPECT_TRUE(p.Erro->AsString().startsWith(u"Categorias padrão para acréscimo e desconto precisam ser definidas antes "
                                              "de processar retornos da empresa"_s))
        << p.Erro->AsString().toStdString();
    EXPECT_EQ(estado(id), u"100.00|-|3|701::100.00:manual|"_s);
}

// The service reads the files one after the other; a file of another account is refused before
// any of its rows; the first title settles its receivable with the interest it paid.
TEST_F(ProcessarRetorno, LeitorDoServico)
{
    const QString dados = PastaDadosTeste() + u"/retorno/"_s;
    const QString liquidacao = dados + u"748/CNAB240/liquidacao/input.ret"_s;
    const QString baixa = dados + u"748/CNAB240/baixa/input.ret"_s;
    // The same file of another account of the bank.
    QTemporaryDir outraPasta;
    // Built from the settlement file, so the account number is the sole difference between the
    // two.
    const QString outro = outraPasta.filePath(u"outra.ret"_s);
    {
        QFile origem(liquidacao), destino(outro);
        ASSERT_TRUE(origem.open(QIODevice::ReadOnly) && destino.open(QIODevice::WriteOnly));
        // Both numbers have five digits, so the fixed columns of the CNAB file stay in place.
        destino.write(origem.readAll().replace("38201", "38299"));
    }
    TDmProcessarRetorno p;
    TDmContaCobrancaClient& contas = p.ContaCobranca();
    if (!contas.cds->Active())
        contas.OpenLookups();
    // The reader checks the files against the current wallet, so the lookup must be open and on
    // the right record before it runs.
    ASSERT_TRUE(contas.cds->Locate(u"CONTA_COBRANCA_ID"_s, ContaServico));
    TProcessarRetornoZinvoBancos leitor(p, contas);
    // Called directly, without the module's run, so the rows can be seen as read, before they are
    // matched with entries. Both files end up in one dataset, in the order given.
    leitor.Processar({liquidacao, baixa});
    QStringList linhas;
    for (p.cdsRetorno->First(); !p.cdsRetorno->Eof(); p.cdsRetorno->Next())
        linhas << QStringList{p.BoletoNumero->AsString(), p.NossoNumero->AsString(), p.TipoOcorrencia->AsString(),
                              p.Pagamento->AsString(), p.DataOcorrencia->AsDate().toString(Qt::ISODate),
                              p.DataCredito->AsDate().toString(Qt::ISODate), p.ValorCredito->AsCurrency().toString(2),
                              p.Ocorrencia->AsString()}
                      .join(u'|');
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0], u"101|262001010|2|True|2026-04-10|2026-04-11|1502.50|Liquidação"_s);
    EXPECT_TRUE(linhas[1].startsWith(u"101|262001010|3|False|"_s)) << linhas[1].toStdString();

    try {
        leitor.Processar({outro});
        ADD_FAILURE() << "sem erro";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Um ou mais arquivos de retorno selecionados pertencem à outra Conta"_s);
    }
    // The two rows of the previous call are gone as well: a refused file leaves nothing that could
    // be applied by mistake.
    EXPECT_TRUE(p.cdsRetorno->IsEmpty());

    // The face value is 1500 while the file credits 1502.50, and the entry is still awaiting
    // registration.
    const QString id = receber(101, 2, "", "1500");
    QTemporaryDir copia;
    const QString arquivoCopia = copia.filePath(u"748.ret"_s);
    // The run renames what it processes, so it works on a copy and the test data keeps its name.
    QFile::copy(liquidacao, arquivoCopia);
    // Gives the entry the bank number that the file holds, in place of the one receber makes up.
    executarDemo("UPDATE financeiro SET boleto_nosso_numero = '262001010' WHERE financeiro_id = '" + id.toUtf8() + "'");
    // This test sets no reader factory, so the module has to choose the service's reader by
    // itself.
    ASSERT_TRUE(p.Processar(ContaServico, {arquivoCopia}));
    // 1502.50 - 1500.00 = 2.50 becomes the surcharge line, and the dates are those of the file:
    // settled on the 10th, credited on the 11th.
    EXPECT_EQ(estado(id), u"1502.50|2026-04-10|5|701::1500.00:manual, 702:Acréscimo baixa automática:2.50:manual|"
                          "1502.50@2026-04-11:0.00"_s);
    EXPECT_TRUE(QFile::exists(arquivoCopia + u".processado"_s));
}

// The service's event words, the account check by equality and the engine's boleto numbers.
TEST(ProcessarRetornoLeitores, RegrasDosLeitores)
{
    // Words without a rule of their own, the empty one included, fall to kind 4.
    const std::pair<const char*, int> eventos[] = {{"entrada", 0}, {"rejeicao", 1}, {"liquidacao", 2}, {"baixa", 3},
                                                   {"alteracao", 5}, {"protesto", 4}, {"", 4}};
    for (const auto& [evento, tipo] : eventos)
        EXPECT_EQ(TProcessarRetornoZinvoBancos::TipoOcorrencia(QString::fromLatin1(evento)), tipo) << evento;

    // The title must equal the account number, with or without its check digit, or the agreement
    // number, once leading zeros and separators are dropped: "0038201-6" fits 38201 with digit 6,
    // and "1" fits "0001". A shared beginning is not enough, so "3820199" is not account 382, and
    // an empty title fits nothing.
    struct Conta { const char* titulo; const char* numero; const char* digito; const char* convenio; bool pertence; };
    const Conta contas[] = {
        {"38201", "38201", "6", "", true},      {"0038201-6", "38201", "6", "", true},
        {"382016", "038201", "6", "", true},    {"1234567", "98765", "0", "1234567", true},
        {"3820199", "382", "0", "", false},     {"98765-X", "38201", "6", "", false},
        {"", "38201", "6", "", false},          {"1", "", "", "0001", true},
    };
    for (const Conta& c : contas)
        EXPECT_EQ(TProcessarRetornoZinvoBancos::PertenceAConta(QString::fromLatin1(c.titulo), QString::fromLatin1(c.numero),
                                                              QString::fromLatin1(c.digito), QString::fromLatin1(c.convenio)),
                  c.pertence)
            << c.titulo << " " << c.numero;
}

// The engine's reader over the boleto-engine wallet: its rows from a file of the fixtures, and
// the boleto numbers the banks' composed bank numbers hide.
TEST_F(ProcessarRetorno, LeitorDoMotor)
{
    // The id keeps its quotes for use in the SQL; mid(1, 36) strips them again for Locate.
    const QByteArray conta = "'d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03'";
    executarDemo("UPDATE conta_cobranca SET cobre_bem_config3 = '1234567', cobre_bem_config2 = '98765-X' "
                 "WHERE conta_cobranca_id = " + conta);
    // A guard, not code at the end, because a failing ASSERT returns from the test early. It also
    // resets the two columns that are changed further down, and closes the lookup so that other
    // tests read the restored wallet.
    const auto restaurar = qScopeGuard([&] {
        executarDemo("UPDATE conta_cobranca SET cobre_bem_config3 = '7654321', cobre_bem_config2 = '98765-0', "
                     "cobre_bem_config4 = '019', codigo_ceb = NULL WHERE conta_cobranca_id = " + conta);
        GetLookup().Obter<TDmContaCobrancaClient>()->cds->Close();
    });
    TDmContaCobrancaClient& contas = *GetLookup().Obter<TDmContaCobrancaClient>();
    // The lookup may hold the wallet as it was before the update, so it is closed and read again.
    contas.cds->Close();
    contas.OpenLookups();
    ASSERT_TRUE(contas.cds->Locate(u"CONTA_COBRANCA_ID"_s, QString::fromLatin1(conta.mid(1, 36))));
    TDmProcessarRetorno p;
    TProcessarRetornoCobreBem leitor(p, contas);
    leitor.Processar({PastaDadosTeste() + u"/retorno/001/CNAB400/liquidacao/input.ret"_s});
    ASSERT_EQ(p.cdsRetorno->RecordCount(), 1);
    EXPECT_EQ(p.BoletoNumero->AsLargeInt(), 101);
    // The bank's number is the agreement 1234567 followed by ten digits, 0000000101, which gives
    // boleto 101.
    EXPECT_EQ(p.NossoNumero->AsString(), u"12345670000000101"_s);
    EXPECT_TRUE(p.Pagamento->AsBoolean());
    // The row is a payment although its kind is 4, so with this reader the payment flag cannot be
    // derived from the kind.
    EXPECT_EQ(p.TipoOcorrencia->AsInteger(), 4);
    EXPECT_EQ(p.ValorCredito->AsCurrency().toString(2), u"1502.50"_s);
    EXPECT_FALSE(p.DataOcorrencia->IsNull());

    // For bank 104, marker 1 drops the first two digits (24123 gives 123) and marker 0 the last
    // one (2412). For bank 001, marker 1 takes what follows the agreement number and marker 0 the
    // document number, 77. For 237 the document "x" is no number, so the bank's number without its
    // last digit counts: 5551 gives 555.
    struct Caso { const char* banco; const char* marcador; const char* documento; const char* nosso; qint64 numero; };
    const Caso casos[] = {
        {"104", "1", "", "24123", 123},          {"104", "1", "", "21456", 456},
        {"104", "0", "", "24123", 2412},         {"001", "1", "77", "12345670000000101", 101},
        {"001", "0", "77", "12345670000000101", 77}, {"237", "", "x", "5551", 555},
    };
    for (const Caso& c : casos) {
        TOcorrenciaCobranca o;
        o.CodigoBanco = QString::fromLatin1(c.banco);
        o.Marcador = QString::fromLatin1(c.marcador);
        o.NumeroDocumento = QString::fromLatin1(c.documento);
        o.NossoNumero = QString::fromLatin1(c.nosso);
        EXPECT_EQ(TProcessarRetornoCobreBem::NumeroBoleto(o, contas), c.numero) << c.banco << " " << c.nosso;
    }
    // A shorter agreement with a second prefix: 123456789 splits into 12 from cobre_bem_config3,
    // 3456 from codigo_ceb and the boleto number 789.
    executarDemo("UPDATE conta_cobranca SET cobre_bem_config3 = '12', cobre_bem_config4 = '035', codigo_ceb = '3456' "
                 "WHERE conta_cobranca_id = " + conta);
    // NumeroBoleto reads these settings from the current record, so the lookup is reopened and
    // placed on the wallet again after the update.
    contas.cds->Close();
    contas.OpenLookups();
    ASSERT_TRUE(contas.cds->Locate(u"CONTA_COBRANCA_ID"_s, QString::fromLatin1(conta.mid(1, 36))));
    TOcorrenciaCobranca o;
    o.CodigoBanco = u"001"_s;
    o.NossoNumero = u"123456789"_s;
    EXPECT_EQ(TProcessarRetornoCobreBem::NumeroBoleto(o, contas), 789);
}
