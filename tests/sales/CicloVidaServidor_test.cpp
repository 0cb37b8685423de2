/*
 * Takes sales through closing, reopening, cancelling, deleting, restoring and receipt marking
 * against a test server, then compares the results mostly with what direct SQL finds in the
 * database. A test builds a sale through the client module, saves it with ApplyUpdates, makes the
 * move and reads the state back. Line moves act on the current row of cdsVendasProdutos, so a
 * Locate or a fresh Post has to come before them. The sale without value and the clerk with
 * adjustable rights are built here; the two-line sale and the SQL helpers are shared with other
 * code.
 */
#include "VendaServidorTeste.h"

#include "sales/VendaFinanceiroClienteDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// Asks the database and not the client's dataset, so a move that changed just the client's copy
// shows as a mismatch. The tests expect 'A' for an open sale and 'F' for a closed one.
QString cvsSituacao(const QString& VendaID)
{
    return valorDemo("SELECT situacao FROM vendas WHERE id = '" + VendaID.toUtf8() + "'");
}

// In the states these tests expect, '0' is an active line, '1' a cancelled one and '2' a deleted
// one.
QString cvsStatus(const QString& LinhaID)
{
    return valorDemo("SELECT status FROM vendas_produtos WHERE vendas_produtos_id = '" + LinhaID.toUtf8() + "'");
}

} // namespace

// A paid sale is closed with its automatic items written, reopened, one line deleted and restored,
// the server holding each state.
TEST_F(VendaServidor, FecharReabrirExcluirERestaurar)
{
    TVendaDuasLinhas s;
    // Both lines get a client payment here, and this is what later makes the deletion of line B
    // fail.
    s.v().AdicionarPagamentoFaturar({{s.a, psC("600"), Currency()}, {s.b, psC("400"), Currency()}}, QString());
    ASSERT_EQ(s.v().ApplyUpdates(), 0);
    const QString venda = s.v().ID->AsString();

    s.v().Fechar();
    EXPECT_EQ(cvsSituacao(venda), u"F"_s);
    // Closing writes one supplier item per line with the sign turned: the line paid with 600 gives
    // -600, the one paid with 400 gives -400.
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'F' AND i.tipo = 'FAT' AND i.valor = -600"), u"1"_s);
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'F' AND i.tipo = 'FAT' AND i.valor = -400"), u"1"_s);
    EXPECT_EQ(s.contar("i.tipo = 'SAL'"), u"0"_s) << "a paid sale has no client balance";
    // s.t.p reads the current row, which ForEach moves from line to line, so the flag is checked
    // on both.
    TDataSetHelper::ForEach(*s.v().cdsVendasProdutos, [&] {
        EXPECT_TRUE(s.t.p("TAXA_CC_ALTERADA_PELO_USUARIO").AsBoolean());
    });

    s.v().Reabrir();
    EXPECT_EQ(cvsSituacao(venda), u"A"_s);
    // The two items are the -600 and -400 written by Fechar: reopening neither removes nor doubles
    // them.
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'F' AND i.tipo = 'FAT'"), u"2"_s) << "reopening adds nothing";

    // MarcarProdutoComoExcluido takes no line argument and works on the current row, so line B has
    // to be found first.
    ASSERT_TRUE(s.v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, s.b));
    // A line with payments stays.
    EXPECT_THROW(s.v().MarcarProdutoComoExcluido(), EValidationError);
    EXPECT_EQ(cvsStatus(s.b), u"0"_s);

    // A line without payments is deleted and restored.
    s.v().cdsVendasProdutos->Append();
    // Lookup reads line A's values while the appended row stays current, so setValue keeps writing
    // to the new line. Moving to line A to read them would leave the row being filled.
    for (const char* campo : {"PRODUTO_ID", "FORNECIMENTO_ID", "FORNECEDOR_ID", "TIPO", "PASSAGEIROS", "DATA_INICIO"})
        s.t.p(campo).setValue(s.v().cdsVendasProdutos->Lookup(u"VENDAS_PRODUTOS_ID"_s, s.a, QString::fromLatin1(campo)));
    s.v().cdsVendasProdutos->Post();
    // The id is taken while the new row is still current. The deletion and the restore below rely
    // on the same position and do no Locate.
    const QString c = s.v().VP_VENDAS_PRODUTOS_ID->AsString();
    // The line has to be on the server before its status can be changed and read back there.
    ASSERT_EQ(s.v().ApplyUpdates(), 0);
    s.v().MarcarProdutoComoExcluido();
    EXPECT_EQ(cvsStatus(c), u"2"_s);
    s.v().RestaurarProduto();
    EXPECT_EQ(cvsStatus(c), u"0"_s);

    // Line A cancelled with a fine of 150 and its supplier balance dropped.
    ASSERT_TRUE(s.v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, s.a));
    TDadosCancelamento dados;
    dados.Data = QDate::currentDate();
    // The fine is given with its sign: -150 here comes back as one 'MUL' item of -150.
    dados.Multa = QVariant::fromValue(psC("-150"));
    s.v().ProcessarCancelamento(dados, {TOpcaoCancelarProduto::ocExcluirSaldoFornecedor});
    EXPECT_EQ(cvsStatus(s.a), u"1"_s);
    // Narrows the counts to line A. Its -600 supplier item has to be gone, while line B's -400
    // item does not enter the count.
    const QByteArray linhaA = "i.vendas_produtos_id = '" + s.a.toUtf8() + "' AND ";
    EXPECT_EQ(s.contar(linhaA + "i.tipo = 'FAT' AND i.cliente_fornecedor = 'F'"), u"0"_s);
    EXPECT_EQ(s.contar(linhaA + "i.tipo = 'MUL' AND i.valor = -150"), u"1"_s);
}

