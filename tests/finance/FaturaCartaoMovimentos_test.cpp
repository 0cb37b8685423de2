/*
 * Checks how purchases on a credit card are gathered into monthly invoices, how movements leave or
 * change invoice, and when a settled or closed invoice refuses a change. Most tests take an
 * unsaved payable from compra and call ApplyUpdates, which links its movements to stored invoices
 * or to new ones held in BufferFaturaCartao. The result is read back with SQL through campo and
 * faturasDoCartao. SetUp creates a new card for each test, so the invoices listed are those of
 * that test alone. The counted connection shows whether a refused operation sent anything.
 */
#include "FinanceServerTest.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// The text has to be a valid number, as the parsed result is dereferenced straight away.
Currency fmValor(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }
QByteArray fmSql(const QString& texto) { return TSQLUtils::FormatarTexto(texto).toUtf8(); }
const QString fmCredito = QString::fromLatin1(TDmFormaPagamento::CartaoCredito);
const QString fmDinheiro = QString::fromLatin1(TDmFormaPagamento::Dinheiro);

// Card purchases of the head office on a card of their own, closing on the 10th and due on the 20th.
class FaturaCartaoMovimentos : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        if (IsSkipped())
            return;
        cartao = valorDemo("INSERT INTO conta (descricao, tipo, fechamento_fatura, vencimento_fatura, operadora_cartao_id, "
                           "empresa_cartao_id) VALUES (" + fmSql(nomeUnico("Cartão")) +
                           ", 'CCR', 10, 20, 'b8c2d4e6-1f3a-4b7c-9d0e-2f3a4b5c6d01', " + fmSql(EmpresaCentral) +
                           ") RETURNING conta_id");
        // Links the card to the head office, the one company that the modules made by modulo()
        // have permission for.
        executarDemo("INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES (" + fmSql(cartao) + ", " +
                     fmSql(EmpresaCentral) + ")");
        // The accounts lookup reads the new card.
        descartarCompartilhado<TDmConta>();
        pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + fmSql(nomeUnico("Loja")) +
                           ", 'J') RETURNING pessoa_id");
    }

    // Modules start as payables, since the tests mostly enter purchases. A test that needs limited
    // rights replaces the authorization afterwards, before it opens the entry.
    std::unique_ptr<TDmFinanceiro> modulo()
    {
        std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
        dm->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{EmpresaCentral}; };
        dm->setTipoLancamento(tlPagar);
        dm->cdsFinanceiro->setClientConnection(conexao.semPosse());
        return dm;
    }

    // A payable of that total paid on the card with the purchases given (date, value, instalments).
    std::unique_ptr<TDmFinanceiro> compra(const char* total, const std::vector<std::tuple<QDate, const char*, int>>& compras)
    {
        // Needs at least one purchase, because the first one dates both the entry and its
        // settlement. The total is taken as given and not worked out, so the caller passes the
        // sum, such as 150.00 for 100.00 and 50.00.
        std::unique_ptr<TDmFinanceiro> dm = modulo();
        TDmFinanceiro& f = *dm;
        novoLancamento(f, pessoa, u"Compras no cartão"_s, std::get<0>(compras.front()));
        f.cdsFinanceiro->FetchDetails({f.Categorias()->cds, f.Movimentacoes()->cds});
        f.Categorias()->Adicionar(u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704"_s, QString(), coManual, fmValor(total));
        f.Categorias()->cds->Post();
        f.VALOR->setAsCurrency(fmValor(total));
        f.LIQUIDACAO->setAsDate(std::get<0>(compras.front()));
        TDmFinanceiroContaMovimento& m = *f.Movimentacoes();
        // One movement is entered for each purchase. The instalments are given as a number: 300.00
        // in 4 ends up as 75.00 on each of four invoices.
        for (const auto& [data, valor, parcelas] : compras) {
            f.AdicionarMovimentacao(cartao, fmCredito);
            m.DATA->setAsDate(data);
            m.VALOR_ABSOLUTO->setAsCurrency(fmValor(valor));
            m.PARCELAS->setAsInteger(parcelas);
            m.cds->Post();
        }
        // Posted but not saved, so that the test can call ApplyUpdates itself and look at what it
        // does or raises.
        f.cdsFinanceiro->Post();
        return dm;
    }

    // A card invoice of this card with one purchase on it, stored as given.
    QString faturaGravada(const QDate& vencimento, bool liquidada)
    {
        const QString id = valorDemo(
            "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, tipo, "
            "liquidacao) VALUES (" + fmSql(EmpresaCentral) + ", 'Fatura', '" + vencimento.toString(Qt::ISODate).toUtf8() +
            "', 10, 10, 'D', 'b8c2d4e6-1f3a-4b7c-9d0e-2f3a4b5c6d01', 'fatura_cartao_credito', " +
            (liquidada ? "'" + vencimento.toString(Qt::ISODate).toUtf8() + "'" : QByteArray("NULL")) +
            ") RETURNING financeiro_id");
        // The movement belongs to the invoice itself and is also listed on it, so faturasDoCartao
        // finds the invoice. It is dated a month before the due date: an invoice due on 2031-09-20
        // gets a purchase of 2031-08-20.
        executarDemo("INSERT INTO conta_movimento (financeiro_id, conta_id, fatura_cartao_id, forma_pagamento_id, data, "
                     "valor) VALUES (" + fmSql(id) + ", " + fmSql(cartao) + ", " + fmSql(id) + ", " + fmSql(fmCredito) +
                     ", '" + vencimento.addMonths(-1).toString(Qt::ISODate).toUtf8() + "', -10)");
        return id;
    }

    // The column may be an expression, such as coalesce(fatura_cartao_id, ''), which turns a
    // missing link into an empty text. The cast to text lets dates, booleans and values be
    // compared as strings.
    static QString campo(const char* coluna, const char* tabela, const char* chave, const QString& id)
    {
        return valorDemo("SELECT " + QByteArray(coluna) + "::text FROM " + tabela + " WHERE " + chave + " = " + fmSql(id));
    }
    // Invoice id → (due date, value, final value, movement) of the card's stored invoices.
    QMap<QString, QString> faturasDoCartao()
    {
        QMap<QString, QString> r;
        // EXISTS counts an invoice once however many purchases it holds. An invoice left without
        // movements of this card is not listed, which is how the tests see that one was emptied.
        const QString linhas = valorDemo(
            "SELECT string_agg(f.vencimento::text || ' ' || f.valor::numeric(19,2)::text || ' ' || "
            "f.valor_final::numeric(19,2)::text || ' ' || f.movimento, ';' ORDER BY f.vencimento) FROM financeiro f "
            "WHERE f.tipo = 'fatura_cartao_credito' AND EXISTS (SELECT 1 FROM conta_movimento cm WHERE "
            "cm.fatura_cartao_id = f.financeiro_id AND cm.conta_id = " + fmSql(cartao) + ")");
        // The key is the due date. A line such as "2031-03-20 150.00 150.00 D" is cut at its first
        // space into "2031-03-20" and "150.00 150.00 D". An empty result gives an empty map.
        for (const QString& l : linhas.split(u';', Qt::SkipEmptyParts))
            r.insert(l.section(u' ', 0, 0), l.section(u' ', 1));
        return r;
    }

    TConexaoDemoContada conexao;
    QString cartao, pessoa;
};

