/*
 * Drives the finance entry module against the local demo server: entries are built with their
 * detail lines, saved, read back, and edited in ways that must be accepted or refused. The usual
 * path is novo, which leaves an entry in insert state, then Post, which validates it, then
 * ApplyUpdates, which sends it. The fixture registers parameters and lookups once and gives each
 * case its own person. TFinanceiroTeste wraps a module with recorded permissions and a connection
 * that counts writes. Direct SQL prepares rows, plays the other user or checks what was stored.
 */
#include "MensagemErroFinanceiro.h"
#include "RegistersServerTest.h"

#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FaturaUtils.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ValidadorFaturaConsolidador.h"
#include "finance/RegistrarFinance.h"
#include "registers/RegistrarRegisters.h"
#include "data/DataSetParams.h"
#include "data/ParamDataClient.h"
#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "data/ParamManagerCipher.h"
#include "platform/ClientDataSet.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/AutorizacaoDataClient.h"
#include "support/AutorizacaoFalsa.h"
#include "ProviderCatalogue.h"
#include "ServerSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString finSrvMatriz = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString finSrvFilial = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;

// The parsed result is dereferenced unchecked, so the text must be a valid amount with a decimal
// point, such as "1234.50".
Currency finSrvValor(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// Inserts a person directly and returns the id the database generated, through RETURNING.
// FormatarTexto makes the name an SQL literal.
QString finSrvPessoa()
{
    return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nomeUnico("Cliente")).toUtf8() +
                     ", 'F') RETURNING pessoa_id");
}

// The demo categories the tests name: "R1", "R2" revenue, "D1" expense.
QString finSrvCategoria(const char* nome)
{
    const QString n = QString::fromLatin1(nome);
    if (n == u"R1"_s)
        return u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701"_s;
    if (n == u"R2"_s)
        return u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702"_s;
    // Whatever is neither R1 nor R2 ends up here, so a mistyped name gives an expense line and not
    // an error.
    return u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704"_s;
}
const QString finSrvCentroAdm = u"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b801"_s;
const QString finSrvCentroComercial = u"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b802"_s;


// An entry module of a user who may do everything, counting its calls.
struct TFinanceiroTeste
{
    TFinanceiroTeste()
        : autorizacao(std::make_shared<TAutorizacaoFalsa>())
    {
        dm.reset(TCustomDM::Criar<TDmFinanceiro>());
        dm->setAutorizacao(autorizacao);
        // With one permitted company, a new entry starts in the head office;
        // EmpresaDoNovoLancamento replaces this callback to test the other outcomes.
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{finSrvMatriz}; };
        // The data sets are pointed at the counting connection, otherwise their writes would not
        // show in gravacoes. The category lines live in a module of their own and are switched
        // separately.
        for (TQueryDataSet* ds : dm->QueryDataSets())
            ds->setClientConnection(conexao.semPosse());
        dm->Categorias()->cds->setClientConnection(conexao.semPosse());
    }
    TDmFinanceiroCategoriaClient& cat() { return *dm->Categorias(); }
    // A new receivable of the person, left posted with its lines.
    void novo(const QString& pessoa, const std::vector<std::pair<const char*, const char*>>& linhas,
              const char* descricao = "Mensalidade")
    {
        TDmFinanceiro& f = *dm;
        if (!f.cdsFinanceiro->Active())
            f.cdsFinanceiro->OpenEmpty();
        f.cdsFinanceiro->Append();
        f.PESSOA_ID->setAsString(pessoa);
        f.DESCRICAO->setAsString(QString::fromUtf8(descricao));
        f.VENCIMENTO->setAsDate(QDate::currentDate().addDays(10));
        // Opens the line data set for the entry just appended, before Adicionar puts lines in it.
        f.cdsFinanceiro->FetchDetails({cat().cds});
        Currency total;
        for (const auto& [categoria, valor] : linhas) {
            cat().Adicionar(finSrvCategoria(categoria), QString(), coManual, finSrvValor(valor));
            cat().cds->Post();
            // The signed value is added, so an expense line lowers the total of a receivable:
            // revenue of 100 and an expense of 10 make 90.
            total += cat().ValorComSinal();
        }
        // Set after the lines, so that the value and its final value agree with them when the
        // entry is posted. The entry itself stays in insert state for the caller to change or
        // post; without lines the total is zero, which validation accepts.
        f.VALOR->setAsCurrency(total);
    }

    // Members are destroyed in reverse order, so dm, whose data sets use this connection without
    // owning it, goes first. Keep conexao declared before dm.
    TConexaoDemoContada conexao;
    std::shared_ptr<TAutorizacaoFalsa> autorizacao;
    std::unique_ptr<TDmFinanceiro> dm;
};

// Prepares the session the entry modules need: parameters kept on the demo server, registered
// lookups, the head office as current company and full access for the shared permissions.
class FinanceiroServidor : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked again here
        // before the server is used.
        if (IsSkipped())
            return;
        // The initialiser of a static local runs once per process, which keeps the registrations
        // from being repeated for each case.
        static const bool registrado = [] {
            TParamManager& m = GetParamManager();
            SetParamCipherKey(QStringLiteral("{2C9F6B1E-7D4A-4E3B-9C8D-5A1F0E2B3C4D}"));
            TDataSetParams::Registrar(m, [](TClientDataSet& ds) {
                // Aplicar returns a count of errors; turning it into an exception keeps a refused
                // parameter from passing unnoticed.
                if (TApplyClientDataSet::Aplicar(conexaoDemo(), {&ds}, 0) != 0)
                    throw EValidationError(QStringLiteral("parâmetro recusado pelo servidor"));
            });
            m.SetCompanyID(finSrvMatriz);
            m.SetUserID(conexaoDemo().UsuarioID());
            RegistrarRegisters(m);
            RegistrarFinance(m);
            // The parameter data set takes a shared pointer, but the demo connection is owned
            // elsewhere, hence the deleter that does nothing.
            static_cast<TDataSetParams*>(m.RemoteParams())
                ->DmParamClient()
                .cdsParam()
                .setClientConnection(std::shared_ptr<IClientConnection>(&conexaoDemo(), [](IClientConnection*) {}));
            return true;
        }();
        Q_UNUSED(registrado);
        // Set again for each case, because the block above runs only the first time.
        GetParamManager().SetCompanyID(finSrvMatriz);
        // The program's permissions (the account lookup asks them) hold everything; the
        // entry modules get their own recorded ones.
        DmAutorizacao().SetFullAccess(true);
        pessoa = finSrvPessoa();
    }
    QString pessoa;
};

} // namespace