namespace {

// What a clerk needs besides the move itself: the sale's items saved, other salespeople's sales read.
// The sales module itself, which the server asks of every write of a sale.
const QStringList DireitosBalcao = {u"86847829-6ac9-4fbc-84d5-ef0093dee800"_s, u"7de26e38-e704-4c8a-aff2-da475bcce086"_s,
                                    u"b759fdc2-be77-4a37-88d8-2a06ad5d91f0"_s};

// A clerk of the demo customer over a connection of his own, whose rights the test sets row by
// row: the sale module's client is given every right, as a client that skips its own checks.
struct TBalcaoSemDireitos
{
    // A login with full access needs no group.
    explicit TBalcaoSemDireitos(bool acessoTotal = false)
    {
        // The user is created on the server before the login below, and the connection gets its
        // issuer and address before Login is called. The group starts with acesso_total '0' and no
        // rights, and the user is not put in it until direitos runs.
        LocalTestServer& servidor = LocalTestServer::instance();
        const QString login = nomeUnico("ciclo").left(30);
        const QByteArray senha = "senha-ciclo-1";
        usuario = servidor.server().createUser(login, senha, u"demo"_s, acessoTotal);
        grupo = nomeUnico("grupo").left(30).toUtf8();
        // valorDemo hands back a value, so the statements that write end in RETURNING to give it a
        // row.
        valorDemo("INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('" + grupo + "', '" + grupo +
                  "', '0') RETURNING grupo_usuario_id");
        conexao.SetEmissor(servidor.server().settings().issuer);
        conexao.ConfigurarConexao(servidor.address());
        conexao.Login(login, QString::fromLatin1(senha));
    }
    // Only these rights, each in that company.
    void direitos(const QStringList& ids, const QString& empresa)
    {
        // Old membership and rights go first, so a call replaces what the previous one gave and
        // nothing adds up between steps. The company sits on the membership row and not on the
        // rights, so one call gives the whole list for a single company.
        valorDemo("DELETE FROM usuario_por_grupo WHERE usuario_id = '" + usuario.toUtf8() + "' RETURNING usuario_id");
        valorDemo("DELETE FROM direito WHERE grupo_usuario_id = '" + grupo + "' RETURNING direito_id");
        for (const QString& id : ids)
            valorDemo("INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('" + id.toUtf8() + "', '" + grupo +
                      "') RETURNING direito_id");
        valorDemo("INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id, empresa_id) VALUES ('" +
                  usuario.toUtf8() + "', '" + grupo + "', '" + empresa.toUtf8() + "') RETURNING usuario_id");
    }
    // The sale read again by a module of this clerk.
    std::unique_ptr<TDmBaseVendaClient> abrir(const QString& venda)
    {
        // Gives the caller a module that owns its datasets but borrows this object's connection,
        // so it must be destroyed before this object.
        std::unique_ptr<TDmBaseVendaClient> v(TCustomDM::Criar<TDmBaseVendaClient>());
        // The empty deleter keeps the shared pointer from freeing conexao, which is a plain member
        // and is destroyed with the struct.
        const std::shared_ptr<IClientConnection> propria(&conexao, [](IClientConnection*) {});
        // The datasets are pointed at the clerk's connection before AbrirVenda, so that the reads
        // and later writes go out under his login and not another one.
        for (TQueryDataSet* ds : vendaSrvDataSets(*v))
            ds->setClientConnection(propria);
        v->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        // EXPECT lets the function go on and return the module: gtest's ASSERT macros return
        // without a value, which this return type does not allow.
        EXPECT_TRUE(v->AbrirVenda(venda));
        return v;
    }