TEST_F(FaturaCartaoMovimentos, DuasComprasDoPeriodoCriamUmaFaturaGravadaAntesDosMovimentos)
{
    std::unique_ptr<TDmFinanceiro> dm =
        compra("150.00", {{QDate(2031, 3, 5), "100.00", 1}, {QDate(2031, 3, 7), "50.00", 1}});
    ASSERT_TRUE(dm->ApplyUpdates());
    // The new invoice and the purchases go to the server in one save, so no movement can be stored
    // with a link to an invoice that is not.
    EXPECT_EQ(conexao.gravacoes, 1);
    TDmFinanceiro& buffer = *dm->BufferFaturaCartao();
    ASSERT_EQ(buffer.cdsFinanceiro->RecordCount(), 1);
    // The buffer keeps the 100.00 of the first purchase, while the stored invoice checked below
    // has 100.00 + 50.00.
    EXPECT_EQ(buffer.VALOR->AsCurrency(), fmValor("100.00")) << "the purchase that created it";
    EXPECT_TRUE(buffer.IsFaturaCartao());
    // Both purchases were made by the closing day, the 10th, so they fall due on the 20th of the
    // same month.
    EXPECT_EQ(buffer.VENCIMENTO->AsDate(), QDate(2031, 3, 20));
    EXPECT_EQ(buffer.EMPRESA_ID->AsString(), EmpresaCentral);
    EXPECT_TRUE(buffer.DESCRICAO->AsString().startsWith(u"Fatura "_s));
    // Stored worth both purchases, as a payable.
    EXPECT_EQ(faturasDoCartao(), (QMap<QString, QString>{{u"2031-03-20"_s, u"150.00 150.00 D"_s}}));
    TDmFinanceiroContaMovimento& m = *dm->Movimentacoes();
    TDataSetHelper::ForEach(*m.cds, [&] {
        EXPECT_EQ(campo("fatura_cartao_id", "conta_movimento", "conta_movimento_id", m.CONTA_MOVIMENTO_ID->AsString()),
                  buffer.FINANCEIRO_ID->AsString());
    });

    // A later purchase of the same period joins the stored invoice; one after the closing day the next.
    std::unique_ptr<TDmFinanceiro> outra =
        compra("80.00", {{QDate(2031, 3, 9), "30.00", 1}, {QDate(2031, 3, 11), "50.00", 1}});
    // 30.00 from the 9th brings the March invoice to 150.00 + 30.00 = 180.00, and 50.00 from the
    // 11th goes to April. The buffer holds one row although two invoices take purchases, because
    // March was already stored.
    ASSERT_TRUE(outra->ApplyUpdates());
    EXPECT_EQ(outra->BufferFaturaCartao()->cdsFinanceiro->RecordCount(), 1);
    EXPECT_EQ(faturasDoCartao(), (QMap<QString, QString>{{u"2031-03-20"_s, u"180.00 180.00 D"_s},
                                                        {u"2031-04-20"_s, u"50.00 50.00 D"_s}}));
}