TEST_F(FinanceiroServidor, NovoLancamentoComDetalhesNumaGravacaoERelido)
{
    TFinanceiroTeste t;
    TDmFinanceiro& f = *t.dm;
    // Two revenue lines, 150.00 and 50.00, give a value of 200.00, and the final value follows it
    // without being set.
    t.novo(pessoa, {{"R1", "150.00"}, {"R2", "50.00"}});
    EXPECT_EQ(f.EMPRESA_ID->AsString(), finSrvMatriz);
    EXPECT_EQ(f.VALOR_FINAL->AsCurrency(), finSrvValor("200.00"));
    f.cdsFinanceiroCentroCusto->OpenEmpty();
    for (const auto& [centro, percentual] : {std::pair{finSrvCentroComercial, 60.0}, std::pair{finSrvCentroAdm, 40.0}}) {
        f.cdsFinanceiroCentroCusto->Append();
        f.CC_CENTRO_CUSTO_ID->setAsString(centro);
        f.CC_DESCRICAO->setAsString(centro.left(8));
        f.CC_PERCENTUAL->setAsFloat(percentual);
        f.cdsFinanceiroCentroCusto->Post();
    }
    f.cdsFinanceiroRateio->OpenEmpty();
    f.cdsFinanceiroRateio->Append();
    f.RT_EMPRESA_ID->setAsString(finSrvFilial);
    f.RT_EMPRESA->setAsString(u"Filial Praia"_s);
    f.RT_PERCENTUAL->setAsFloat(100);
    f.cdsFinanceiroRateio->Post();
    TDmFinanceiroDadosPagamento& pagamento = *f.DadosPagamento();
    pagamento.cds->OpenEmpty();
    pagamento.cds->Append();
    pagamento.CHEQUE_NUMERO->setAsInteger(123456);
    pagamento.BANCO->setAsString(u"001"_s);
    pagamento.cds->Post();
    // The entry is posted after its cost centres, apportionment and payment data, so that they are
    // all pending together for one save.
    f.cdsFinanceiro->Post();
    // The id is known before the save, so the entry can be reopened by it afterwards.
    const QString id = f.FINANCEIRO_ID->AsString();

    ASSERT_TRUE(f.ApplyUpdates());
    // One write carries the entry with its details, so it cannot end up stored with only part of
    // them. The change counts of zero show that nothing is left to be sent a second time.
    EXPECT_EQ(t.conexao.gravacoes, 1);
    EXPECT_EQ(f.cdsFinanceiro->ChangeCount(), 0);
    EXPECT_EQ(t.cat().cds->ChangeCount(), 0);

    // A second module starts with empty buffers, so what it shows was read from the server and not
    // left over from the first.
    TFinanceiroTeste outro;
    outro.dm->AbrirComCategoriasEMovimentacoes(id);
    TDmFinanceiro& r = *outro.dm;
    EXPECT_FALSE(r.NUMERO->AsString().isEmpty());
    EXPECT_EQ(r.CADASTRADO_POR->AsString().trimmed(), LocalTestServer::instance().demoUserId());
    EXPECT_TRUE(r.CADASTRADO_EM->AsDateTime().isValid());
    EXPECT_FALSE(r.ATUALIZADO_EM->AsString().isEmpty());
    EXPECT_EQ(r.VALOR->AsCurrency(), finSrvValor("200.00"));
    EXPECT_EQ(r.MOVIMENTO->AsString(), u"C"_s);
    EXPECT_EQ(r.MOVIMENTO->DisplayText(), u"Crédito"_s);
    EXPECT_EQ(r.TIPO->DisplayText(), u"Lançamento Avulso"_s);
    EXPECT_EQ(r.EMPRESA_NOME->AsString(), u"Agência Central"_s);
    EXPECT_EQ(outro.cat().cds->RecordCount(), 2);
    EXPECT_EQ(outro.cat().ValorTotalCategorias(), finSrvValor("200.00"));
    outro.cat().cds->First();
    EXPECT_EQ(outro.cat().CATEGORIA_DESCRICAO->AsString(), u"Receitas de vendas - Venda de pacotes"_s);
    EXPECT_EQ(outro.cat().ORIGEM->AsString(), u"manual"_s);
    // Cost centres and apportionment are asked for explicitly after opening, since the opening
    // call is made for categories and movements.
    r.cdsFinanceiro->FetchDetails({r.cdsFinanceiroCentroCusto, r.cdsFinanceiroRateio});
    EXPECT_EQ(r.cdsFinanceiroCentroCusto->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(r.TotalPercentualCentroCusto(), 100.0);
    EXPECT_EQ(r.RT_EMPRESA->AsString(), u"Filial Praia"_s);
    ASSERT_TRUE(r.PossuiDadosPagamento());
    EXPECT_EQ(r.DadosPagamento()->CHEQUE_NUMERO->AsInteger(), 123456);
    // The number came from the server and is not given twice.
    t.novo(pessoa, {{"R1", "10.00"}});
    f.cdsFinanceiro->Post();
    ASSERT_TRUE(f.ApplyUpdates());
    EXPECT_NE(valorDemo("SELECT numero FROM financeiro WHERE financeiro_id = '" + f.FINANCEIRO_ID->AsString().toUtf8() + "'"),
              r.NUMERO->AsString());
}

TEST_F(FinanceiroServidor, AbrirPorIdInexistenteFalha)
{
    // Opening a missing id raises and does not leave an empty module. The expected text carries
    // the class name Exception, unlike the validation messages in the other cases, which are
    // compared bare.
    TFinanceiroTeste t;
    EXPECT_TRUE(mensagemErroFinanceiro([&] { t.dm->AbrirComCategoriasEMovimentacoes(u"00000000-0000-0000-0000-000000000000"_s); })
                    .startsWith(u"Exception: Registro não encontrado"_s));
}

TEST_F(FinanceiroServidor, AlteracaoConcorrenteNaoPerdeNada)
{
    TFinanceiroTeste t;
    t.novo(pessoa, {{"R1", "80.00"}});
    t.dm->cdsFinanceiro->Post();
    ASSERT_TRUE(t.dm->ApplyUpdates());
    const QString id = t.dm->FINANCEIRO_ID->AsString();

    // Both modules open the entry before either saves, so both start from the same stored state.
    TFinanceiroTeste a, b;
    a.dm->AbrirComCategoriasEMovimentacoes(id);
    b.dm->AbrirComCategoriasEMovimentacoes(id);
    a.dm->cdsFinanceiro->Edit();
    a.dm->DESCRICAO->setAsString(u"Primeiro"_s);
    a.dm->cdsFinanceiro->Post();
    ASSERT_TRUE(a.dm->ApplyUpdates());

    // This edit touches another column than the first module's, and is refused all the same: the
    // conflict is judged by the record, not by the columns that both changed.
    b.dm->cdsFinanceiro->Edit();
    b.dm->OBSERVACOES->setAsString(u"Segundo"_s);
    b.dm->cdsFinanceiro->Post();
    const QString m = mensagemErroFinanceiro([&] { EXPECT_FALSE(b.dm->ApplyUpdates()); });
    EXPECT_TRUE(m.contains(u"modificados por outro usuário"_s)) << m.toStdString();
    // A refused save loses nothing: the change stays pending with its text, and the server keeps
    // what the first user saved.
    EXPECT_EQ(b.dm->cdsFinanceiro->ChangeCount(), 1);
    EXPECT_EQ(b.dm->OBSERVACOES->AsString(), u"Segundo"_s);
    EXPECT_EQ(valorDemo("SELECT descricao FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'"), u"Primeiro"_s);
}

// The same module saves the same entry again (an editor that saves before printing and again on
// OK, a list that edits an entry twice): what the server wrote on each save is read back, so the
// next one is not taken for another user's change — which is still refused.
TEST_F(FinanceiroServidor, SegundaGravacaoDoMesmoModuloEAceita)
{
    TFinanceiroTeste t;
    TDmFinanceiro& f = *t.dm;
    t.novo(pessoa, {{"R1", "80.00"}});
    f.cdsFinanceiro->Post();
    ASSERT_TRUE(f.ApplyUpdates());
    const QString id = f.FINANCEIRO_ID->AsString();
    const QByteArray onde = " FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'";
    // The number and the update time are set on the server, so finding them here proves that the
    // save read them back into the open module.
    EXPECT_EQ(f.NUMERO->AsString(), valorDemo("SELECT numero" + onde));
    EXPECT_EQ(f.ATUALIZADO_EM->AsString(), valorDemo("SELECT atualizado_em" + onde));
    for (const QString& texto : {u"Primeira"_s, u"Segunda"_s}) {
        f.cdsFinanceiro->Edit();
        f.DESCRICAO->setAsString(texto);
        f.OBSERVACOES->setAsString(texto);
        f.cdsFinanceiro->Post();
        // The line is edited along with the entry, because its stored state has to be refreshed
        // after a save just as the entry's is.
        t.cat().cds->First();
        t.cat().cds->Edit();
        t.cat().DESCRICAO->setAsString(texto);
        t.cat().cds->Post();
        ASSERT_TRUE(f.ApplyUpdates()) << texto.toStdString();
    }
    EXPECT_EQ(valorDemo("SELECT descricao || observacoes" + onde), u"SegundaSegunda"_s);
    // A single "Segunda" also shows that the line was updated in place; a second insert would give
    // two names joined by a comma.
    EXPECT_EQ(valorDemo("SELECT string_agg(descricao, ',') FROM financeiro_categoria WHERE financeiro_id = '" +
                        id.toUtf8() + "'"),
              u"Segunda"_s);

    // A change made straight in the database plays the other user. RETURNING 1 gives valorDemo a
    // value to read from an UPDATE.
    valorDemo("UPDATE financeiro SET observacoes = 'Outro usuário' WHERE financeiro_id = '" + id.toUtf8() +
              "' RETURNING 1");
    f.cdsFinanceiro->Edit();
    f.OBSERVACOES->setAsString(u"Terceira"_s);
    f.cdsFinanceiro->Post();
    const QString m = mensagemErroFinanceiro([&] { EXPECT_FALSE(f.ApplyUpdates()); });
    EXPECT_TRUE(m.contains(u"modificados por outro usuário"_s)) << m.toStdString();
    EXPECT_EQ(valorDemo("SELECT observacoes" + onde), u"Outro usuário"_s);
}

TEST_F(FinanceiroServidor, MesmaLinhaPorDoisClientesRecebeAMensagemDaRestricao)
{
    TFinanceiroTeste t;
    t.novo(pessoa, {{"R1", "80.00"}});
    t.dm->cdsFinanceiro->Post();
    ASSERT_TRUE(t.dm->ApplyUpdates());
    const QString id = t.dm->FINANCEIRO_ID->AsString();

    // Only the line is new: the entry itself is not what collides.
    TFinanceiroTeste a, b;
    for (TFinanceiroTeste* c : {&a, &b}) {
        c->dm->AbrirComCategoriasEMovimentacoes(id);
        // Both modules add the same category with the same description, "Taxa", and neither can
        // see the other's line before saving.
        c->cat().Adicionar(finSrvCategoria("R2"), u"Taxa"_s, coManual, finSrvValor("5.00"));
        // Ties the new line to the stored entry, whose own record is not edited here.
        c->cat().FINANCEIRO_ID->setAsString(id);
        c->cat().cds->Post();
    }
    ASSERT_TRUE(a.dm->ApplyUpdates());
    const QString m = mensagemErroFinanceiro([&] { EXPECT_FALSE(b.dm->ApplyUpdates()); });
    // The second save breaks a database restriction, and the user must get a sentence about the
    // category line and not the database's own error text.
    EXPECT_EQ(m, u"Não é permitido adicionar categorias iguais com a mesma descrição."_s);
    EXPECT_EQ(b.cat().cds->RecordCount(), 2);
    // The refused line is still in the module, waiting to be changed or removed. The server holds
    // two lines: the original and the one from the first module.
    EXPECT_EQ(b.cat().cds->ChangeCount(), 1);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro_categoria WHERE financeiro_id = '" + id.toUtf8() + "'"), u"2"_s);
}

TEST_F(FinanceiroServidor, EmpresaDoNovoLancamento)
{
    struct Caso
    {
        QStringList comPermissao;
        int total;
        QString esperada;
    };
    // Differs from the head office, so that an answer taken from the session can be told from the
    // permitted company in the first row.
    const QString atual = finSrvFilial;
    const Caso casos[] = {
        {{finSrvMatriz}, 3, finSrvMatriz},          // the only company with the right
        {{finSrvMatriz, finSrvFilial}, 3, QString()}, // two of three: the user picks
        {{}, 3, atual},                             // no right anywhere: the session's
        {{finSrvMatriz, finSrvFilial}, 1, atual},   // one company in all
    };
    for (const Caso& c : casos) {
        TFinanceiroTeste t;
        // The callback also checks that the right asked for is the one to edit entries, not just
        // that some right was asked.
        t.dm->EmpresasComPermissao = [&](const QString& p) {
            EXPECT_EQ(p, QString::fromLatin1(TDmFinanceiro::PermissaoEditarLancamento));
            return c.comPermissao;
        };
        t.dm->TotalEmpresas = [&] { return c.total; };
        t.dm->EmpresaAtual = [&] { return atual; };
        t.dm->cdsFinanceiro->OpenEmpty();
        t.dm->cdsFinanceiro->Append();
        EXPECT_EQ(t.dm->EMPRESA_ID->AsString(), c.esperada) << c.comPermissao.join(u',').toStdString();
        // The defaults of a new entry do not depend on how the company was chosen, so they are
        // checked in every row.
        EXPECT_EQ(t.dm->MOEDA->AsString(), u"BRL"_s);
        EXPECT_EQ(t.dm->TIPO->AsString(), u"normal"_s);
        t.dm->cdsFinanceiro->Cancel();
    }
}

TEST_F(FinanceiroServidor, ValorSegueACategoriaUnicaAdicionada)
{
    struct Caso
    {
        std::vector<std::pair<const char*, const char*>> linhas;
        QStringList depois;
    };
    // A single line takes the new value, 120.00. With 60.00 and 40.00 nothing tells which line
    // should take the extra 20.00, so both stay, and the user must correct them before the entry's
    // total agrees again.
    const Caso casos[] = {
        {{{"R1", "100.00"}}, {u"Venda de pacotes=120.00"_s}},
        {{{"R1", "60.00"}, {"R2", "40.00"}}, {u"Venda de pacotes=60.00"_s, u"Comissões recebidas=40.00"_s}},
    };
    for (const Caso& c : casos) {
        TFinanceiroTeste t;
        t.novo(pessoa, c.linhas);
        t.dm->VALOR->setAsCurrency(finSrvValor("120.00"));
        EXPECT_EQ(t.dm->VALOR_FINAL->AsCurrency(), finSrvValor("120.00"));
        QStringList l;
        // Joins name and value into one list, so that the number of lines, their order and their
        // amounts are compared at once.
        for (t.cat().cds->First(); !t.cat().cds->Eof(); t.cat().cds->Next())
            l << t.cat().CATEGORIA_NOME->AsString() + u'=' + t.cat().VALOR->AsCurrency().toString(2);
        EXPECT_EQ(l, c.depois);
    }
}

TEST_F(FinanceiroServidor, ValidacaoDoLancamento)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TFinanceiroTeste&)> preparar;
        QString esperada;
    };
    // An entry of zero may go without categories, but a single cent already needs them. The entry
    // of -1.00 has no categories either, so its message shows that the sign is checked first.
    const Caso casos[] = {
        {"valor zero sem categorias", [](TFinanceiroTeste& t) { t.dm->VALOR->setAsCurrency(Currency()); }, QString()},
        {"um centavo sem categorias", [](TFinanceiroTeste& t) { t.dm->VALOR->setAsCurrency(finSrvValor("0.01")); },
         u"É necessário adicionar categorias."_s},
        {"final diferente das categorias",
         [](TFinanceiroTeste& t) {
             t.cat().Adicionar(finSrvCategoria("R1"), QString(), coManual, finSrvValor("10.00"));
             t.cat().cds->Post();
             // Changes the final value alone, after the line of 10.00 is in, so that the two
             // totals disagree.
             t.dm->VALOR_FINAL->setAsCurrency(finSrvValor("1234.50"));
         },
         u"Valor final R$ 1.234,50 não bate com o total das categorias R$ 10,00."_s},
        {"valor negativo", [](TFinanceiroTeste& t) { t.dm->VALOR->setAsCurrency(finSrvValor("-1.00")); },
         u"Valor precisa ser positivo."_s},
    };
    for (const Caso& c : casos) {
        TFinanceiroTeste t;
        t.novo(pessoa, {});
        c.preparar(t);
        // Validation runs inside Post; an empty expected message means the entry was accepted.
        EXPECT_EQ(mensagemErroFinanceiro([&] { t.dm->cdsFinanceiro->Post(); }), c.esperada) << c.nome;
    }
}