    // Modules returned by abrir hold a pointer to this member without owning it.
    TClientConnectionRest conexao;
    QString usuario;
    // Serves as both the id and the name of the group row, kept as bytes because it is joined into
    // SQL text.
    QByteArray grupo;
};

// Brings a permission constant to the form of the ids in DireitosBalcao, without braces and in
// lower case: "{AB-1F}" becomes "ab-1f".
QString cvsNormalizado(const char* guid) { return QString::fromLatin1(guid).remove(u'{').remove(u'}').toLower(); }

// An open sale of two lines worth nothing (so it closes without payments), saved by the demo user.
struct TVendaSemValor
{
    TVendaSemValor()
    {
        // The module that makes the sale lives just as long as this constructor. What remains is
        // the saved sale and two ids, so whoever uses it reads the sale afresh through a module of
        // their own.
        TVendaDuasLinhas s;
        // Each line is located, edited and posted in turn, since s.t.p writes to the current row.
        for (const QString& linha : {s.a, s.b}) {
            s.v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, linha);
            s.v().cdsVendasProdutos->Edit();
            s.t.p("TOTAL_PRODUTOS").setAsCurrency(Currency());
            s.v().cdsVendasProdutos->Post();
        }
        // EXPECT and not ASSERT, because gtest's ASSERT macros return from the function with a
        // value expression that a constructor does not accept.
        EXPECT_EQ(s.v().ApplyUpdates(), 0);
        venda = s.v().ID->AsString();
        a = s.a;
    }
    // The sale's id and the id of its first line, the one the line moves are tried on.
    QString venda, a;
};

} // namespace

// The server refuses each move of a sale or a line to a clerk without its right for the sale's
// company, whatever the client checked; with the right the move is kept.
TEST_F(VendaServidor, DireitosDoCicloDeVidaNoServidor)
{
    // One move of the life cycle with all that is needed to try it: the right it asks for, the SQL
    // that puts the sale in the starting state, the move itself and the states expected around it.
    struct TCaso
    {
        const char* nome;
        const char* direito;
        const char* preparar; // SQL on the sale (:V) or its first line (:L) before the move
        // Runs on the clerk's module. The sale moves ignore the line id, the line moves use it to
        // find their row.
        std::function<void(TDmBaseVendaClient&, const QString& linha)> mover;
        const char* estado;   // SQL giving the state that moves
        // Checked twice: before the move, and again after a refusal, when the state must not have
        // changed.
        const char* antes;
        const char* depois;
        // The exact message of the refusal. Closing has its own text, the other five moves share
        // semPermissao.
        QString recusa;
    };
    const QString semPermissao = u"Você não tem permissão para executar esta tarefa."_s;
    // The cancel, delete and restore cases call this first, because those moves take no line id.
    const auto naLinha = [](TDmBaseVendaClient& v, const QString& l) {
        ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, l));
    };
    // A null preparar means that the sale as TVendaSemValor saves it is already in the starting
    // state. Reopening needs a closed sale and restoring a deleted line, so these two are set by
    // SQL, which asks for no right.
    const TCaso casos[] = {
        {"fechar", TDmBaseVendaClient::PermissaoFecharVenda, nullptr,
         [](TDmBaseVendaClient& v, const QString&) { v.Fechar(); }, "SELECT situacao FROM vendas WHERE id = :V", "A", "F",
         u"Você não tem permissão para fechar vendas."_s},
        {"reabrir", TDmBaseVendaClient::PermissaoReabrirVenda, "UPDATE vendas SET situacao = 'F' WHERE id = :V",
         [](TDmBaseVendaClient& v, const QString&) { v.Reabrir(); }, "SELECT situacao FROM vendas WHERE id = :V", "F",
         "A", semPermissao},
        {"recibo", TDmBaseVendaClient::PermissaoImprimirRecibo, nullptr,
         [](TDmBaseVendaClient& v, const QString&) { v.MarcarReciboImpresso(); },
         "SELECT recibo_impresso FROM vendas WHERE id = :V", "0", "1", semPermissao},
        {"cancelar", TDmBaseVendaClient::PermissaoCancelarProduto, nullptr,
         [&](TDmBaseVendaClient& v, const QString& l) {
             naLinha(v, l);
             TDadosCancelamento d;
             d.Data = QDate::currentDate();
             v.ProcessarCancelamento(d, {});
         },
         "SELECT status FROM vendas_produtos WHERE vendas_produtos_id = :L", "0", "1", semPermissao},
        {"excluir", TDmBaseVendaClient::PermissaoExcluirProduto, nullptr,
         [&](TDmBaseVendaClient& v, const QString& l) {
             naLinha(v, l);
             v.MarcarProdutoComoExcluido();
         },
         "SELECT status FROM vendas_produtos WHERE vendas_produtos_id = :L", "0", "2", semPermissao},
        {"restaurar", TDmBaseVendaClient::PermissaoRestaurarProduto,
         "UPDATE vendas_produtos SET status = 2 WHERE vendas_produtos_id = :L",
         [&](TDmBaseVendaClient& v, const QString& l) {
             naLinha(v, l);
             v.RestaurarProduto();
         },
         "SELECT status FROM vendas_produtos WHERE vendas_produtos_id = :L", "2", "0", semPermissao},
    };
    // One clerk serves all 18 steps, six moves by three sets of rights. He logs in once and his
    // rights change in the tables under that same login, so the third step passes only if the
    // server sees the rows written after the login.
    TBalcaoSemDireitos balcao;
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.nome);
        const QString direito = cvsNormalizado(k.direito);
        // One set of rights to try the move with. The second step holds the right for another
        // company, which tells "has the right somewhere" from "has it where the sale is". The base
        // rights move to that other company too, and the refusal must still be the one of the
        // move.
        struct TPasso
        {
            const char* nome;
            QStringList direitos;
            QString empresa;
            bool aceito;
        } passos[] = {
            {"sem o direito", DireitosBalcao, financedemo::EmpresaCentral, false},
            {"só em outra empresa", DireitosBalcao + QStringList{direito}, financedemo::EmpresaPraia, false},
            {"com o direito", DireitosBalcao + QStringList{direito}, financedemo::EmpresaCentral, true},
        };
        for (const TPasso& passo : passos) {
            SCOPED_TRACE(passo.nome);
            // A new sale for each step, so a move accepted or half done in one step cannot change
            // the starting state of the next.
            TVendaSemValor venda;
            // Puts the ids in place of :V and :L with their quotes, so the SQL in the table writes
            // the markers bare: "id = :V" becomes "id = '<sale id>'".
            const auto sql = [&](const char* texto) {
                const QByteArray v = "'" + venda.venda.toUtf8() + "'", l = "'" + venda.a.toUtf8() + "'";
                return QByteArray(texto).replace(":V", v).replace(":L", l);
            };
            if (k.preparar)
                valorDemo(sql(k.preparar) + " RETURNING 1");
            // Confirms the starting state. Without this, a refusal could seem to have kept a state
            // that was never there.
            ASSERT_EQ(valorDemo(sql(k.estado)), QString::fromLatin1(k.antes));
            // The rights are written before the sale is opened, so the reads of abrir and the move
            // run under the same set.
            balcao.direitos(passo.direitos, passo.empresa);
            std::unique_ptr<TDmBaseVendaClient> v = balcao.abrir(venda.venda);
            // Empty means that nothing was thrown, which differs from a refusal with an empty
            // text. Exceptions of types other than EValidationError are not caught here and fail
            // the test.
            std::optional<QString> erro;
            try {
                k.mover(*v, venda.a);
            } catch (const EValidationError& e) {
                erro = e.message();
            }
            if (passo.aceito) {
                EXPECT_EQ(erro, std::nullopt);
                EXPECT_EQ(valorDemo(sql(k.estado)), QString::fromLatin1(k.depois));
            } else {
                // Both message and state are compared: a move that was refused but still written
                // would pass the first check and fail the second.
                EXPECT_EQ(erro, std::optional<QString>(k.recusa));
                EXPECT_EQ(valorDemo(sql(k.estado)), QString::fromLatin1(k.antes));
            }
        }
    }
    // A full-access login in no group closes as the rights of its token say.
    TBalcaoSemDireitos gerente(true);
    // direitos is never called for this login, so it has neither a membership row nor rights of
    // its own in the tables; full access came with createUser.
    TVendaSemValor venda;
    std::unique_ptr<TDmBaseVendaClient> v = gerente.abrir(venda.venda);
    EXPECT_NO_THROW(v->Fechar());
    EXPECT_EQ(cvsSituacao(venda.venda), u"F"_s);
}