TEST_F(FaturaCartaoMovimentos, ParcelasNasFaturasSeguintesEFaturaLiquidadaRecusa)
{
    // 300.00 in 4 gives 75.00 an instalment. The purchase of 5 March puts the first on the March
    // invoice and the others on the three months after it.
    std::unique_ptr<TDmFinanceiro> dm = compra("300.00", {{QDate(2031, 3, 5), "300.00", 4}});
    ASSERT_TRUE(dm->ApplyUpdates());
    EXPECT_EQ(faturasDoCartao(), (QMap<QString, QString>{{u"2031-03-20"_s, u"75.00 75.00 D"_s},
                                                        {u"2031-04-20"_s, u"75.00 75.00 D"_s},
                                                        {u"2031-05-20"_s, u"75.00 75.00 D"_s},
                                                        {u"2031-06-20"_s, u"75.00 75.00 D"_s}}));
    EXPECT_EQ(dm->BufferFaturaCartao()->cdsFinanceiro->RecordCount(), 4);

    // The invoice of the third instalment is settled: nothing is sent, nothing is kept linked.
    faturaGravada(QDate(2031, 9, 20), true);
    // Bought on 5 July in 3, the purchase would use the invoices of July, August and September,
    // and the last of these is the settled one.
    std::unique_ptr<TDmFinanceiro> recusada = compra("90.00", {{QDate(2031, 7, 5), "90.00", 3}});
    const int antes = conexao.gravacoes;
    EXPECT_EQ(mensagemFinanceira([&] { recusada->ApplyUpdates(); }),
              u"A Fatura do mês 09/31 já está liquidada, não é possível incluir parcelas."_s);
    // The refusal comes before anything is sent. The first two instalments are not linked either,
    // although their months have no settled invoice.
    EXPECT_EQ(conexao.gravacoes, antes);
    TDmFinanceiroContaMovimento& m = *recusada->Movimentacoes();
    TDataSetHelper::ForEach(*m.cds, [&] { EXPECT_TRUE(m.FATURA_CARTAO_ID->IsNull()); });
}

