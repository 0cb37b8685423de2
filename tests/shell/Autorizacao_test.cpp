/*
 * Exercises the rights module without a server: a fake connection serves the rows, a lambda
 * supplies the session and the fixture's own refresher plays the server's notices. The module
 * fetches when built and again on a notice about groups, members or rights, so the reload tests
 * edit the list, trigger a notice and check both the answer and the fetch count. Answers depend on
 * the user, the company, the rows and the session's full access. Company and user live in a global
 * manager, which the fixture restores.
 */
#include "data/ClientConnectionIntf.h"
#include "data/NotificationService.h"
#include "data/ParamManager.h"
#include "data/Refresher.h"
#include "data/ValidationError.h"
#include "platform/DataPacket.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModulePermission.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The member order follows the columns built in GetRecords. A null or empty empresa means every
// company, and a null direito with acessoTotal "1" means every right: {"c", null, "u1", "1"} gives
// u1 everything in company c.
struct TLinhaDireito
{
    QVariant empresa, direito, usuario, acessoTotal;
};

// Serves "dspDireitos" from a list the test may change between fetches.
class TConexaoDireitos : public IClientConnection
{
public:
    int ApplyCDS(const QList<IApplyDataSet*>&, int) override { return 0; }
    void GetRecords(const QString& ProviderName, int, int& RecordCount, int, const QString&, const QVariantList&,
                    const QString&, QByteArray& Data) override
    {
        EXPECT_EQ(ProviderName, u"dspDireitos"_s);
        ++fetches;
        TDataPacket p;
        // Rows are served whoever their user is, so picking the right ones is left to the module.
        // The size 36 fits an id without braces, and the full-access flag travels as one character
        // of text.
        for (const char* nome : {"EMPRESA_ID", "DIREITO_ID", "USUARIO_ID", "ACESSO_TOTAL"}) {
            TPacketField f;
            f.name = QLatin1String(nome);
            f.dataType = TFieldType::ftString;
            f.size = f.name == u"ACESSO_TOTAL"_s ? 1 : 36;
            p.fields.push_back(f);
        }
        // Values go in by position, so their order must match the field names above. The five rows
        // of SetUp give a RecordCount of 5.
        for (const TLinhaDireito& l : linhas)
            p.rows.push_back({l.empresa, l.direito, l.usuario, l.acessoTotal});
        RecordCount = int(p.rows.size());
        Data = encodeDataPacket(p);
    }
    void RowRequest(const QString&, const QByteArray&, int, const QString&, QByteArray&) override
    {
        ADD_FAILURE() << "no row request expected";
    }
    QString Schema() const override { return u"demo"_s; }

    std::vector<TLinhaDireito> linhas;
    int fetches = 0;
};

// P1 and P1Chaves are one id in two spellings, to show that braces and case do not matter. No row
// of SetUp names P3, so there it passes through full access alone.
const QString P1 = u"5626dbae-27c3-41c8-a56f-eacd48bd7671"_s;
const QString P1Chaves = u"{5626DBAE-27C3-41C8-A56F-EACD48BD7671}"_s;
const QString P2 = u"b1ea8da7-c65b-4552-ac43-19e7c54a48be"_s;
const QString P3 = u"cca86e68-98ec-4577-b4a1-622c0d22ed01"_s;
const QString NaoRequerida = u"{118573DF-B0F8-4D97-ACDD-0156FE707C5E}"_s;

class Autorizacao : public testing::Test
{
protected:
    void SetUp() override
    {
        const QVariant nulo;
        conexao->linhas = {
            {u"a"_s, P1, u"u1"_s, u"0"_s},     // P1 only in company a
            {nulo, P2, u"u1"_s, u"0"_s},       // P2 in every company
            {u"c"_s, nulo, u"u1"_s, u"1"_s},   // everything in company c
            {u"b"_s, P1, u"u2"_s, u"0"_s},
            {u""_s, nulo, u"u2"_s, u"1"_s},    // full access, company as empty text
        };
        // Building a module writes the session's user to the global manager, and tests change the
        // company there, so both are kept for TearDown.
        m_empresaAntes = GetParamManager().CompanyID();
        m_usuarioAntes = GetParamManager().UserID();
    }
    void TearDown() override
    {
        GetParamManager().SetCompanyID(m_empresaAntes);
        GetParamManager().SetUserID(m_usuarioAntes);
    }