TEST_F(FinanceiroServidor, VencimentoAntesDaEmissaoMoveAEmissao)
{
    TFinanceiroTeste t;
    int avisos = 0;
    // Counts the notices to the editor. The due dates 10 and 5 days ahead leave the issue date
    // alone; only the one 3 days back pulls it along, so one notice is expected.
    t.dm->OnEmissaoAtualizada = [&] { ++avisos; };
    t.novo(pessoa, {});
    const QDate hoje = QDate::currentDate();
    t.dm->VENCIMENTO->setAsDate(hoje.addDays(5));
    EXPECT_EQ(t.dm->EMISSAO->AsDate(), hoje);
    t.dm->VENCIMENTO->setAsDate(hoje.addDays(-3));
    EXPECT_EQ(t.dm->EMISSAO->AsDate(), hoje.addDays(-3));
    EXPECT_EQ(avisos, 1);
}

TEST_F(FinanceiroServidor, EmpresaDeLancamentoLiquidadoEExclusaoDaVenda)
{
    // Inserted by SQL with a zero value, so that the entry needs no category lines and the company
    // check is what the case meets.
    const QString id = valorDemo(
        "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, liquidacao) "
        "VALUES ('" + finSrvMatriz.toUtf8() + "', 'Liquidado', current_date, 0, 0, 'C', '" + pessoa.toUtf8() +
        "', current_date) RETURNING financeiro_id");
    const QString daVenda = valorDemo(
        "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, venda_id) "
        "VALUES ('" + finSrvMatriz.toUtf8() + "', 'Da venda', current_date, 0, 0, 'C', '" + pessoa.toUtf8() +
        "', 'venda-1') RETURNING financeiro_id");
    {
        TFinanceiroTeste t;
        t.dm->AbrirComCategoriasEMovimentacoes(id);
        t.dm->cdsFinanceiro->Edit();
        t.dm->EMPRESA_ID->setAsString(finSrvFilial);
        EXPECT_EQ(mensagemErroFinanceiro([&] { t.dm->cdsFinanceiro->Post(); }),
                  u"Não é possível alterar a empresa de contas a pagar/receber liquidadas."_s);
        // A refused Post keeps the record in edit, so the user can correct it without typing
        // everything again.
        EXPECT_EQ(t.dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
        // Clearing the settlement in the same edit passes the company check.
        t.dm->LIQUIDACAO->Clear();
        // Called directly: if it raised, the exception would fail the test.
        t.dm->ValidarDadosLancamento();
    }
    // The same deletion is tried on an entry that carries a sale id, first as an ordinary edit and
    // then with the module marked as working for the sale.
    for (const bool pelaVenda : {false, true}) {
        TFinanceiroTeste t;
        t.dm->setEditandoPelaVenda(pelaVenda);
        t.dm->AbrirComCategoriasEMovimentacoes(daVenda);
        t.dm->cdsFinanceiro->Edit();
        t.dm->CANCELADO->setAsString(u"1"_s);
        const QString m = mensagemErroFinanceiro([&] { t.dm->cdsFinanceiro->Post(); });
        if (pelaVenda) {
            EXPECT_EQ(m, QString());
            EXPECT_TRUE(t.dm->IsCancelado());
        } else {
            EXPECT_EQ(m, u"Este lançamento foi gerado a partir de uma venda e só pode ser excluído a partir da venda."_s);
            EXPECT_EQ(t.dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
            // The field was set to "1" just before, so the refusal has also put it back; the
            // record remains in edit but no longer counts as deleted.
            EXPECT_FALSE(t.dm->IsCancelado());
        }
    }
}

TEST_F(FinanceiroServidor, ReabrirMantemOLancamentoSelecionado)
{
    TFinanceiroTeste t;
    t.novo(pessoa, {{"R1", "10.00"}}, "Fora do filtro");
    t.dm->cdsFinanceiro->Post();
    ASSERT_TRUE(t.dm->ApplyUpdates());
    const QString id = t.dm->FINANCEIRO_ID->AsString();

    TFinanceiroTeste lista;
    TQueryDataSet& ds = *lista.dm->cdsFinanceiro;
    // The list is filtered by person, which is the field changed behind its back below.
    ds.AddCondition(lista.dm->PESSOA_ID, qcEqual, pessoa);
    ds.Open();
    ASSERT_TRUE(ds.LocateRecordByPk(id));
    // Moves the entry to some other person directly on the server, so that it no longer meets the
    // list's condition.
    valorDemo("UPDATE financeiro SET pessoa_id = (SELECT pessoa_id FROM pessoa WHERE pessoa_id <> '" + pessoa.toUtf8() +
              "' LIMIT 1) WHERE financeiro_id = '" + id.toUtf8() + "' RETURNING 1");
    // Reopening this way must keep the selected entry current even though the filter has stopped
    // matching it.
    EXPECT_TRUE(lista.dm->ReOpenRestaurandoRegistroSelecionado());
    EXPECT_EQ(lista.dm->FINANCEIRO_ID->AsString(), id);
    // Without it, the condition alone no longer finds the entry.
    ds.ReOpen();
    EXPECT_FALSE(ds.LocateRecordByPk(id) && ds.RecordCount() == 1 && lista.dm->PESSOA_ID->AsString() == pessoa);
}

TEST_F(FinanceiroServidor, LancamentosDeDemonstracaoBatemComAsCategorias)
{
    // The demo entries are found by ids derived from their seed keys; the count is asserted first,
    // so a missing one is not silently passed over by the loop.
    const QList<QStringList> ids = linhasDemo("SELECT financeiro_id FROM financeiro WHERE financeiro_id IN (" +
                                              QByteArray("md5('financeiro-demo-1')::uuid::text, md5('financeiro-demo-2')::uuid::text, "
                                                         "md5('financeiro-demo-3')::uuid::text, md5('financeiro-demo-4')::uuid::text)"));
    ASSERT_EQ(ids.size(), 4);
    QSet<QString> empresas;
    for (const QStringList& id : ids) {
        TFinanceiroTeste t;
        t.dm->AbrirComCategoriasEMovimentacoes(id.first());
        empresas << t.dm->EMPRESA_ID->AsString();
        // The signed category total must equal the final value, the same rule that Post enforces,
        // or these entries could not be edited in the program.
        EXPECT_EQ(t.cat().ValorTotalCategorias(), t.dm->VALOR_FINAL->AsCurrency()) << t.dm->DESCRICAO->AsString().toStdString();
        t.dm->cdsFinanceiro->Edit();
        t.dm->ValidarDadosLancamento();
        t.dm->cdsFinanceiro->Cancel();
    }
    // The four entries are spread over exactly two companies.
    EXPECT_EQ(empresas.size(), 2);
}

TEST_F(FinanceiroServidor, PermissoesDeLiquidarEEditarLiquidado)
{
    const QString liquidarReceber = QString::fromLatin1(TDmFinanceiro::PermissaoLiquidarContaReceber);
    const QString liquidarPagar = QString::fromLatin1(TDmFinanceiro::PermissaoLiquidarContaPagar);
    // Settling a receivable and settling a payable need different rights, so both kinds go through
    // the same steps.
    for (const TTipoLancamento tipo : {tlReceber, tlPagar}) {
        TFinanceiroTeste t;
        t.dm->setTipoLancamento(tipo);
        t.novo(pessoa, {});
        t.dm->LIQUIDACAO->setAsDate(QDate::currentDate());
        // Settled by its (zero) payment on the head office's bank account.
        t.dm->AdicionarMovimentacao(u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01"_s, QString());
        t.dm->Movimentacoes()->cds->Post();
        // A right is written as its name, a bar and the company id, both in the message and in the
        // list of granted rights.
        const QString pedido = (tipo == tlReceber ? liquidarReceber : liquidarPagar) + u'|' + finSrvMatriz;
        EXPECT_EQ(mensagemErroFinanceiro([&] { t.dm->cdsFinanceiro->Post(); }), u"Sem permissão: "_s + pedido);
        // Adding exactly the right that was named is enough: the same Post, repeated on the record
        // still being edited, now goes through.
        t.autorizacao->direitos << pedido;
        EXPECT_EQ(mensagemErroFinanceiro([&] { t.dm->cdsFinanceiro->Post(); }), QString());
    }
    // A settled entry is edited with the right of its stored company.
    const QString id = valorDemo(
        "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, liquidacao) "
        "VALUES ('" + finSrvFilial.toUtf8() + "', 'Liquidado', current_date, 0, 0, 'C', '" + pessoa.toUtf8() +
        "', current_date) RETURNING financeiro_id");
    TFinanceiroTeste t;
    t.dm->AbrirComCategoriasEMovimentacoes(id);
    EXPECT_TRUE(t.dm->IsLiquidado());
    t.dm->cdsFinanceiro->Edit();
    t.dm->OBSERVACOES->setAsString(u"nota"_s);
    // The entry belongs to the branch while the session is in the head office, so the message must
    // name the branch.
    const QString editar = QString::fromLatin1(TDmFinanceiro::PermissaoEditarLancamentoLiquidado) + u'|' + finSrvFilial;
    EXPECT_EQ(mensagemErroFinanceiro([&] { t.dm->cdsFinanceiro->Post(); }), u"Sem permissão: "_s + editar);
    t.autorizacao->direitos << editar;
    EXPECT_EQ(mensagemErroFinanceiro([&] { t.dm->cdsFinanceiro->Post(); }), QString());
}

TEST_F(FinanceiroServidor, FaturaConsolidadoraNaoMudaPessoaNemValor)
{
    const QString id = valorDemo(
        "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, tipo, "
        "gerado_sistema) VALUES ('" + finSrvMatriz.toUtf8() + "', 'Fatura', current_date, 100, 100, 'C', '" +
        pessoa.toUtf8() + "', 'fatura_cliente', true) RETURNING financeiro_id");
    // The insert gave no invoice number, so the one found here was filled in by the database.
    EXPECT_FALSE(valorDemo("SELECT fatura_numero FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'").isEmpty());
    struct Caso
    {
        const char* nome;
        std::function<void(TDmFinanceiro&)> alterar;
        QString esperada;
    };
    const QString outra = finSrvPessoa();
    // The person and the original value of an invoice are locked. The value may change in two
    // cases, when the status says a partial payment was generated or when the invoice is marked
    // invalid; other fields, such as the description, are free.
    const Caso casos[] = {
        {"pessoa", [&](TDmFinanceiro& f) { f.PESSOA_ID->setAsString(outra); }, u"Não é possível alterar a pessoa de uma fatura."_s},
        {"valor", [](TDmFinanceiro& f) { f.VALOR->setAsCurrency(finSrvValor("90.00")); },
         u"Não é possível alterar o valor original da fatura."_s},
        {"valor em pagamento parcial",
         [](TDmFinanceiro& f) {
             // The status alone decides: the same change from 100 to 90.00 that is refused above
             // is let through here.
             f.STATUS_PAGAMENTO->setAsInteger(spParcialGerado);
             f.VALOR->setAsCurrency(finSrvValor("90.00"));
         },
         QString()},
        {"valor com a marca de inválida",
         [](TDmFinanceiro& f) {
             f.FATURA_INVALIDA->setAsBoolean(true);
             f.VALOR->setAsCurrency(finSrvValor("90.00"));
         },
         QString()},
        {"descrição", [](TDmFinanceiro& f) { f.DESCRICAO->setAsString(u"Outra"_s); }, QString()},
    };
    for (const Caso& c : casos) {
        TFinanceiroTeste t;
        t.dm->AbrirComCategoriasEMovimentacoes(id);
        EXPECT_EQ(TFaturaUtils::ObterTextoTipoFatura(*t.dm), u"Fatura Cliente"_s);
        t.dm->cdsFinanceiro->Edit();
        c.alterar(*t.dm);
        // The validator is called by itself, because Post would also compare the value with the
        // categories, and this invoice has none.
        EXPECT_EQ(mensagemErroFinanceiro([&] { TValidadorFaturaConsolidador::Validar(*t.dm); }), c.esperada) << c.nome;
    }
    // A system invoice without items may be deleted; restoring a deleted invoice is refused and
    // leaves it deleted, still in edit.
    TFinanceiroTeste t;
    t.dm->AbrirComCategoriasEMovimentacoes(id);
    t.dm->cdsFinanceiro->Edit();
    t.dm->CANCELADO->setAsString(u"1"_s);
    // The invoice has a value of 100 and no category lines, so the category checks are turned off
    // for its deletion.
    t.dm->setNaoValidarCategorias(true);
    t.dm->Categorias()->cds->Close();
    EXPECT_EQ(mensagemErroFinanceiro([&] { t.dm->ValidarDadosLancamento(); }), QString());
    t.dm->cdsFinanceiro->Post();
    ASSERT_TRUE(t.dm->ApplyUpdates());
    t.dm->cdsFinanceiro->Edit();
    t.dm->CANCELADO->setAsString(u"0"_s);
    EXPECT_EQ(mensagemErroFinanceiro([&] { t.dm->ValidarDadosLancamento(); }),
              u"Faturas ou lançamentos de comissão excluidos não podem ser restauradas."_s);
    // ValidarDadosLancamento does more than check: on refusing, it writes "1" back to the field. A
    // caller that catches the message finds the invoice deleted again.
    EXPECT_EQ(t.dm->CANCELADO->AsString(), u"1"_s);
    EXPECT_EQ(t.dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
}

TEST_F(FinanceiroServidor, SituacaoTipoEAtrasoDoLancamento)
{
    struct Caso
    {
        const char* tipo;
        bool fechada;
        int diasVencimento;  // due date relative to today
        int diasLiquidacao;  // settlement relative to the due date; INT_MIN: not settled
        QString situacao, textoFatura;
        int atraso;
    };
    // An open entry's delay is today minus the due date: 5 days past gives 5, and 3 days ahead
    // gives -3. Once settled, the settlement date counts instead: 4 days late gives 4, but 2 days
    // early gives 0 and not -2. Settlement also outranks the closed flag in the status, as the
    // third row shows.
    const Caso casos[] = {
        {"fatura_cliente", false, -5, INT_MIN, u"Aberta"_s, u"Fatura Cliente"_s, 5},
        {"fatura_cliente", true, 3, INT_MIN, u"Fechada"_s, u"Fatura Cliente"_s, -3},
        {"fatura_fornecedor", true, -10, 4, u"Liquidada"_s, u"Fatura Fornecedor"_s, 4},
        {"avulso_fornecedor", false, -10, -2, u"Avulsa - Liquidada"_s, u"Fatura Fornecedor"_s, 0},
        {"normal", false, 0, INT_MIN, u"Aberta"_s, QString(), 0},
    };
    for (const Caso& c : casos) {
        TFinanceiroTeste t;
        TDmFinanceiro& f = *t.dm;
        f.cdsFinanceiro->OpenEmpty();
        f.cdsFinanceiro->Append();
        f.TIPO->setAsString(QString::fromLatin1(c.tipo));
        f.FATURA_FECHADA->setAsBoolean(c.fechada);
        const QDate vencimento = QDate::currentDate().addDays(c.diasVencimento);
        // The issue date is set first and 30 days earlier, because a due date before it would move
        // it.
        f.EMISSAO->setAsDate(vencimento.addDays(-30));
        f.VENCIMENTO->setAsDate(vencimento);
        // INT_MIN marks an unsettled row, since zero and negative offsets are valid settlement
        // dates.
        if (c.diasLiquidacao != INT_MIN)
            f.LIQUIDACAO->setAsDate(vencimento.addDays(c.diasLiquidacao));
        EXPECT_EQ(f.SituacaoFatura(), c.situacao) << c.tipo;
        EXPECT_EQ(TFaturaUtils::ObterTextoTipoFatura(f), c.textoFatura) << c.tipo;
        EXPECT_EQ(f.DiasAtraso(), c.atraso) << c.tipo;
        EXPECT_EQ(f.Tipo(), FinanceiroConsts::TipoDeTexto(QString::fromLatin1(c.tipo)));
        f.cdsFinanceiro->Cancel();
    }
}

TEST_F(FinanceiroServidor, ConfirmacaoDeRecorrentes)
{
    // Stored with recurrence already set and with an account, so the edits below are compared with
    // saved values.
    const QString id = valorDemo(
        "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, "
        "tipo_recorrencia, conta_id) VALUES ('" + finSrvMatriz.toUtf8() + "', 'Recorrente', current_date, 0, 0, 'D', '" +
        pessoa.toUtf8() + "', 1, 'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01') RETURNING financeiro_id");
    struct Caso
    {
        const char* nome;
        std::function<void(TDmFinanceiro&)> alterar;
        bool pergunta;
    };
    // The question is whether an edit should also go to the other recurring entries. A new
    // description asks it; a settlement does not. A new account asks it too, unless the boleto
    // account changes with it, and an edit that changes nothing does not.
    const Caso casos[] = {
        {"descrição", [](TDmFinanceiro& f) { f.DESCRICAO->setAsString(u"Outra"_s); }, true},
        {"liquidação", [](TDmFinanceiro& f) { f.LIQUIDACAO->setAsDate(QDate::currentDate()); }, false},
        {"conta", [](TDmFinanceiro& f) { f.CONTA_ID->setAsString(u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02"_s); }, true},
        {"conta com a conta do boleto",
         [](TDmFinanceiro& f) {
             f.CONTA_ID->setAsString(u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02"_s);
             // The head office's registered wallet.
             f.CONTA_BOLETO_ID->setAsString(u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01"_s);
         },
         false},
        {"nada", [](TDmFinanceiro&) {}, false},
    };
    for (const Caso& c : casos) {
        TFinanceiroTeste t;
        t.dm->AbrirComCategoriasEMovimentacoes(id);
        EXPECT_TRUE(t.dm->IsRecorrente());
        EXPECT_FALSE(t.dm->ExibirRecorrencia());
        t.dm->cdsFinanceiro->Edit();
        c.alterar(*t.dm);
        EXPECT_EQ(t.dm->DeveSolicitarConfirmacaoRecorrentes(), c.pergunta) << c.nome;
    }
    // A new entry is not yet recurring.
    TFinanceiroTeste t;
    t.novo(pessoa, {});
    // The field says recurring, but the entry was never stored; both answers stay false, so the
    // field alone is not enough.
    t.dm->TIPO_RECORRENCIA->setAsInteger(1);
    EXPECT_FALSE(t.dm->IsRecorrente());
    EXPECT_FALSE(t.dm->DeveSolicitarConfirmacaoRecorrentes());
}

TEST_F(FinanceiroServidor, ContaPrevisaoPadraoDaEmpresa)
{
    TParamItem& conta = GetParamManager().ParamByName(u"ContaPrevisaoPadrao"_s);
    const QString bb = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01"_s;
    // The parameter has a value per company: the head office has an account and the branch has
    // none.
    conta.SetValueByCompany(finSrvMatriz, bb);
    conta.SetValueByCompany(finSrvFilial, QString());
    struct Caso
    {
        QString empresa, esperada;
    };
    for (const Caso& c : {Caso{finSrvMatriz, bb}, Caso{finSrvFilial, QString()}}) {
        TFinanceiroTeste t;
        // The only permitted company becomes the company of the new entry, and this decides whose
        // default account is filled in.
        t.dm->EmpresasComPermissao = [&](const QString&) { return QStringList{c.empresa}; };
        t.novo(pessoa, {});
        EXPECT_EQ(t.dm->CONTA_ID->AsString(), c.esperada) << c.empresa.toStdString();
        t.dm->cdsFinanceiro->Cancel();
    }
    // An account the new company may not use is dropped when the company changes.
    TFinanceiroTeste t;
    t.novo(pessoa, {});
    ASSERT_EQ(t.dm->CONTA_ID->AsString(), bb);
    // The account came from the head office's default. On moving to the branch it must be cleared
    // and not carried over, while the company name is looked up again.
    t.dm->EMPRESA_ID->setAsString(finSrvFilial);
    EXPECT_TRUE(t.dm->CONTA_ID->IsNull());
    EXPECT_EQ(t.dm->EMPRESA_NOME->AsString(), u"Filial Praia"_s);
    // The parameter manager is shared by the whole process, so the value is emptied again to keep
    // later cases from getting an account in their new entries.
    conta.SetValueByCompany(finSrvMatriz, QString());
}

TEST_F(FinanceiroServidor, DataSetsAdicionaisVaoNaMesmaGravacao)
{
    // Two separate modules, each with its own counting connection, so a write can be traced to the
    // module that sent it.
    TFinanceiroTeste t, extra;
    t.novo(pessoa, {{"R1", "30.00"}}, "Principal");
    t.dm->cdsFinanceiro->Post();
    extra.novo(pessoa, {{"R2", "12.00"}}, "Adicional");
    extra.dm->cdsFinanceiro->Post();
    // Only the second module's entry data set is handed over; its category lines must follow with
    // it, as the loop below checks.
    ASSERT_TRUE(t.dm->ApplyUpdates({extra.dm->cdsFinanceiro}));
    EXPECT_EQ(t.conexao.gravacoes, 1);
    EXPECT_FALSE(t.dm->AllowApplyUpdates());
    ASSERT_NE(t.dm->BufferFaturaCartao(), nullptr);
    // The buffer for card invoices exists after the save but stays empty, since neither entry
    // involves a card.
    EXPECT_TRUE(t.dm->BufferFaturaCartao()->cdsFinanceiro->IsEmpty());
    // Both modules must end without pending changes, although only the first one was asked to
    // save. The stored lines add up to 30.00 for one and 12.00 for the other.
    for (TFinanceiroTeste* m : {&t, &extra}) {
        EXPECT_EQ(m->dm->cdsFinanceiro->ChangeCount(), 0);
        EXPECT_EQ(m->cat().cds->ChangeCount(), 0);
        EXPECT_EQ(valorDemo("SELECT sum(valor) FROM financeiro_categoria WHERE financeiro_id = '" +
                            m->dm->FINANCEIRO_ID->AsString().toUtf8() + "'").toDouble(),
                  m->dm->VALOR->AsCurrency().toDouble());
    }
}

TEST_F(FinanceiroServidor, AjusteDeLinhaGeradaLidaDoServidorLembraOValor)
{
    // A receivable of 90 made of a generated revenue line of 100 and a manual expense of 10.
    const QString id = valorDemo(
        "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id) VALUES ('" +
        finSrvMatriz.toUtf8() + "', 'Da venda', current_date, 90, 90, 'C', '" + pessoa.toUtf8() + "') RETURNING financeiro_id");
    valorDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor, origem) VALUES ('" +
              id.toUtf8() + "', '" + finSrvCategoria("R1").toUtf8() + "', 'R', 100, 'venda'), ('" + id.toUtf8() + "', '" +
              finSrvCategoria("D1").toUtf8() + "', 'D', 10, 'manual') RETURNING 1");
    {
        TFinanceiroTeste t;
        t.dm->AbrirComCategoriasEMovimentacoes(id);
        t.dm->cdsFinanceiro->Edit();
        // The total has to fall from 90 to 81, and the generated line bears the whole difference
        // of 9: it becomes 91, since 91 - 10 = 81. Its former 100 is kept in the original value,
        // while the manual line stays untouched with an original of zero.
        t.cat().AjustarValor(finSrvValor("81.00"));
        // The final value is brought in line with the adjusted lines first, or Post would refuse
        // the entry.
        t.dm->VALOR_FINAL->setAsCurrency(t.cat().ValorTotalCategorias());
        t.dm->cdsFinanceiro->Post();
        ASSERT_TRUE(t.dm->ApplyUpdates());
    }
    EXPECT_EQ(linhasDemo("SELECT origem, valor::text, valor_original::text FROM financeiro_categoria WHERE financeiro_id = '" +
                         id.toUtf8() + "' ORDER BY ordem"),
              (QList<QStringList>{{u"venda"_s, u"91.0000"_s, u"100.0000"_s}, {u"manual"_s, u"10.0000"_s, u"0.0000"_s}}));
    // The settlement undone: the generated line gets its value back.
    TFinanceiroTeste t;
    // A new module is used, so the value to be restored has to come from the server and not from
    // memory of the adjustment.
    t.dm->AbrirComCategoriasEMovimentacoes(id);
    t.dm->cdsFinanceiro->Edit();
    t.cat().ReajustarParaValoresGerados(finSrvValor("90.00"));
    // Moves to the generated line before its fields are read, so the check does not depend on
    // where the readjustment left the cursor.
    t.cat().Localizar(finSrvCategoria("R1"));
    EXPECT_EQ(t.cat().VALOR->AsCurrency(), finSrvValor("100.00"));
    EXPECT_TRUE(t.cat().VALOR_ORIGINAL->AsCurrency().isZero());
    // The entry was stored with 81, and nothing here sets the final value, so the readjustment
    // itself has brought it back to 100 - 10 = 90.
    EXPECT_EQ(t.dm->VALOR_FINAL->AsCurrency(), finSrvValor("90.00"));
}

// The entry editor's Log tab reads what the server wrote: a changed field shows there by the
// caption the editor gives it, not by its column name.
TEST_F(FinanceiroServidor, LogDoLancamentoNomeiaOsCamposComoOEditor)
{
    // Loads the server's provider definitions, whose labels are compared with the captions of the
    // module's fields.
    TProviderCatalogue catalogo;
    catalogo.loadFolder(TServerSettings::defaultShareDir() + u"/providers"_s);
    const TProviderDef* provedor = catalogo.find(u"dspFinanceiro"_s);
    ASSERT_NE(provedor, nullptr);
    TFinanceiroTeste t;
    for (int i = 0; i < t.dm->cdsFinanceiro->FieldCount(); ++i) {
        TField* campo = t.dm->cdsFinanceiro->Fields(i);
        const TProviderField* pf = provedor->field(campo->FieldName());
        // Skips fields that the provider does not have, does not write or does not log, and those
        // without a caption of their own, whose label is just the field name.
        if (!pf || pf->readOnly || !pf->logged || campo->DisplayLabel() == campo->FieldName())
            continue;
        // When a caption changes in the module, the provider's label must change with it, or this
        // comparison fails for that field.
        EXPECT_EQ(pf->label.toStdString(), campo->DisplayLabel().toStdString()) << campo->FieldName().toStdString();
    }

    t.novo(pessoa, {{"R1", "80.00"}});
    t.dm->cdsFinanceiro->Post();
    ASSERT_TRUE(t.dm->ApplyUpdates());
    const QByteArray id = t.dm->FINANCEIRO_ID->AsString().toUtf8();
    t.dm->cdsFinanceiro->Edit();
    t.dm->OBSERVACOES->setAsString(u"Cliente pediu boleto."_s);
    t.dm->cdsFinanceiro->Post();
    ASSERT_TRUE(t.dm->ApplyUpdates());
    // Takes the newest edit record, so the one from the entry's creation is not read by mistake.
    // The notes were empty before, so the text begins with a change from "" to the new sentence.
    const QString linha = valorDemo("SELECT descricao FROM log WHERE log_id = '" + id +
                                    "' AND log_acao = 'Edição' ORDER BY data_hora DESC LIMIT 1");
    EXPECT_TRUE(linha.startsWith(u"Observações de \"\" para \"Cliente pediu boleto.\""_s)) << linha.toStdString();
}
