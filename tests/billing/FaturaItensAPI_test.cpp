/*
 * Drives the invoice item operations of TZinvoAPIFatura through the test web server and checks
 * three things: the answer the caller gets, the request that was sent, and the rows in the
 * database. Tests create an invoice with its items, change or move items through the API, and read
 * the invoice back as one text with value, movement, invalid mark and category lines. Settled and
 * closed invoices go through callbacks that decide whether a request is repeated or given up, so
 * the tests install these between calls.
 */
#include "BillingWebTest.h"
#include "MoedaTeste.h"
#include "support/QtPrinters.h"

#include "billing/ZinvoAPIFatura.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

class FaturaItensAPI : public TBillingWebTest
{
protected:
    // The column text is pasted into the SELECT, so it may be an expression, such as a cast to two
    // decimals that gives amounts a fixed format.
    static QString coluna(const QString& item, const char* coluna)
    {
        return Consultar(QByteArray("SELECT ") + coluna + " FROM financeiro_item WHERE financeiro_item_id = '" +
                         item.toUtf8() + "'")
            .value(0);
    }
    // Consultar is used for a statement that changes data; the added RETURNING makes it yield
    // rows. The statement passed in must therefore not end with a RETURNING of its own.
    static void executar(const QByteArray& sql) { Consultar(sql + " RETURNING 1"); }
    static QString faturaDoItem(const QString& item) { return coluna(item, "financeiro_id"); }
};

} // namespace

TEST_F(FaturaItensAPI, ValorCentroDeCustoEConferenciaChegamAoItemEAFaturaAcompanha)
{
    QStringList itens;
    const QString fatura = NovaFatura(NovaPessoa(), {u"10"_s, u"20"_s, u"30"_s}, &itens);
    ASSERT_EQ(Fatura(fatura), u"60.00|C|f|60.00 fatura"_s);
    TZinvoAPIFatura api;

    // The second item turns from a credit of 20 into a debit of 45.50. The credits left are 10 +
    // 30 = 40, so the invoice becomes 45.50 - 40 = 5.50 with movement D.
    EXPECT_TRUE(api.AtualizarValor(itens[1], moeda("-45.5")));
    EXPECT_EQ(coluna(itens[1], "valor::numeric(19,2)"), u"-45.50"_s);
    // Credits and debits on their own lines, the value their difference.
    EXPECT_EQ(Fatura(fatura), u"5.50|D|f|40.00 fatura,45.50 fatura"_s);

    EXPECT_TRUE(api.AtualizarCentroCusto(itens[0], u"Eventos"_s));
    EXPECT_EQ(coluna(itens[0], "centro_custo"), u"Eventos"_s);
    EXPECT_TRUE(api.AtualizarConferido(itens[2], true));
    EXPECT_EQ(coluna(itens[2], "conferido"), u"t"_s);
    EXPECT_TRUE(api.AtualizarConferido(itens[2], false));
    EXPECT_EQ(coluna(itens[2], "conferido"), u"f"_s);

    // Bodies come in the order of the calls. A request carries just the field that changes, so an
    // update cannot overwrite the others. The fourth, which unchecks the item, is counted but not
    // compared.
    const QList<QByteArray> corpos = web().requestBodies(u"PATCH"_s, u"invoices/items/"_s);
    ASSERT_EQ(corpos.size(), 4);
    EXPECT_EQ(json::parse(corpos[0].toStdString()).dump(), R"({"value":-45.5})");
    EXPECT_EQ(json::parse(corpos[1].toStdString()).dump(), R"({"cost_center":"Eventos"})");
    EXPECT_EQ(json::parse(corpos[2].toStdString()).dump(), R"({"checked":true})");

    // An answer without the item's id is no success; an unknown item is the server's message.
    web().failNext(200, 1, u"invoices/items/"_s, R"({"id":""})");
    // The status is 200, yet the empty id makes the call return false, without an exception.
    EXPECT_FALSE(api.AtualizarConferido(itens[2], true));
    EXPECT_EQ(mensagem([&] { api.AtualizarValor(u"nenhum"_s, moeda("1")); }), u"Item nenhum não encontrado."_s);
}

TEST_F(FaturaItensAPI, LinhasManuaisQueInvertemAFaturaAMarcamInvalida)
{
    QStringList itens;
    const QString fatura = NovaFatura(NovaPessoa(), {u"50"_s}, &itens);
    // Written straight to the table as a manual line: a debit of 30 that later recalculations must
    // leave as it is.
    executar("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor, origem, descricao) "
             "VALUES ('" + fatura.toUtf8() + "', '" + billingdemo::DespesaEnergia.toUtf8() + "', 'D', 30, 'manual', 'Taxa')");
    TZinvoAPIFatura api;
    ASSERT_TRUE(api.AtualizarValor(itens[0], moeda("40")));
    EXPECT_EQ(Fatura(fatura), u"10.00|C|f|30.00 manual,40.00 fatura"_s);
    // With 20 of credit against the manual debit of 30 the result would be -10. Instead of turning
    // to D, the invoice stays C with value 0.00 and is marked invalid. At 35 the difference is 5
    // again and the mark goes away.
    ASSERT_TRUE(api.AtualizarValor(itens[0], moeda("20")));
    EXPECT_EQ(Fatura(fatura), u"0.00|C|t|30.00 manual,20.00 fatura"_s);
    ASSERT_TRUE(api.AtualizarValor(itens[0], moeda("35")));
    EXPECT_EQ(Fatura(fatura), u"5.00|C|f|30.00 manual,35.00 fatura"_s);
}