    std::unique_ptr<TDmAutorizacao> criar(const QString& usuario, bool acessoTotal = false)
    {
        // The lambda captures by value because the module may call it after criar has returned and
        // its parameters are gone. The module gets a plain pointer to refresher, so it must be
        // destroyed before the fixture, as a local of the test body is.
        return std::make_unique<TDmAutorizacao>(nullptr, [=] { return TSessaoAutorizacao{usuario, acessoTotal}; },
                                                conexao, &refresher);
    }

    TRefresher refresher;

    std::shared_ptr<TConexaoDireitos> conexao = std::make_shared<TConexaoDireitos>();

private:
    QVariant m_empresaAntes, m_usuarioAntes;
};

TEST_F(Autorizacao, RegrasDeHasPermissionPorUsuarioEEmpresa)
{
    // Full access of the session covers its own user, u1, and no one else. With it on, P3 in b
    // passes for u1, P1 in a fails for u3, who has no rows, and P1 in b passes for u2 through the
    // row {b, P1, u2}.
    const struct
    {
        const char* caso;
        bool acessoTotalSessao;
        QString permissao, usuario, empresa;
        bool esperado;
    } casos[] = {
        {"direito de uma empresa vale nela", false, P1, u"u1"_s, u"a"_s, true},
        {"direito de uma empresa não vale em outra", false, P1, u"u1"_s, u"b"_s, false},
        {"id com chaves e maiúsculas é o mesmo", false, P1Chaves, u"u1"_s, u"a"_s, true},
        {"direito sem empresa vale em todas (a)", false, P2, u"u1"_s, u"a"_s, true},
        {"direito sem empresa vale em todas (z)", false, P2, u"u1"_s, u"z"_s, true},
        {"acesso total na empresa c", false, P3, u"u1"_s, u"c"_s, true},
        {"acesso total de c não vale em a", false, P3, u"u1"_s, u"a"_s, false},
        {"acesso total com empresa vazia vale em todas", false, P3, u"u2"_s, u"z"_s, true},
        {"usuário sem linhas", false, P1, u"u3"_s, u"a"_s, false},
        {"módulo sem permissão vale para todos", false, NaoRequerida, u"u3"_s, u"a"_s, true},
        {"acesso total da sessão vale para o próprio usuário", true, P3, u"u1"_s, u"b"_s, true},
        {"acesso total da sessão não vale para outro usuário", true, P1, u"u3"_s, u"a"_s, false},
        {"outro usuário segue as próprias linhas", true, P1, u"u2"_s, u"b"_s, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto dm = criar(u"u1"_s, c.acessoTotalSessao);
        dm->AdicionarPermissaoNaoRequerida(NaoRequerida);
        EXPECT_EQ(dm->HasPermission(c.permissao, c.usuario, c.empresa), c.esperado);
    }
}

TEST_F(Autorizacao, EmpresaVaziaEAEmpresaAtualEOUsuarioVemDaSessao)
{
    auto dm = criar(u"u1"_s);
    EXPECT_EQ(GetParamManager().UserID().toString(), u"u1"_s);
    // An empty company in the call means the current one, read at the time of the call: the same
    // question passes in a and fails in b without a reload.
    GetParamManager().SetCompanyID(u"a"_s);
    EXPECT_TRUE(dm->HasPermission(P1, QString()));
    GetParamManager().SetCompanyID(u"b"_s);
    EXPECT_FALSE(dm->HasPermission(P1, QString()));
    EXPECT_TRUE(dm->HasPermission(P1, u"a"_s));
}

TEST_F(Autorizacao, SemLinhasSoPassaOQueNaoRequerPermissao)
{
    conexao->linhas.clear();
    auto dm = criar(u"u1"_s);
    // Registered in lower case and asked for in upper case, so the match depends on both sides
    // being normalised.
    dm->AdicionarPermissaoNaoRequerida(NaoRequerida.toLower());
    EXPECT_TRUE(dm->HasPermission(NaoRequerida, u"u9"_s, u"a"_s));
    EXPECT_FALSE(dm->HasPermission(P1, u"u1"_s, u"a"_s));
    EXPECT_FALSE(dm->PermissaoEmQualquerEmpresa(P1));
    EXPECT_TRUE(dm->EmpresasDisponiveis(P1).isEmpty());
}

TEST_F(Autorizacao, CheckPermissionLevantaAMensagemRegistradaOuAPadrao)
{
    // u3 has no rows, so every check in the table below is refused and its message can be
    // compared.
    auto dm = criar(u"u3"_s);
    TModulePermissionManager manager;
    // The manager passes a set's messages on as lines of the form id=message while registering it,
    // so the receiver has to be in place first.
    manager.SetReceptorMensagens([&](const QString& linha) { dm->AddPermissionMessage(linha); });
    auto set = std::make_unique<TVisualModulePermission>();
    set->SetModuleID(u"{B906F734-15F2-4821-8BD9-C0DD9296729D}"_s);
    set->SetCaption(u"Transferência entre Contas"_s);
    // No message is given for this id. The set makes one from its caption in lower case, hence
    // "exportar dados transferência entre contas" in the table.
    set->SetExportarPermissionID(u"{78C11D56-DC63-4553-90FF-3918F3F481AE}"_s);
    set->AddPermission(P1Chaves, u"Fechar venda"_s, u"Você não tem permissão para fechar vendas."_s);
    manager.RegisterModulePermissions(std::move(set));
    // A later set's message for the same id does not replace the first one.
    dm->AddPermissionMessage(P1 + u"=Outra mensagem."_s);

    const struct
    {
        QString permissao, mensagem;
    } casos[] = {
        {P1Chaves, u"Você não tem permissão para fechar vendas."_s},
        {u"{78C11D56-DC63-4553-90FF-3918F3F481AE}"_s,
         u"Você não tem permissão para exportar dados transferência entre contas."_s},
        {P2, u"Você não tem permissão para executar esta tarefa."_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.permissao.toStdString());
        try {
            dm->CheckPermission(c.permissao, u"a"_s);
            // Reached when CheckPermission did not throw, which would otherwise go unnoticed.
            ADD_FAILURE() << "no refusal";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
    }
    auto u1 = criar(u"u1"_s);
    EXPECT_NO_THROW(u1->CheckPermission(P1, u"a"_s));
}

TEST_F(Autorizacao, EscoposDeAcessoTotal)
{
    auto dm = criar(u"u3"_s);
    ASSERT_FALSE(dm->HasPermission(P1, u"a"_s));
    // Filled in order: true in the outer scope, true in the inner one, true after the inner one
    // ends, false under the user's original rights, true once those are left. A plain flag cleared
    // at the end of a scope would give false in third place.
    QList<bool> visto;
    dm->ExecuteWithFullAccess([&] {
        visto << dm->HasPermission(P1, u"a"_s);
        dm->ExecuteWithFullAccess([&] { visto << dm->FullAccess(); });
        // The inner end does not end the outer scope.
        visto << dm->HasPermission(P1, u"a"_s);
        dm->ExecutarComPermissoesOriginais([&] { visto << dm->HasPermission(P1, u"a"_s); });
        visto << dm->FullAccess();
    });
    EXPECT_EQ(visto, (QList<bool>{true, true, true, false, true}));
    EXPECT_FALSE(dm->FullAccess());

    // An exception ends the scope all the same.
    EXPECT_THROW(dm->ExecuteWithFullAccess([] { throw EValidationError(u"falhou"_s); }), EValidationError);
    EXPECT_FALSE(dm->FullAccess());
    // The exception crosses both kinds of scope, and both have to restore their state on the way
    // out.
    EXPECT_THROW(dm->ExecuteWithFullAccess([&] {
        dm->ExecutarComPermissoesOriginais([] { throw EValidationError(u"falhou"_s); });
    }), EValidationError);
    EXPECT_FALSE(dm->FullAccess());

    // Outside a scope the user's own access is used as it is.
    bool dentro = true;
    // dentro starts as true, so the false below also proves that the callback ran.
    dm->ExecutarComPermissoesOriginais([&] { dentro = dm->HasPermission(P1, u"a"_s); });
    EXPECT_FALSE(dentro);

    // A user with full access keeps it after a scope.
    auto adm = criar(u"u1"_s, true);
    adm->ExecuteWithFullAccess([] {});
    EXPECT_TRUE(adm->FullAccess());
}

TEST_F(Autorizacao, EmQualquerEmTodasEEmpresasDisponiveis)
{
    auto dm = criar(u"u1"_s);
    dm->SetFonteEmpresas([] { return QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}; });
    EXPECT_TRUE(dm->PermissaoEmQualquerEmpresa(P1));
    // u1 has P1 in a and, through full access, in c, but not in b or d.
    EXPECT_FALSE(dm->PermissaoEmTodasEmpresas(P1));
    EXPECT_TRUE(dm->PermissaoEmTodasEmpresas(P2));
    // P1 in a, everything in c.
    EXPECT_EQ(dm->EmpresasDisponiveis(P1Chaves), (QStringList{u"a"_s, u"c"_s}));
    // A right valid everywhere brings every company, each once.
    EXPECT_EQ(dm->EmpresasDisponiveis(P2), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));

    // Full access without a company: everywhere, and the list has every company instead of failing.
    auto u2 = criar(u"u2"_s);
    EXPECT_TRUE(u2->PermissaoEmTodasEmpresas(P3));
    EXPECT_TRUE(u2->PermissaoEmQualquerEmpresa(P3));
    // Without a source of companies, those the rights rows name.
    EXPECT_EQ(u2->EmpresasDisponiveis(P3), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    // Without a source the list came in row order, a, c, b, drawn from other users' rows too and
    // without the null and empty companies. With this source, u2's own P1 row puts b first, full
    // access adds a, and b is not repeated.
    u2->SetFonteEmpresas([] { return QStringList{u"a"_s, u"b"_s}; });
    EXPECT_EQ(u2->EmpresasDisponiveis(P1), (QStringList{u"b"_s, u"a"_s}));

    auto adm = criar(u"u3"_s, true);
    EXPECT_TRUE(adm->PermissaoEmTodasEmpresas(P1));
    EXPECT_TRUE(adm->PermissaoEmQualquerEmpresa(P1));
}

TEST_F(Autorizacao, RecarregaQuandoOsGruposMudam)
{
    const int antes = TNotificationService::Instance().SubscriberCount(MsgGruposUsuarioAlterados);
    {
        auto dm = criar(u"u3"_s);
        EXPECT_EQ(conexao->fetches, 1);
        EXPECT_FALSE(dm->HasPermission(P1, u"a"_s));
        conexao->linhas.push_back({u"a"_s, P1, u"u3"_s, u"0"_s});
        TNotificationService::Instance().SendMessage(MsgGruposUsuarioAlterados);
        EXPECT_EQ(conexao->fetches, 2);
        EXPECT_TRUE(dm->HasPermission(P1, u"a"_s));
        EXPECT_EQ(dm->EmpresasDisponiveis(P1), QStringList{u"a"_s});
    }
    // The module has to drop its subscription when destroyed, or the next message would reach an
    // object that is gone.
    EXPECT_EQ(TNotificationService::Instance().SubscriberCount(MsgGruposUsuarioAlterados), antes);
}

TEST_F(Autorizacao, RecarregaComOsAvisosDoServidorSobreGruposMembrosEDireitos)
{
    {
        auto dm = criar(u"u3"_s);
        // Each round fetches twice, once with the added row and once without it, so the count goes
        // from 1 to 3 in the first round and ends at 9.
        int esperado = 1;
        for (const QString& aviso : {u"dspDireitos"_s, u"dspGrupoUsuario"_s, u"dspUsuarioPorGrupo"_s, u"dspDireito"_s}) {
            SCOPED_TRACE(aviso.toStdString());
            conexao->linhas.push_back({u"a"_s, P3, u"u3"_s, u"0"_s});
            refresher.Refresh(aviso);
            EXPECT_EQ(conexao->fetches, ++esperado);
            EXPECT_TRUE(dm->HasPermission(P3, u"a"_s));
            conexao->linhas.pop_back();
            // The upper-case name shows that provider names match regardless of case. This reload
            // also drops the row, so the next round starts from a refusal.
            refresher.Refresh(u"DSPDIREITOS"_s);
            EXPECT_EQ(conexao->fetches, ++esperado);
            EXPECT_FALSE(dm->HasPermission(P3, u"a"_s));
        }
        refresher.Refresh(u"dspVendas"_s);
        EXPECT_EQ(conexao->fetches, esperado);
    }
    // Gone from the refresher with the module.
    const int depois = conexao->fetches;
    refresher.Refresh(u"dspDireitos"_s);
    EXPECT_EQ(conexao->fetches, depois);
}

} // namespace
