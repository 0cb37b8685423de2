/*
 * Checks the credit card module twice: in memory with a fixed date and fake rights, then through
 * the local server. The in-memory tests build TCartoesEmMemoria, post cards with its helper and
 * look at expiry, number search and rights without applying anything. The server tests open a
 * person's cards through cartoesDe, post with the same postarCartao, send the rows with
 * ApplyUpdates and then read the table by SQL to see what was really stored. Two connections, the
 * demo one and one with fewer rights, show what another client reads and what the server itself
 * refuses.
 */
#include "RegistersServerTest.h"

#include "ConexaoLocalTestSupport.h"
#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/ZinvoLib.h"
#include "data/SQLUtils.h"
#include "platform/SiLogger.h"
#include "registers/CartaoCreditoConsts.h"
#include "registers/CartaoCreditoDataClient.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed today keeps the in-memory results independent of the clock. Against 17 March 2026 a card
// of 9 March is still good and one of 28 February has expired.
const QDate HojeCartao(2026, 3, 17);

// Each entry is the permission constant followed by '|'. A test that takes a right away has to
// build the same text, or the removal finds nothing.
QSet<QString> todosOsDireitosDeCartao()
{
    QSet<QString> d;
    for (const char* p : {PermissaoCartao::Cadastrar, PermissaoCartao::Visualizar, PermissaoCartao::Editar, PermissaoCartao::Remover})
        d << QString::fromLatin1(p) + u'|';
    return d;
}

// A new card of the module's person (set by the last open), posted; returns its id.
QString postarCartao(TDmCartaoCredito& dm, const QString& nome, const QString& numero, const QDate& validade,
                     const QString& cvv = QString(), const QString& operadora = u"Visa"_s)
{
    // Append comes before any field is set: it fires OnNewRecord, which fills the holder in the
    // in-memory fixture, and it is also where a missing registration right throws.
    dm.cdsCartaoCredito->Append();
    dm.NOME->setAsString(nome);
    dm.NUMERO->setAsString(numero);
    dm.VALIDADE->setAsDate(validade);
    dm.OPERADORA->setAsString(operadora);
    // An empty code leaves CVV untouched instead of writing an empty text into it.
    if (!cvv.isEmpty())
        dm.CVV->setAsString(cvv);
    dm.cdsCartaoCredito->Post();
    // The posted row is still the current one, so ID belongs to the new card.
    return dm.ID->AsString();
}

// Card module with an empty open dataset and no server behind it. Posted rows stay in the dataset
// because nothing calls ApplyUpdates. The OnNewRecord handler captures this, so the object has to
// stay where it was built for as long as dm is in use.
struct TCartoesEmMemoria
{
    // Shared with the module, so a test can remove a right or read the recorded checks while the
    // module goes on using the same object.
    std::shared_ptr<TAutorizacaoFalsa> direitos = std::make_shared<TAutorizacaoFalsa>(todosOsDireitosDeCartao());
    std::unique_ptr<TDmCartaoCredito> dm{TCustomDM::Criar<TDmCartaoCredito>()};
    TCartoesEmMemoria()
    {
        dm->setAutorizacao(direitos);
        dm->Hoje = [] { return HojeCartao; };
        // The holder, as an open of the person's cards would remember it.
        auto anterior = dm->cdsCartaoCredito->OnNewRecord;
        // Wraps the handler that was already there and runs it first, so the module's own new-row
        // work still happens; replacing it outright would lose that.
        dm->cdsCartaoCredito->OnNewRecord = [this, anterior](TDataSet& ds) {
            if (anterior)
                anterior(ds);
            dm->PESSOA_ID->setAsString(u"00000000-0000-4000-a000-000000000001"_s);
        };
        // Opened last, with the rights, the date and the handler already in place for the first
        // Append.
        dm->cdsCartaoCredito->OpenEmpty();
    }
    // Name and code are fixed, so a test varies only what the searches and the expiry depend on.
    QString novo(const QString& numero, const QDate& validade)
    {
        return postarCartao(*dm, u"ANA SILVA"_s, numero, validade, u"123"_s);
    }
};