// Cancelling one of two passengers keeps the line active and marks it; cancelling the other too
// cancels the line with the later date; clearing both dates makes it active again with its
// commission flag back.
TEST_F(VendaServidor, CancelamentoParcialETotalComPassageiros)
{
    TVendaTeste t;
    TDmBaseVendaClient& v = t.v();
    const QStringList passageiros = vendaSrvLinhaDoisPassageiros(t, "0");
    const QString linha = v.VP_VENDAS_PRODUTOS_ID->AsString();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    // The dates below count from the sale's own date and not from the clock, because the refusal
    // at the end compares with that date.
    const QDate hoje = v.DATA_VENDA->AsDate();
    // Gives the row as four texts: status, cancel date, passenger-cancelled mark and commission
    // flag. coalesce turns a missing date into an empty text, which equals QString(). If the row
    // is not found, value(0) gives an empty list and the comparison fails without reading past the
    // end.
    const auto linhaNoServidor = [&] {
        return linhasDemo("SELECT status, coalesce(data_cancelamento::text, ''), passageiro_cancelado::text, "
                          "calcular_comissao::text FROM vendas_produtos WHERE vendas_produtos_id = '" +
                          linha.toUtf8() + "'")
            .value(0);
    };
    // Ordering by name fixes the positions, so the first date is always that of the same
    // passenger.
    const auto passageirosNoServidor = [&] {
        QStringList r;
        for (const QStringList& l : linhasDemo("SELECT coalesce(data_cancelamento::text, '') FROM "
                                               "vendas_produtos_passageiros WHERE vendas_produtos_id = '" +
                                               linha.toUtf8() + "' ORDER BY passageiro_nome"))
            r << l.value(0);
        return r;
    };
    // Both passengers are passed on every call. An empty QVariant stands for no date, and it also
    // clears a date saved by an earlier call, as the third call shows.
    const auto cancelar = [&](const QVariant& ana, const QVariant& bruno) {
        ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, linha));
        TDadosCancelamento d;
        d.Passageiros = {{passageiros[0], ana}, {passageiros[1], bruno}};
        v.ProcessarCancelamento(d, {});
    };
    // Dates are compared as ISO text, the form PostgreSQL gives for a date by default. For a sale
    // of 2027-03-10, um is 2027-03-11 and tres is 2027-03-13.
    const QString um = hoje.addDays(1).toString(Qt::ISODate), tres = hoje.addDays(3).toString(Qt::ISODate);

    // One date out of two: the status stays 0 and the line gets no date of its own, but the
    // passenger mark turns true.
    cancelar(QVariant(hoje.addDays(1)), QVariant());
    EXPECT_EQ(linhaNoServidor(), (QStringList{u"0"_s, QString(), u"true"_s, u"true"_s}));
    EXPECT_EQ(passageirosNoServidor(), (QStringList{um, QString()}));

    // With dates of one and three days after the sale, the line takes the later one, tres, while
    // the passengers keep their own.
    cancelar(QVariant(hoje.addDays(1)), QVariant(hoje.addDays(3)));
    EXPECT_EQ(linhaNoServidor(), (QStringList{u"1"_s, tres, u"true"_s, u"false"_s}))
        << "without ocCalcularComissao the line leaves the commission goals";
    EXPECT_EQ(passageirosNoServidor(), (QStringList{um, tres}));

    cancelar(QVariant(), QVariant());
    EXPECT_EQ(linhaNoServidor(), (QStringList{u"0"_s, QString(), u"false"_s, u"true"_s}));
    EXPECT_EQ(passageirosNoServidor(), (QStringList{QString(), QString()}));

    // A date before the sale's is refused before anything is written.
    ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, linha));
    TDadosCancelamento antes;
    // One day before the sale. The other passenger has no date, so the refusal comes from this one
    // alone.
    antes.Passageiros = {{passageiros[0], QVariant(hoje.addDays(-1))}, {passageiros[1], QVariant()}};
    try {
        v.ProcessarCancelamento(antes, {});
        // Reached only if nothing was thrown. The try block is used because the message is
        // compared as well as the type.
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Data do cancelamento não pode ser anterior a data da venda."_s);
    }
    // Both dates were cleared by the last accepted call, so two empty texts show that the refused
    // one wrote nothing.
    EXPECT_EQ(passageirosNoServidor(), (QStringList{QString(), QString()}));
}