TEST_F(FaturaItensAPI, FaturaLiquidadaPerguntaRepeteOuEncerraSemMensagem)
{
    QStringList itens;
    const QString fatura = NovaFatura(NovaPessoa(), {u"10"_s, u"20"_s}, &itens);
    const QByteArray liquidar = "UPDATE financeiro SET liquidacao = current_date WHERE financeiro_id = '" + fatura.toUtf8() + "'";
    executar(liquidar);

    TZinvoAPIFatura api;
    // With no callback installed, the settled invoice reaches the caller as an exception with the
    // server's text.
    EXPECT_EQ(mensagem([&] { api.AtualizarValor(itens[0], moeda("15")); }), u"A fatura já está liquidada."_s);

    int perguntas = 0;
    // Answering false ends the call quietly: it returns false, raises no message and leaves the
    // value at 10.00.
    api.OnFaturaLiquidada = [&] {
        ++perguntas;
        return false;
    };
    EXPECT_FALSE(api.AtualizarValor(itens[0], moeda("15")));
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(coluna(itens[0], "valor::numeric(19,2)"), u"10.00"_s);

    // The question removes the settlement and asks for the request again.
    api.OnFaturaLiquidada = [&] {
        ++perguntas;
        executar("UPDATE financeiro SET liquidacao = NULL WHERE financeiro_id = '" + fatura.toUtf8() + "'");
        return true;
    };
    // The difference counts the requests of this one call: the refused one and its repetition. The
    // question is asked once in between, and the new value is 15 + 20 = 35.
    const int antes = web().requestCount(u"PATCH"_s, u"invoices/items/"_s);
    EXPECT_TRUE(api.AtualizarValor(itens[0], moeda("15")));
    EXPECT_EQ(perguntas, 2);
    EXPECT_EQ(web().requestCount(u"PATCH"_s, u"invoices/items/"_s) - antes, 2);
    EXPECT_EQ(Fatura(fatura), u"35.00|C|f|35.00 fatura"_s);

    // A closed client invoice asks the other question.
    QStringList cliente;
    const QString fechada = NovaFatura(NovaPessoa(), {u"8"_s}, &cliente, "C");
    executar("UPDATE financeiro SET fatura_fechada = true WHERE financeiro_id = '" + fechada.toUtf8() + "'");
    bool fechadaPerguntada = false;
    // The assignment records that the question was asked and its negation answers false, so the
    // request is not repeated and the item stays unchecked.
    api.OnFaturaFechada = [&] { return !(fechadaPerguntada = true); };
    EXPECT_FALSE(api.AtualizarConferido(cliente[0], true));
    EXPECT_TRUE(fechadaPerguntada);
    EXPECT_EQ(coluna(cliente[0], "conferido"), u"f"_s);
}

TEST_F(FaturaItensAPI, NavegacaoEntreFaturasDaMesmaPessoaTipoEmpresaEMoeda)
{
    const QString pessoa = NovaPessoa();
    // The due dates, 5, 9 and 12 days ahead, give the expected order of the three invoices.
    const QString unica = NovaFatura(pessoa, {u"1"_s}, nullptr, "F", 5);
    TZinvoAPIFatura api;
    // The only one: the server answers nothing.
    const TFaturaNavegacaoInfo sozinha = api.ConsultarNavegacao(unica);
    EXPECT_EQ(sozinha.previous + u'|' + sozinha.next, u"|"_s);

    const QString segunda = NovaFatura(pessoa, {u"2"_s}, nullptr, "F", 9);
    const QString terceira = NovaFatura(pessoa, {u"3"_s}, nullptr, "F", 12);
    // Neither a client invoice of the person nor another person's count.
    NovaFatura(pessoa, {u"4"_s}, nullptr, "C", 10);
    NovaFatura(NovaPessoa(), {u"5"_s}, nullptr, "F", 10);
    struct Caso
    {
        QString fatura, anterior, proxima;
    };
    // The ends have an empty neighbour. The two invoices due in 10 days would fall between the
    // second and the third, so they would show up here if type or person were ignored.
    for (const Caso& c : {Caso{unica, {}, segunda}, Caso{segunda, unica, terceira}, Caso{terceira, segunda, {}}}) {
        const TFaturaNavegacaoInfo n = api.ConsultarNavegacao(c.fatura);
        EXPECT_EQ(n.previous, c.anterior);
        EXPECT_EQ(n.next, c.proxima);
    }
}