TEST_F(FaturaCartaoMovimentos, MovimentoLevadoParaContaBancariaSaiDaFatura)
{
    std::unique_ptr<TDmFinanceiro> dm =
        compra("150.00", {{QDate(2031, 3, 5), "100.00", 1}, {QDate(2031, 3, 7), "50.00", 1}});
    ASSERT_TRUE(dm->ApplyUpdates());
    const QString fatura = dm->BufferFaturaCartao()->FINANCEIRO_ID->AsString();
    const QString id = dm->FINANCEIRO_ID->AsString();
    // Opens the saved purchase in a new module, moves one movement from the card to the bank
    // account and posts it without saving. The module goes back through the parameter so that the
    // caller can save it. Looking for a movement that still has an invoice makes the second call
    // pick the one the first call left.
    const auto levarAoBanco = [&](std::unique_ptr<TDmFinanceiro>& f) {
        f = modulo();
        f->AbrirComCategoriasEMovimentacoes(id);
        TDmFinanceiroContaMovimento& m = *f->Movimentacoes();
        EXPECT_TRUE(TDataSetHelper::LocalizarPor(*m.cds, [&] { return !m.FATURA_CARTAO_ID->IsNull(); }));
        m.cds->Edit();
        m.CONTA_ID->setAsString(ContaBBMatriz);
        m.FORMA_PAGAMENTO_ID->setAsString(fmDinheiro);
        m.cds->Post();
        return m.CONTA_MOVIMENTO_ID->AsString();
    };
    std::unique_ptr<TDmFinanceiro> f;
    const QString movimento = levarAoBanco(f);
    ASSERT_TRUE(f->ApplyUpdates());
    EXPECT_EQ(campo("coalesce(fatura_cartao_id, '')", "conta_movimento", "conta_movimento_id", movimento), QString());
    // The 100.00 purchase is the one found first, so 150.00 less 100.00 leaves 50.00 on the
    // invoice.
    EXPECT_EQ(campo("valor::numeric(19,2)", "financeiro", "financeiro_id", fatura), u"50.00"_s);

    // Settled directly in the database while the 50.00 purchase is still on it, so taking that one
    // off has to be refused.
    executarDemo("UPDATE financeiro SET liquidacao = '2031-03-20' WHERE financeiro_id = " + fmSql(fatura));
    std::unique_ptr<TDmFinanceiro> g;
    levarAoBanco(g);
    const int antes = conexao.gravacoes;
    EXPECT_EQ(mensagemFinanceira([&] { g->ApplyUpdates(); }),
              u"A Fatura do mês 03/31 já está liquidada, não é possível remover parcelas."_s);
    EXPECT_EQ(conexao.gravacoes, antes);
}