// Marking the receipt printed asks for the right and saves once; a second mark touches nothing.
TEST_F(VendaServidor, ReciboMarcadoDuasVezes)
{
    TVendaSemValor venda;
    // A right is held as "right|company", and the fake also keeps the list of what it was asked,
    // counted below.
    auto direitos = std::make_shared<TAutorizacaoFalsa>(
        QSet<QString>{QString::fromLatin1(TDmBaseVendaClient::PermissaoImprimirRecibo) + u'|' + financedemo::EmpresaCentral});
    TVendaTeste t(direitos);
    ASSERT_TRUE(t.v().AbrirVenda(venda.venda));
    // Taken after the sale is opened, so the difference at the end belongs to the two marks alone.
    const int gravacoes = t.conexao.gravacoes;
    t.v().MarcarReciboImpresso();
    t.v().MarcarReciboImpresso();
    // Two calls and one check: the second call finds the receipt already marked and returns before
    // asking for the right.
    EXPECT_EQ(direitos->verificacoes.count(QString::fromLatin1(TDmBaseVendaClient::PermissaoImprimirRecibo) + u'|' +
                                           financedemo::EmpresaCentral),
              1);
    EXPECT_EQ(t.conexao.gravacoes, gravacoes + 1);
    EXPECT_EQ(valorDemo("SELECT recibo_impresso FROM vendas WHERE id = '" + venda.venda.toUtf8() + "'"), u"1"_s);
    EXPECT_EQ(t.v().RECIBO_IMPRESSO->AsString(), u"1"_s);
}