TEST(CartaoCredito, ConstantesDosCartoes)
{
    // QStringList equality includes the order, so this pins Elo after Visa and not in alphabetical
    // place.
    EXPECT_EQ(OperadorasCartao(), (QStringList{u"Amex"_s, u"Diners"_s, u"Hipercard"_s, u"MasterCard"_s, u"Visa"_s, u"Elo"_s}));
    EXPECT_EQ(DescricaoTipoCartao(TTipoCartao::tcCredito), u"Crédito"_s);
    EXPECT_EQ(DescricaoTipoCartao(TTipoCartao::tcDebito), u"Débito"_s);
}

TEST(CartaoCredito, VencidoSoDepoisDoFimDoMesDaValidade)
{
    // A card is good through the last day of its validity month, whatever day is stored: 5 March
    // 2026 is not expired on 17 March, but is on 1 April. A null date never counts as expired.
    const struct
    {
        const char* caso;
        QDate validade, hoje;
        bool vencido;
    } casos[] = {
        {"último dia do mês corrente", QDate(2026, 3, 31), QDate(2026, 3, 31), false},
        {"primeiro dia do mês seguinte", QDate(2026, 3, 31), QDate(2026, 4, 1), true},
        {"dia no meio do mês já passado", QDate(2026, 3, 5), QDate(2026, 3, 17), false},
        {"meio do mês, mês seguinte", QDate(2026, 3, 5), QDate(2026, 4, 1), true},
        {"fevereiro bissexto", QDate(2028, 2, 1), QDate(2028, 2, 29), false},
        {"virada de ano", QDate(2025, 12, 31), QDate(2026, 1, 1), true},
        {"sem validade", QDate(), QDate(2026, 3, 17), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(TDmCartaoCredito::Vencido(c.validade, c.hoje), c.vencido);
    }
    // The same rule read from the current row: 9 March is carried to 31 March, which is after the
    // fixture's 17 March.
    TCartoesEmMemoria m;
    m.novo(u"4111111111111111"_s, QDate(2026, 3, 9));
    EXPECT_EQ(m.dm->CalcularValidade(), QDate(2026, 3, 31));
    EXPECT_FALSE(m.dm->Vencido());
}

TEST(CartaoCredito, CartaoPeloNumeroInteiroOuMascarado)
{
    // Two cards share the ending 1234 and differ in the rest, so a search by ending has to choose
    // between them; the third ends in 9876.
    TCartoesEmMemoria m;
    const QString primeiro = m.novo(u"5500000000001234"_s, QDate(2027, 1, 31));
    const QString segundo = m.novo(u"4111222233331234"_s, QDate(2027, 1, 31));
    const QString outro = m.novo(u"4000000000009876"_s, QDate(2027, 1, 31));
    // Puts the third card in focus before the searches. None of them may move the current row,
    // which the loop checks after each one.
    m.dm->cdsCartaoCredito->Locate(u"ID"_s, outro);
    // A full number is compared whole first, with spaces ignored, and only then by its last four
    // digits. 4999999999991234 matches no card whole, so it falls to 1234 and gives the first card
    // posted with that ending. Fewer than four digits are still compared as an ending: 76 finds
    // 9876. No match gives an empty id.
    const struct
    {
        const char* caso;
        QString numero, esperado;
    } casos[] = {
        {"mascarado: o primeiro com o mesmo final", u"4111 **** **** 1234"_s, primeiro},
        {"só o final", u"1234"_s, primeiro},
        {"inteiro: o cartão desse número", u"4111222233331234"_s, segundo},
        {"inteiro com espaços", u"4111 2222 3333 1234"_s, segundo},
        {"inteiro desconhecido cai no final", u"4999999999991234"_s, primeiro},
        {"nenhum com esse final", u"**** 0000"_s, QString()},
        {"menos de quatro", u"76"_s, outro},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(m.dm->CartaoIDPorNumeroCartao(c.numero), c.esperado);
        EXPECT_EQ(m.dm->ID->AsString(), outro) << "the current row stays";
    }
    // Read from the current row, so these are the values of the third card, which the searches
    // left in place.
    const TCartao cartao = m.dm->CartaoAtual();
    EXPECT_EQ(cartao.Numero, u"4000000000009876"_s);
    EXPECT_EQ(cartao.Validade.toDate(), QDate(2027, 1, 31));
    EXPECT_EQ(cartao.CodigoSeguranca, u"123"_s);
    EXPECT_EQ(cartao.Operadora, u"Visa"_s);
}

TEST(CartaoCredito, DireitosECartaoVencido)
{
    TCartoesEmMemoria m;
    const QString cadastrar = QString::fromLatin1(PermissaoCartao::Cadastrar) + u'|';
    const QString editar = QString::fromLatin1(PermissaoCartao::Editar) + u'|';
    const QString remover = QString::fromLatin1(PermissaoCartao::Remover) + u'|';

    // Caught by hand because the message matters too. The last day of February 2026 lies before
    // the fixture's 17 March, so the Post is refused.
    try {
        m.novo(u"4111111111111111"_s, QDate(2026, 2, 28));
        FAIL() << "an expired card was registered";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não é possível cadastrar um cartão vencido."_s);
    }
    EXPECT_EQ(m.dm->cdsCartaoCredito->State(), TDataSetState::dsInsert) << "the row stays to be corrected";
    // Drops the refused row, which would otherwise still be in insert state when the next card is
    // appended.
    m.dm->cdsCartaoCredito->Cancel();

    // A card that has expired since can still be edited.
    m.novo(u"4111111111111111"_s, QDate(2026, 3, 31));
    // Takes the pending insert into the base data, so the Edit below works on an existing card and
    // not on one still waiting to be registered.
    m.dm->cdsCartaoCredito->MergeChangeLog();
    // Moves today past 31 March 2026. The expiry check that refused the new card must not stop
    // this edit.
    m.dm->Hoje = [] { return QDate(2026, 5, 2); };
    m.dm->cdsCartaoCredito->Edit();
    m.dm->NOME->setAsString(u"ANA S SILVA"_s);
    EXPECT_NO_THROW(m.dm->cdsCartaoCredito->Post());
    // The fake records what it was asked, which shows that the edit went through the rights check
    // and did not merely succeed.
    EXPECT_TRUE(m.direitos->verificacoes.contains(editar));

    // Without this right the Append itself throws and the dataset stays in browse, so there is no
    // row to cancel.
    m.direitos->direitos.remove(cadastrar);
    EXPECT_THROW(m.dm->cdsCartaoCredito->Append(), EValidationError);
    EXPECT_EQ(m.dm->cdsCartaoCredito->State(), TDataSetState::dsBrowse);
    // Editing is refused later than registering: Edit opens the row and Post throws, which is why
    // a Cancel has to follow.
    m.direitos->direitos.remove(editar);
    m.dm->cdsCartaoCredito->Edit();
    m.dm->NOME->setAsString(u"OUTRO"_s);
    EXPECT_THROW(m.dm->cdsCartaoCredito->Post(), EValidationError);
    m.dm->cdsCartaoCredito->Cancel();

    // The debit authorisation's local row needs no right; removing always does.
    m.dm->setImprimindoAutorizacaoDebito(true);
    m.dm->Hoje = [] { return HojeCartao; };
    // The registration right was removed above and not given back, so this passes only because of
    // the debit flag.
    EXPECT_NO_THROW(m.novo(u"5500000000000004"_s, QDate(2026, 12, 31)));
    m.direitos->direitos.remove(remover);
    EXPECT_THROW(m.dm->cdsCartaoCredito->Delete(), EValidationError);
    // The edited card and the debit row. Neither the refused insert nor the refused delete changed
    // the count.
    EXPECT_EQ(m.dm->cdsCartaoCredito->RecordCount(), 2);
}

// Stored cards against the local server. The card rights' user holds every card right but
// "Remover Cartão de Crédito".
class CartaoCreditoServidor : public TLoggedInServerTest
{
protected:
    // Used both to create the user and to log in as it, so the two cannot drift apart.
    static inline const QByteArray SenhaCartoes = QByteArrayLiteral("senha-cartoes-1");

    // A fresh holder for each call keeps one test's cards out of another's counts. RETURNING hands
    // the generated id back to valorDemo.
    static QString novaPessoa()
    {
        return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nomeUnico("Titular")).toUtf8() +
                         ", 'F') RETURNING pessoa_id");
    }
    // Another client: its own connection, used only by the datasets given it; the demo
    // connection stays the registered one.
    static TClientConnectionRest& conexaoCartoes()
    {
        // The static runs this once, on first use, and later calls get the same connection. The
        // user and the group with its fixed id are therefore inserted a single time.
        static TClientConnectionRest* conn = [] {
            TLocalServer& server = LocalTestServer::instance().server();
            const QString uid = server.createUser(u"cartoes"_s, SenhaCartoes, u"demo"_s, false);
            QByteArray sql = "INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES "
                             "('c0ffee00-0000-4000-8000-000000000001', 'Cartões', '0');";
            // Remover is left out on purpose: the removal test depends on it. mid(1, 36) skips the
            // constant's first character and keeps the 36 of a GUID in text form, lower-cased for
            // the insert.
            for (const char* p : {PermissaoCartao::Cadastrar, PermissaoCartao::Visualizar, PermissaoCartao::Editar})
                sql += "INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('" +
                       QByteArray(p).mid(1, 36).toLower() + "', 'c0ffee00-0000-4000-8000-000000000001');";
            // Ties the user to the group. The RETURNING 1 gives valorDemo a value to read from a
            // batch of inserts.
            sql += "INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id) VALUES ('" + uid.toUtf8() +
                   "', 'c0ffee00-0000-4000-8000-000000000001') RETURNING 1";
            valorDemo(sql);
            auto* c = new TClientConnectionRest;
            ConectarLocal(*c, u"cartoes"_s, SenhaCartoes);
            // Registers the demo connection after the second login, so code that asks the registry
            // for a connection works as the demo user.
            TAppRegistry::Instance().AddComponent<IClientConnection>(&conexaoDemo(), true);
            return c;
        }();
        return *conn;
    }
    static std::unique_ptr<TDmCartaoCredito> cartoesDe(TClientConnectionRest& conexao)
    {
        std::unique_ptr<TDmCartaoCredito> dm(TCustomDM::Criar<TDmCartaoCredito>());
        // The deleter does nothing because the dataset only borrows the connection, which has to
        // outlive the module.
        dm->cdsCartaoCredito->setClientConnection({&conexao, [](IClientConnection*) {}});
        // The client's own checks pass: what is checked here is the server.
        dm->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(todosOsDireitosDeCartao()));
        return dm;
    }
};