TEST_F(FaturaCartaoMovimentos, MoverOUnicoMovimentoPedeConfirmacao)
{
    std::unique_ptr<TDmFinanceiro> dm =
        compra("150.00", {{QDate(2031, 3, 5), "100.00", 1}, {QDate(2031, 3, 7), "50.00", 1}});
    ASSERT_TRUE(dm->ApplyUpdates());
    const QString fatura = dm->BufferFaturaCartao()->FINANCEIRO_ID->AsString();
    int perguntas = 0;
    // Opens the invoice again on each call, so the second call sees it as the first left it. The
    // key is read before the move because the row then disappears from the details, which the
    // Locate confirms.
    const auto mover = [&] {
        std::unique_ptr<TDmFinanceiro> f = modulo();
        f->AbrirComCategoriasEMovimentacoes(fatura);
        f->cdsFinanceiro->FetchDetails({f->cdsFaturaCartaoDetalhes});
        f->OnConfirmarFaturaSeraCancelada = [&] { ++perguntas; };
        f->cdsFaturaCartaoDetalhes->First();
        const QString movimento = f->cdsFaturaCartaoDetalhes->FieldByName(u"CONTA_MOVIMENTO_ID"_s).AsString();
        f->MoverMovimentoCartaoFatura(mpfProxima, mpAtual);
        EXPECT_EQ(f->cdsFaturaCartaoDetalhes->Locate(u"CONTA_MOVIMENTO_ID"_s, movimento), false);
        return movimento;
    };
    const QString primeiro = mover();
    EXPECT_EQ(perguntas, 0) << "the invoice keeps another movement";
    const QString segundo = mover();
    // The second call takes the last movement off the March invoice, so this time the confirmation
    // is asked for, once.
    EXPECT_EQ(perguntas, 1);
    const QString abril = campo("fatura_cartao_id", "conta_movimento", "conta_movimento_id", primeiro);
    EXPECT_EQ(campo("fatura_cartao_id", "conta_movimento", "conta_movimento_id", segundo), abril);
    EXPECT_EQ(campo("vencimento", "financeiro", "financeiro_id", abril), u"2031-04-20"_s);
    // March is missing from the list because no movement points to it any more; April holds 100.00
    // + 50.00.
    EXPECT_EQ(faturasDoCartao(), (QMap<QString, QString>{{u"2031-04-20"_s, u"150.00 150.00 D"_s}}));

    // Every instalment of the purchase back to March: April keeps another movement, so nothing is asked.
    std::unique_ptr<TDmFinanceiro> f = modulo();
    f->AbrirComCategoriasEMovimentacoes(abril);
    f->cdsFinanceiro->FetchDetails({f->cdsFaturaCartaoDetalhes});
    // A call to this callback would throw, while the checks below expect the move to be complete.
    f->OnConfirmarFaturaSeraCancelada = [] { throw EValidationError(u"Cancelado"_s); };
    f->cdsFaturaCartaoDetalhes->First();
    // Called with the cursor on one row, yet both movements of the entry go back. April has no
    // details left and March is worth 150.00 again.
    f->MoverMovimentoCartaoFatura(mpfAnterior, mpTodas);
    EXPECT_TRUE(f->cdsFaturaCartaoDetalhes->IsEmpty());
    EXPECT_EQ(faturasDoCartao(), (QMap<QString, QString>{{u"2031-03-20"_s, u"150.00 150.00 D"_s}}));
}

TEST_F(FaturaCartaoMovimentos, SaldoLevadoParaAProximaFatura)
{
    std::unique_ptr<TDmFinanceiro> dm = compra("150.00", {{QDate(2031, 3, 5), "150.00", 1}});
    ASSERT_TRUE(dm->ApplyUpdates());
    const QString fatura = dm->BufferFaturaCartao()->FINANCEIRO_ID->AsString();
    std::unique_ptr<TDmFinanceiro> f = modulo();
    f->AbrirComCategoriasEMovimentacoes(fatura);
    f->cdsFinanceiro->FetchDetails({f->cdsFaturaCartaoDetalhes});
    ASSERT_TRUE(f->IsContaPagar());
    // Adds a single movement to the invoice itself, on the same card: minus the 150.00 owed, dated
    // on the invoice's due date. The entry is left in edit state, so it still has to be posted and
    // saved.
    f->LancarSaldoProximaFaturaCartao();
    TDmFinanceiroContaMovimento& m = *f->Movimentacoes();
    ASSERT_EQ(m.cds->RecordCount(), 1);
    EXPECT_EQ(m.VALOR_ORIGEM->AsCurrency(), fmValor("-150.00"));
    EXPECT_EQ(m.DATA->AsDate(), QDate(2031, 3, 20));
    EXPECT_EQ(m.CONTA_ID->AsString(), cartao);
    EXPECT_EQ(f->cdsFinanceiro->State(), TDataSetState::dsEdit);
    f->cdsFinanceiro->Post();
    ASSERT_TRUE(f->ApplyUpdates());
    // The movement is dated 20 March, after the closing day, so the save puts it on the invoice
    // due on 20 April, which is then worth 150.00.
    const QString proxima = campo("fatura_cartao_id", "conta_movimento", "conta_movimento_id", m.CONTA_MOVIMENTO_ID->AsString());
    EXPECT_EQ(campo("vencimento", "financeiro", "financeiro_id", proxima), u"2031-04-20"_s);
    EXPECT_EQ(faturasDoCartao()[u"2031-04-20"_s], u"150.00 150.00 D"_s);
}