// Reopening an open sale passes (the statement closer may do it); reopening a closed one read
// afresh marks the card fees of its lines as the user's.
TEST_F(VendaServidor, ReabrirVendaAbertaEFechada)
{
    TVendaSemValor venda;
    {
        // This module is gone before the SQL below changes the sale, so the second part starts
        // from a fresh read.
        TVendaTeste t;
        ASSERT_TRUE(t.v().AbrirVenda(venda.venda));
        EXPECT_NO_THROW(t.v().Reabrir());
        EXPECT_EQ(cvsSituacao(venda.venda), u"A"_s);
    }
    // Closing by SQL skips Fechar, after which the first test finds the fee flag already true.
    // Here it is still false when the sale is opened, so the change to true can only come from
    // Reabrir.
    valorDemo("UPDATE vendas SET situacao = 'F' WHERE id = '" + venda.venda.toUtf8() + "' RETURNING id");
    TVendaTeste t;
    ASSERT_TRUE(t.v().AbrirVenda(venda.venda));
    TDataSetHelper::ForEach(*t.v().cdsVendasProdutos, [&] { EXPECT_FALSE(t.p("TAXA_CC_ALTERADA_PELO_USUARIO").AsBoolean()); });
    t.v().Reabrir();
    EXPECT_EQ(cvsSituacao(venda.venda), u"A"_s);
    TDataSetHelper::ForEach(*t.v().cdsVendasProdutos, [&] { EXPECT_TRUE(t.p("TAXA_CC_ALTERADA_PELO_USUARIO").AsBoolean()); });
}