TEST_F(CartaoCreditoServidor, GuardadoCifradoELidoInteiroPorOutroCliente)
{
    const QString pessoa = novaPessoa();
    auto dm = cartoesDe(conexaoDemo());
    dm->AbrirTodosCartoesPessoa(pessoa);
    // No date is injected here, so the validity is counted from the real one to keep the card
    // unexpired whenever the test runs.
    const QString id = postarCartao(*dm, u"ANA SILVA"_s, u"4111111111111111"_s, QDate(QDate::currentDate().year() + 2, 12, 31), u"737"_s);
    EXPECT_EQ(dm->PESSOA_ID->AsString(), pessoa);
    // Zero errors are tolerated and zero must come back; the rest of the test reads the stored
    // row, so it stops here otherwise.
    ASSERT_EQ(dm->cdsCartaoCredito->ApplyUpdates(0), 0);

    // Each value is an OpenPGP message that opens with a symmetric-key session packet (tag 3),
    // never the text: a search of the armour for "737" would match its Base64 now and then.
    const auto guardado = linhasDemo("SELECT numero, cvv, substr(encode(dearmor(numero), 'hex'), 1, 2), "
                                     "substr(encode(dearmor(cvv), 'hex'), 1, 2) FROM cartao_credito WHERE id = '" +
                                     id.toUtf8() + "'");
    ASSERT_EQ(guardado.size(), 1);
    // Columns 0 and 1 hold the stored texts, 2 and 3 the first byte of each decoded message in
    // hex, hence i + 2.
    for (int i = 0; i < 2; ++i) {
        const QString& v = guardado[0][i];
        EXPECT_TRUE(v.startsWith(u"-----BEGIN PGP MESSAGE-----"_s)) << v.toStdString();
        EXPECT_FALSE(v.contains(u"4111111111111111"_s));
        const int cabecalho = guardado[0][i + 2].toInt(nullptr, 16);
        // The packet tag sits in the low six bits when 0x40 is set, and in bits 2 to 5 otherwise.
        // Both 0xc3 and 0x8c give 3. Bit 0x80 must be set in either form.
        const int tag = (cabecalho & 0x40) ? (cabecalho & 0x3f) : ((cabecalho >> 2) & 0x0f);
        EXPECT_TRUE((cabecalho & 0x80) && tag == 3) << guardado[0][i + 2].toStdString();
    }

    auto outro = cartoesDe(conexaoCartoes());
    outro->AbrirTodosCartoesPessoa(pessoa);
    ASSERT_EQ(outro->cdsCartaoCredito->RecordCount(), 1);
    EXPECT_EQ(outro->NUMERO->AsString(), u"4111111111111111"_s);
    EXPECT_EQ(outro->CVV->AsString(), u"737"_s);
    EXPECT_EQ(outro->CVVPorNumeroDeCartao(pessoa, u"4111111111111111"_s), u"737"_s);
    EXPECT_FALSE(outro->cdsCartaoCredito->Active()) << "closed after the search";
    // This search wants the number exactly as stored, unlike CartaoIDPorNumeroCartao, which
    // ignores the spaces. It also leaves the dataset closed, so the cards are opened again before
    // the edit.
    EXPECT_TRUE(outro->CVVPorNumeroDeCartao(pessoa, u"4111 1111 1111 1111"_s).isEmpty());

    // A change of the holder's name keeps the number; a new number is encrypted again.
    outro->AbrirTodosCartoesPessoa(pessoa);
    outro->cdsCartaoCredito->Edit();
    outro->NOME->setAsString(u"ANA S SILVA"_s);
    outro->cdsCartaoCredito->Post();
    ASSERT_EQ(outro->cdsCartaoCredito->ApplyUpdates(0), 0);
    // OpenPGP encryption is randomised, so encrypting the same number again would give a different
    // text. An identical one means the column was not rewritten.
    EXPECT_EQ(linhasDemo("SELECT numero FROM cartao_credito WHERE id = '" + id.toUtf8() + "'")[0][0], guardado[0][0]);
    outro->cdsCartaoCredito->Edit();
    outro->NUMERO->setAsString(u"5500000000000004"_s);
    outro->cdsCartaoCredito->Post();
    ASSERT_EQ(outro->cdsCartaoCredito->ApplyUpdates(0), 0);
    // Opened again to fetch what the other client saved; until then dm holds its own earlier rows.
    dm->AbrirTodosCartoesPessoa(pessoa);
    EXPECT_EQ(dm->NUMERO->AsString(), u"5500000000000004"_s);
    EXPECT_EQ(dm->NOME->AsString(), u"ANA S SILVA"_s);
}