TEST_F(FaturaItensAPI, AdicionarReprocessarEMoverItens)
{
    const QString pessoa = NovaPessoa();
    QStringList itens;
    const QString fatura = NovaFatura(pessoa, {u"10"_s, u"20"_s, u"30"_s}, &itens);
    TZinvoAPIFatura api;

    // An open item of the person joins the invoice.
    const QString avulso = NovoItem(pessoa, "7");
    // The invoice is recalculated at once: 60 + 7 = 67.
    api.AdicionarItem(fatura, avulso);
    EXPECT_EQ(faturaDoItem(avulso), fatura);
    EXPECT_EQ(Fatura(fatura), u"67.00|C|f|67.00 fatura"_s);
    const QString alheio = NovoItem(NovaPessoa(), "1");
    EXPECT_EQ(mensagem([&] { api.AdicionarItem(fatura, alheio); }),
              u"O item %1 não é da pessoa e da moeda da fatura."_s.arg(alheio));

    // Moved to another due date: every id goes, zero values too, into a new invoice of that date.
    ASSERT_TRUE(api.AtualizarValor(itens[0], moeda("0")));
    const QDate data = QDate::currentDate().addDays(40);
    EXPECT_TRUE(api.MoverItens({TIDValor::Create(itens[0], false, moeda("0")), TIDValor::Create(itens[1], false, moeda("20"))},
                               data));
    const QList<QByteArray> corpos = web().requestBodies(u"POST"_s, u"invoices/items_movement"_s);
    ASSERT_EQ(corpos.size(), 1);
    // Only the date and the ids are sent; the amounts held in the TIDValor entries do not travel.
    EXPECT_EQ(json::parse(corpos[0].toStdString()).dump(),
              json({{"due_date", data.toString(u"yyyy-MM-dd"_s).toStdString()},
                    {"items", {itens[0].toStdString(), itens[1].toStdString()}}})
                  .dump());
    // The target is not returned by the call, so it is found through a moved item.
    const QString destino = faturaDoItem(itens[0]);
    EXPECT_NE(destino, fatura);
    EXPECT_EQ(faturaDoItem(itens[1]), destino);
    EXPECT_EQ(Consultar("SELECT vencimento - current_date, tipo FROM financeiro WHERE financeiro_id = '" +
                        destino.toUtf8() + "'"),
              QStringList{u"40|fatura_fornecedor"_s});
    // The items moved are worth 0 + 20. The old invoice keeps 30 and the added 7, which makes
    // 37.00.
    EXPECT_EQ(Fatura(destino), u"20.00|C|f|20.00 fatura"_s);
    EXPECT_EQ(Fatura(fatura), u"37.00|C|f|37.00 fatura"_s);
    // A second move to that date finds the same invoice.
    EXPECT_TRUE(api.MoverItens({TIDValor::Create(avulso, false, moeda("7"))}, data));
    EXPECT_EQ(faturaDoItem(avulso), destino);

    // Reprocessed, an item goes to the automatic invoice of its person and due date, made when
    // there is none; a second item of that date joins it.
    api.ReprocessarItens({TIDValor::Create(itens[2], false, moeda("30"))});
    // Ten days is the due date of the items as created, not the date used for the moves above.
    const QString automatica = faturaDoItem(itens[2]);
    EXPECT_NE(automatica, fatura);
    EXPECT_EQ(Consultar("SELECT gerado_sistema, vencimento - current_date FROM financeiro WHERE financeiro_id = '" +
                        automatica.toUtf8() + "'"),
              QStringList{u"t|10"_s});
    // The last item has left, yet the old invoice remains, with value zero and no category lines.
    EXPECT_EQ(Fatura(fatura), u"0.00|C|f|"_s);
    const QString outro = NovoItem(pessoa, "5");
    api.ReprocessarItens({TIDValor::Create(outro, false, moeda("5"))});
    EXPECT_EQ(faturaDoItem(outro), automatica);
    EXPECT_EQ(Fatura(automatica), u"35.00|C|f|35.00 fatura"_s);

    // A move out of a settled invoice is refused by the process.
    executar("UPDATE financeiro SET liquidacao = current_date WHERE financeiro_id = '" + automatica.toUtf8() + "'");
    EXPECT_EQ(mensagem([&] { api.MoverItens({TIDValor::Create(outro, false, moeda("5"))}, data); }),
              u"A fatura já está liquidada."_s);
    int perguntas = 0;
    // The comparison is false for any count reached here: the callback counts the question and
    // declines.
    api.OnFaturaLiquidada = [&] { return ++perguntas < 0; };
    // Unlike the value update, a declined move still returns true. The return value does not tell
    // whether the item moved, so the test looks at the item, which stays in its invoice.
    EXPECT_TRUE(api.MoverItens({TIDValor::Create(outro, false, moeda("5"))}, data));
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(faturaDoItem(outro), automatica);
}