// A whole sale through its life: an air ticket of three passengers over two segments with a Lei
// Kandir retention, a lodging paid to the hotel by card, a package and a line by quantity, with
// client payments, saved in one call; closed, given a commission, reopened, a line cancelled with
// a fine and its supplier balance dropped, another deleted and restored. The server holds each
// step as the client has it.
TEST_F(VendaServidor, VendaInteiraPeloCicloDeVida)
{
    const QString pagante = vendaSrvPessoa("Pagante");
    const QString vendedor = vendaSrvVendedor();
    // Registers a product under a unique name and returns its id. The name goes through
    // FormatarTexto for quoting, while tipo and passageiros are fixed codes joined in as they are.
    const auto produto = [](const char* nome, const char* tipo, const char* passageiros) {
        return valorDemo("INSERT INTO produto (nome, tipo, passageiros) VALUES (" +
                         TSQLUtils::FormatarTexto(nomeUnico(nome)).toUtf8() + ", '" + tipo + "', '" + passageiros +
                         "') RETURNING id");
    };
    TVendaTeste t;
    TDmBaseVendaClient& v = t.v();
    vendaSrvNovaVenda(v, vendedor, pagante);
    TQueryDataSet& linhas = *v.cdsVendasProdutos;
    // Appends a line with its own new supplier and product. The caller's valores runs before Post,
    // so its fields go in with the same row. For a line with passengers the row is left unposted,
    // and the caller has to add them and finish it. Returns the line's id and the supplier's.
    const auto novaLinha = [&](const char* nome, const char* tipo, bool passageiros,
                               const std::function<void()>& valores) {
        const QString fornecedor = vendaSrvPessoa(nome, "J");
        const QString p = produto(nome, tipo, passageiros ? "1" : "0");
        linhas.Append();
        t.p("PRODUTO_ID").setAsString(p);
        t.p("FORNECIMENTO_ID").setAsString(psFornecimento(p, fornecedor));
        t.p("FORNECEDOR_ID").setAsString(fornecedor);
        t.p("TIPO").setAsString(QString::fromLatin1(tipo));
        t.p("PASSAGEIROS").setAsString(passageiros ? u"1"_s : u"0"_s);
        t.p("DOCUMENTO").setAsString(nomeUnico("D").right(8));
        t.p("DATA_INICIO").setAsDate(QDate(2027, 3, 10));
        valores();
        // A line whose product has passengers is posted once it has them.
        if (!passageiros)
            linhas.Post();
        // The id is read from the current row, which works even for a passenger line that is not
        // posted yet.
        return std::pair{v.VP_VENDAS_PRODUTOS_ID->AsString(), fornecedor};
    };

    const auto [aereo, cia] = novaLinha("Aérea", "PA", true, [] {});
    for (const char* nome : {"Ana", "Bruno", "Carla"}) {
        pasVenda(t).Adicionar(vendaSrvPessoa(nome));
        pasVenda(t).cds->FieldByName(u"VALOR"_s).setAsCurrency(psC("800"));
        pasVenda(t).cds->Post();
    }
    // Adding passengers may already have posted the line, and Post on a dataset in browse state is
    // an error, so the state is looked at first.
    if (linhas.State() != TDataSetState::dsBrowse)
        linhas.Post();
    TDmTrechoAereoClient& tr = *v.TrechoAereo();
    for (const auto& [origem, destino, saida] :
         {std::tuple{"GRU", "LIS", QDateTime(QDate(2027, 3, 10), QTime(22, 5))},
          std::tuple{"LIS", "GRU", QDateTime(QDate(2027, 3, 24), QTime(9, 15))}}) {
        tr.cds->Append();
        tr.ORIGEM->setAsString(QString::fromLatin1(origem));
        tr.DESTINO->setAsString(QString::fromLatin1(destino));
        tr.SAIDA->setAsDateTime(saida);
        // Eleven hours after departure: the 22:05 flight of 10 March lands at 09:05 on the 11th,
        // the 09:15 one at 20:15 the same day.
        tr.CHEGADA->setAsDateTime(saida.addSecs(11 * 3600));
        tr.CODIGO_CIA_AEREA->setAsString(u"TP"_s);
        tr.VOO_NUMERO->setAsInteger(82);
        tr.cds->Post();
    }
    // Ends any edit still pending on the lines before moving to another row.
    linhas.CheckBrowseMode();
    ASSERT_TRUE(linhas.Locate(u"VENDAS_PRODUTOS_ID"_s, aereo));
    linhas.Edit();
    // Comes back after the save as a single supplier item of type 'LEI' with 36.00.
    t.p("RETENCAO_SOBRE_VALOR").setAsCurrency(psC("36"));
    linhas.Post();
    const auto [hotel, hoteleiro] = novaLinha("Hotel", "DH", false, [&] {
        t.p("DATA_FIM").setAsDate(QDate(2027, 3, 14));
        t.p("TOTAL_PRODUTOS").setAsCurrency(psC("1200"));
    });
    const auto [pacote, operadora] = novaLinha("Pacote", "PT", false, [&] { t.p("TOTAL_PRODUTOS").setAsCurrency(psC("2500")); });
    const auto [quantidade, loja] = novaLinha("Ingressos", "OU", false, [&] {
        t.p("QUANTIDADE").setAsInteger(3);
        t.p("VALOR_UNITARIO").setAsCurrency(psC("150"));
    });
    // The total was not typed in: the client worked it out as 3 x 150 = 450. The line just posted
    // is still the current one, so no Locate is needed.
    EXPECT_EQ(t.p("TOTAL_PRODUTOS").AsCurrency(), psC("450"));
    Q_UNUSED(cia);
    Q_UNUSED(operadora);
    Q_UNUSED(loja);

    // 400 of the lodging paid to the hotel by card; the client's balance of every line invoiced.
    TDmFinanceiroItemPagamento& pg = *v.DadosPagamento();
    // The card's data goes into this row first, and the payment call below then takes it from
    // there.
    pg.cds->Append();
    // Builds a 16-digit number that changes from run to run: 5500 followed by the clock's
    // milliseconds cut to 12 digits and padded with zeros. A remainder of 42 gives
    // 5500000000000042.
    pg.NUMERO->setAsString(u"5500%1"_s.arg(QDateTime::currentMSecsSinceEpoch() % 1000000000000LL, 12, 10, QChar(u'0')));
    pg.cds->FieldByName(u"NOME"_s).setAsString(u"ANA SOUZA"_s);
    pg.cds->FieldByName(u"OPERADORA"_s).setAsString(u"Mastercard"_s);
    pg.cds->FieldByName(u"VALIDADE"_s).setAsDate(QDate(2029, 12, 31));
    pg.PARCELAS->setAsInteger(2);
    v.AdicionarPagamentoCartaoFornecedor({{hotel, psC("400"), Currency()}}, QString());
    std::vector<TProdutoPagamento> saldos;
    // SaldoProdutoAtualCliente answers for the current line, hence the Locate. The balances are
    // collected before any of them is invoiced, and after the card payment, which may already have
    // lowered the hotel's.
    for (const QString& l : {aereo, hotel, pacote, quantidade}) {
        ASSERT_TRUE(linhas.Locate(u"VENDAS_PRODUTOS_ID"_s, l));
        saldos.push_back({l, v.SaldoProdutoAtualCliente(), Currency()});
        EXPECT_GT(saldos.back().Valor, Currency());
    }
    TDadosPagamento faturar;
    faturar.Vencimento = QDate(2027, 3, 1);
    faturar.Descricao = u"Faturado ao cliente"_s;
    v.AdicionarPagamentoFaturar(saldos, faturar);
    // Counted just before the save, so lines, passengers, segments and payments together must add
    // exactly one write.
    const int antes = t.conexao.gravacoes;
    ASSERT_EQ(v.ApplyUpdates(), 0);
    EXPECT_EQ(t.conexao.gravacoes, antes + 1) << "the whole sale in one call";
    const QString venda = v.ID->AsString();

    // Opens the sale in a second module and compares it with v, which stays the same module for
    // the whole test. Run after each step, it shows at which one the client's copy and the server
    // part.
    const auto recarregadaIgual = [&](const char* passo) {
        SCOPED_TRACE(passo);
        TVendaTeste r;
        ASSERT_TRUE(r.v().AbrirVenda(venda));
        vendaSrvCompararVenda(v, r.v());
    };
    // Gives sum and count in one text, such as "-400.00/1". The count tells one item from two that
    // add up to the same, and no rows at all give "0.00/0".
    const auto itens = [&](const QString& linha, const char* condicao) {
        return valorDemo("SELECT coalesce(sum(valor), 0)::numeric(19,2)::text || '/' || count(*) FROM financeiro_item "
                         "WHERE vendas_produtos_id = '" + linha.toUtf8() + "' AND " + condicao);
    };
    recarregadaIgual("gravada");
    EXPECT_EQ(itens(aereo, "cliente_fornecedor = 'F' AND tipo = 'LEI'"), u"36.00/1"_s);
    EXPECT_EQ(itens(hotel, "cliente_fornecedor = 'F' AND tipo = 'FAT' AND financeiro_item_pagamento_id IS NOT NULL"),
              u"-400.00/1"_s);

    // The hotel's open item has to be -800, that is 1200 less the 400 paid by card; the filter on
    // financeiro_item_pagamento_id keeps the card payment out of that sum.
    v.Fechar();
    EXPECT_EQ(cvsSituacao(venda), u"F"_s);
    // The supplier's open balance of each line: what is owed less what was paid to it.
    EXPECT_EQ(itens(hotel, "cliente_fornecedor = 'F' AND tipo = 'FAT' AND financeiro_item_pagamento_id IS NULL"),
              u"-800.00/1"_s);
    // Nothing was paid to these two suppliers, so the whole price is owed: 2500 for the package
    // and 3 x 150 = 450 for the tickets.
    EXPECT_EQ(itens(pacote, "cliente_fornecedor = 'F' AND tipo = 'FAT'"), u"-2500.00/1"_s);
    EXPECT_EQ(itens(quantidade, "cliente_fornecedor = 'F' AND tipo = 'FAT'"), u"-450.00/1"_s);
    EXPECT_EQ(itens(aereo, "cliente_fornecedor = 'F' AND tipo = 'LEI'"), u"36.00/1"_s) << "closing adds no second one";
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro_item i JOIN vendas_produtos vp ON vp.vendas_produtos_id = "
                        "i.vendas_produtos_id WHERE vp.vendas_id = '" + venda.toUtf8() + "' AND i.tipo = 'SAL'"),
              u"0"_s)
        << "a paid sale keeps no client balance";
    recarregadaIgual("fechada");

    // The commissions are opened before their module is used.
    v.AbrirComissoes();
    TDmComissoesVendas& com = *v.Comissao();
    com.cdsVendasComissao->Append();
    com.PESSOA_ID->setAsString(vendedor);
    com.VENDAS_PRODUTOS_ID->setAsString(pacote);
    com.DESCRICAO->setAsString(u"5% sobre o pacote"_s);
    com.EMPRESA_ID->setAsString(financedemo::EmpresaCentral);
    // The 125 is 5% of the package's 2500, worked out here and typed in; the description is plain
    // text.
    com.VALOR->setAsCurrency(psC("125"));
    com.SALDO->setAsCurrency(psC("125"));
    com.cdsVendasComissao->Post();
    // The commission is saved by the sale's own ApplyUpdates, with no separate call on its module.
    ASSERT_EQ(v.ApplyUpdates(), 0);
    recarregadaIgual("com comissão");

    v.Reabrir();
    EXPECT_EQ(cvsSituacao(venda), u"A"_s);
    recarregadaIgual("reaberta");

    ASSERT_TRUE(linhas.Locate(u"VENDAS_PRODUTOS_ID"_s, pacote));
    TDadosCancelamento dados;
    dados.Data = QDate::currentDate();
    dados.Multa = QVariant::fromValue(psC("-150"));
    // The package has a client payment and can still be cancelled, while deleting a line with
    // payments is refused in the first test. Its -2500 supplier item goes away and the -150 fine
    // takes its place.
    v.ProcessarCancelamento(dados, {TOpcaoCancelarProduto::ocExcluirSaldoFornecedor, TOpcaoCancelarProduto::ocCalcularComissao});
    EXPECT_EQ(cvsStatus(pacote), u"1"_s);
    EXPECT_EQ(itens(pacote, "cliente_fornecedor = 'F' AND tipo = 'FAT'"), u"0.00/0"_s);
    EXPECT_EQ(itens(pacote, "cliente_fornecedor = 'F' AND tipo = 'MUL'"), u"-150.00/1"_s);
    recarregadaIgual("produto cancelado");

    // A line without payments may go and come back.
    const auto [seguro, seguradora] = novaLinha("Seguro", "SV", false, [&] { t.p("TOTAL_PRODUTOS").setAsCurrency(psC("90")); });
    Q_UNUSED(seguradora);
    // The new line is saved first so that the server has a row to change, and it stays current for
    // the deletion and the restore.
    ASSERT_EQ(v.ApplyUpdates(), 0);
    v.MarcarProdutoComoExcluido();
    EXPECT_EQ(cvsStatus(seguro), u"2"_s);
    EXPECT_EQ(itens(seguro, "tipo IN ('SAL', 'FAT', 'LEI')"), u"0.00/0"_s) << "a deleted line owes nothing";
    recarregadaIgual("produto excluído");
    v.RestaurarProduto();
    EXPECT_EQ(cvsStatus(seguro), u"0"_s);
    recarregadaIgual("produto restaurado");
}