TEST_F(CartaoCreditoServidor, ServidorRecusaRemoverSemODireito)
{
    const QString pessoa = novaPessoa();
    auto dm = cartoesDe(conexaoCartoes());
    dm->AbrirTodosCartoesPessoa(pessoa);
    postarCartao(*dm, u"BRUNO LIMA"_s, u"5500000000000004"_s, QDate(QDate::currentDate().year() + 1, 1, 31), QString(),
                 u"MasterCard"_s);
    ASSERT_EQ(dm->cdsCartaoCredito->ApplyUpdates(0), 0) << "registering is one of the user's rights";

    // Passes locally because the fake grants every card right; the refusal has to come from the
    // server, on ApplyUpdates.
    dm->cdsCartaoCredito->Delete();
    try {
        dm->cdsCartaoCredito->ApplyUpdates(0);
        FAIL() << "the server removed a card without the right";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Você não tem permissão para executar esta tarefa."_s);
    }
    // Counted by SQL, since the client's dataset has already dropped the row and says nothing
    // about the table.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cartao_credito WHERE pessoa_id = '" + pessoa.toUtf8() + "'"), u"1"_s);

    // The demo user, with full access, may.
    auto demo = cartoesDe(conexaoDemo());
    demo->AbrirTodosCartoesPessoa(pessoa);
    // The person has a single card, so the row that is current after the open is the one to
    // remove.
    demo->cdsCartaoCredito->Delete();
    ASSERT_EQ(demo->cdsCartaoCredito->ApplyUpdates(0), 0);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cartao_credito WHERE pessoa_id = '" + pessoa.toUtf8() + "'"), u"0"_s);
}