TEST_F(FaturaCartaoMovimentos, FechamentoDeFaturaDeCliente)
{
    // A customer invoice with one item of value zero. The two flags set the cases apart: whether
    // the invoice is already closed, and whether its item is still waiting to be deleted.
    const auto fatura = [&](bool fechada, bool aguardando) {
        const QString id = valorDemo(
            "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, tipo, "
            "fatura_fechada) VALUES (" + fmSql(EmpresaCentral) + ", 'Fatura', current_date + 10, 0, 0, 'C', " +
            fmSql(pessoa) + ", 'fatura_cliente', " + (fechada ? "true" : "false") + ") RETURNING financeiro_id");
        executarDemo("INSERT INTO financeiro_item (financeiro_id, empresa_id, pessoa_id, descricao, cliente_fornecedor, "
                     "tipo, valor, aguardando_exclusao) VALUES (" + fmSql(id) + ", " + fmSql(EmpresaCentral) + ", " +
                     fmSql(pessoa) + ", 'Item', 'C', 'FAT', 0, " + (aguardando ? "true" : "false") + ")");
        return id;
    };
    // The rights given here replace the free authorization of modulo(), and an empty set means no
    // rights at all.
    const auto abrir = [&](const QString& id, QSet<QString> direitos) {
        std::unique_ptr<TDmFinanceiro> f = modulo();
        f->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(std::move(direitos)));
        f->AbrirComCategoriasEMovimentacoes(id);
        return f;
    };
    // A right is looked up as the permission followed by "|" and the company, so it holds for one
    // company at a time.
    const QString fechar = QString::fromLatin1(TDmFinanceiro::PermissaoFecharFatura) + u"|"_s + EmpresaCentral;
    const QString reabrir = QString::fromLatin1(TDmFinanceiro::PermissaoReabrirFatura) + u"|"_s + EmpresaCentral;

    // Already closed: no right asked, nothing saved.
    std::unique_ptr<TDmFinanceiro> f = abrir(fatura(true, false), {});
    const int antes = conexao.gravacoes;
    // Closing a closed invoice changes nothing, so it returns without looking at the rights.
    // Reopening the same invoice is a real change and is refused for lack of the right.
    f->AtualizarFechamentoFatura(true);
    EXPECT_EQ(conexao.gravacoes, antes);
    EXPECT_EQ(mensagemFinanceira([&] { f->AtualizarFechamentoFatura(false); }),
              u"Você não tem permissão para reabrir faturas."_s);

    const QString aberta = fatura(false, false);
    f = abrir(aberta, {});
    EXPECT_EQ(mensagemFinanceira([&] { f->AtualizarFechamentoFatura(true); }),
              u"Você não tem permissão para fechar faturas."_s);
    f = abrir(aberta, {fechar, reabrir});
    int avisos = 0;
    f->OnFaturaFechadaAtualizada = [&] { ++avisos; };
    // Closing saves at once, without a call to ApplyUpdates here. The entry is then back in edit
    // state and the callback has run once.
    f->AtualizarFechamentoFatura(true);
    EXPECT_EQ(campo("fatura_fechada", "financeiro", "financeiro_id", aberta), u"true"_s);
    EXPECT_EQ(f->cdsFinanceiro->State(), TDataSetState::dsEdit);
    EXPECT_EQ(avisos, 1);

    // The right to close is there, but the item waiting for deletion holds the closing back.
    f = abrir(fatura(false, true), {fechar});
    EXPECT_EQ(mensagemFinanceira([&] { f->AtualizarFechamentoFatura(true); }),
              u"Alguns processos estão pendentes|As suas alterações na fatura ainda estão sendo processadas, tente "
              u"novamente em alguns instantes."_s);
}

} // namespace