TEST_F(CartaoCreditoServidor, CartaoRecusadoNaoDeixaNumeroNemCodigoNoLog)
{
    // The logger is one shared instance, so its settings are kept here and put back before the
    // expectations.
    TSiLogger& logger = TSiLogger::instance();
    const QString conexoes = logger.connections();
    const bool ligado = logger.enabled();
    const TSiLevel nivel = logger.level();
    logger.setConnections(u"mem()"_s);
    logger.setEnabled(true);
    logger.setLevel(TSiLevel::Debug);

    // A holder that does not exist: the server refuses the row, and the refused row is logged.
    auto dm = cartoesDe(conexaoDemo());
    // A newly generated id that no person has. The insert fails on the server, after the client
    // has accepted the row.
    dm->AbrirTodosCartoesPessoa(GerarGUID());
    // Not a valid card number, so the log's own card masking does not hide it.
    postarCartao(*dm, u"SEM TITULAR"_s, u"4111111111111112"_s, QDate(QDate::currentDate().year() + 1, 6, 30), u"9713"_s);
    EXPECT_ANY_THROW(dm->cdsCartaoCredito->ApplyUpdates(0));
    // Copied before the settings are restored, so the expectations below do not depend on what the
    // logger keeps afterwards.
    const QString log = QString::fromUtf8(logger.memoryContent());

    logger.setConnections(conexoes);
    logger.setEnabled(ligado);
    logger.setLevel(nivel);
    // These two come first in meaning: only if the refused row really reached the log does the
    // absence of its number and code prove anything.
    EXPECT_TRUE(log.contains(u"ReconcileError"_s)) << "the refused row was logged";
    EXPECT_TRUE(log.contains(u"SEM TITULAR"_s));
    EXPECT_FALSE(log.contains(u"4111111111111112"_s));
    EXPECT_FALSE(log.contains(u"9713"_s));
}

TEST_F(CartaoCreditoServidor, AtivosSaoOsDoMesCorrenteEmDiante)
{
    const QString pessoa = novaPessoa();
    const QDate hoje = QDate::currentDate();
    const QDate inicioMes(hoje.year(), hoje.month(), 1);
    // Rows stored before the encryption (numbers in the clear) are read as they are.
    const auto guardar = [&](const QDate& validade, const char* numero) {
        // The trigger is what encrypts, so it is off while these rows go in and on again after the
        // third. RETURNING gives the new card's id.
        return valorDemo("ALTER TABLE cartao_credito DISABLE TRIGGER cartao_credito_cifrar; "
                         "INSERT INTO cartao_credito (nome, numero, validade, operadora, pessoa_id) VALUES ('X', '" +
                         QByteArray(numero) + "', '" + validade.toString(Qt::ISODate).toUtf8() + "', 'Visa', '" +
                         pessoa.toUtf8() + "') RETURNING id; ");
    };
    // Three dates around the limit. With today at 17 March 2026 they are 28 February, 1 March and
    // 17 March 2027, and only the first is left out.
    const QString mesPassado = guardar(inicioMes.addDays(-1), "4000000000000002");
    const QString inicio = guardar(inicioMes, "4000000000000010");
    const QString futuro = guardar(hoje.addYears(1), "4000000000000028");
    valorDemo("ALTER TABLE cartao_credito ENABLE TRIGGER cartao_credito_cifrar; SELECT 1");

    auto dm = cartoesDe(conexaoDemo());
    dm->AbrirCartoesAtivosPessoa(pessoa);
    QStringList ids;
    for (dm->cdsCartaoCredito->First(); !dm->cdsCartaoCredito->Eof(); dm->cdsCartaoCredito->Next())
        ids << dm->ID->AsString();
    // Both lists are sorted because the ids say nothing about the order in which the cards come
    // back.
    ids.sort();
    QStringList esperados{inicio, futuro};
    esperados.sort();
    EXPECT_EQ(ids, esperados) << "a card stored with the first day of this month is still valid";
    EXPECT_FALSE(ids.contains(mesPassado));
    // Moves to a known row before reading NUMERO, since the loop left the dataset at its end.
    ASSERT_TRUE(dm->cdsCartaoCredito->Locate(u"ID"_s, futuro));
    EXPECT_EQ(dm->NUMERO->AsString(), u"4000000000000028"_s);
}

} // namespace
