/*
 * Drives the password-change dialog against a local server, then checks its menu module and the
 * bcrypt helpers. The fixture creates a user, logs conn in as that user and plugs fakes into
 * process-wide hooks. The dialog reaches the user record and the password rule through those
 * hooks, and its refusals arrive at the screen exception handler, which files them in erros and
 * controles. The three plain tests at the end use neither the fixture nor the server.
 */
#ifdef ZINVO_HAS_LOCAL_SERVER

#include "ConexaoLocalTestSupport.h"
#include "LocalTestServer.h"
#include "LogCaptura.h"
#include "../forms/MemoryCredentialStore.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/CredentialUtils.h"
#include "forms/ui/TratamentoExcecao.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ModuleManager.h"
#include "platform/Bcrypt.h"
#include "shell/SenhaUtils.h"
#include "shell/ServicosCadastro.h"
#include "shell/ui/AlterarSenha.h"
#include "shell/ui/AlterarSenhaModule.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The system-user record of the registers, as the dialog uses it.
struct TUsuarioFalso : IUsuarioSenha
{
    // Kept apart from the fake because the factory gives each fake away in a unique_ptr; the
    // shared state outlives it, so a test can still read what was loaded.
    struct TEstado
    {
        QString carregado;
    };
    explicit TUsuarioFalso(std::shared_ptr<TEstado> e) : estado(std::move(e)) {}
    void Carregar(const QString& UsuarioID) override { estado->carregado = UsuarioID; }
    QString Login() const override { return u"troca-senha"_s; }
    std::shared_ptr<TEstado> estado;
};

// The registers' rule: at least 8 characters, not the login.
struct TValidadorFalso : IValidadorSenha
{
    explicit TValidadorFalso(QLineEdit* e) : edit(e) {}
    // Counts UTF-16 units: "curta" has 5 and is refused, "nova-senha-9" has 12 and passes. The
    // exception carries the edit, which is how a test learns which field was blamed.
    void ValidarSenha() override
    {
        if (edit->text().size() < 8)
            throw EValidationError(u"A senha deve ter no mínimo 8 caracteres."_s, edit);
    }
    void ValidarSenhaIgualUsuario(const QString& Login) override
    {
        // Case is ignored, so "Troca-Senha" clashes with "troca-senha"; its 11 characters satisfy
        // the length rule, which leaves this one to refuse it.
        if (edit->text().compare(Login, Qt::CaseInsensitive) == 0)
            throw EValidationError(u"A senha não pode ser igual ao usuário."_s, edit);
    }
    QLineEdit* edit;
};

class AlterarSenha : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip leaves SetUp early, yet GoogleTest still calls TearDown, so that method must cope
        // with hooks that were not set.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        LocalTestServer& server = LocalTestServer::instance();
        uid = server.server().createUser(u"troca-senha"_s, Atual, u"demo"_s, false);
        ConectarLocal(conn, u"troca-senha"_s, Atual);
        GetParamManager().SetUserID(uid);
        TServicosCadastro::SetCriarUsuarioSenha([this] { return std::make_unique<TUsuarioFalso>(estado); });
        TServicosCadastro::SetCriarValidadorSenha([](QLineEdit* e) { return std::make_unique<TValidadorFalso>(e); });
        // Rethrowing is the way to get at the type behind an exception_ptr. Just EValidation is
        // recorded; another type leaves the handler instead of passing for a refusal.
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const EValidation& v) {
                erros << v.message();
                controles << v.component();
            }
        });
        TCredentialUtils::SetStore(store);
        TCredentialUtils::SetTargetName(u"servidor-teste"_s);
    }
    // GoogleTest builds a new fixture object for each test, so a hook left in place would keep a
    // dangling this from the lambdas of SetUp.
    void TearDown() override
    {
        SetTratadorExcecaoTela({});
        TServicosCadastro::SetCriarUsuarioSenha({});
        TServicosCadastro::SetCriarValidadorSenha({});
        TCredentialUtils::SetStore(nullptr);
        TCredentialUtils::SetTargetName(QString());
        GetParamManager().SetUserID(QVariant());
    }

    static inline const QByteArray Atual = QByteArrayLiteral("senha-atual-1");
    QString uid;
    TClientConnectionRest conn;
    std::shared_ptr<TUsuarioFalso::TEstado> estado = std::make_shared<TUsuarioFalso::TEstado>();
    std::shared_ptr<TMemoryCredentialStore> store = std::make_shared<TMemoryCredentialStore>();
    QStringList erros;
    QList<QObject*> controles;
};

TEST_F(AlterarSenha, RefusalsNameTheirEditAndStoreNothing)
{
    // Each row breaks a single rule. The last field is 0 for EditSenha and 1 for EditNovaSenha; a
    // wrong confirmation is blamed on the new password's edit, not on the confirmation's.
    struct Caso { const char* nome; QString atual, nova, confirmacao, erro; int edit; } casos[] = {
        {"senha atual errada", u"outra-senha"_s, u"nova-senha-9"_s, u"nova-senha-9"_s, u"A senha atual está incorreta."_s, 0},
        {"regra da senha", QString::fromLatin1(Atual), u"curta"_s, u"curta"_s, u"A senha deve ter no mínimo 8 caracteres."_s, 1},
        {"igual ao usuário", QString::fromLatin1(Atual), u"Troca-Senha"_s, u"Troca-Senha"_s,
         u"A senha não pode ser igual ao usuário."_s, 1},
        {"confirmação diferente", QString::fromLatin1(Atual), u"nova-senha-9"_s, u"nova-senha-8"_s,
         u"A nova senha e a confirmação não são iguais."_s, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // All rows share one fixture, so without clearing, the second row would find two errors.
        erros.clear();
        controles.clear();
        TFormAlterarSenha dialogo(nullptr, &conn);
        dialogo.show();
        EXPECT_EQ(dialogo.focusWidget(), dialogo.EditSenha());
        dialogo.EditSenha()->setText(c.atual);
        dialogo.EditNovaSenha()->setText(c.nova);
        dialogo.EditConfirmacao()->setText(c.confirmacao);
        EXPECT_FALSE(dialogo.ActionOKExecute());
        EXPECT_TRUE(dialogo.isVisible());
        EXPECT_EQ(erros, QStringList{c.erro});
        QLineEdit* esperado = c.edit == 0 ? dialogo.EditSenha() : dialogo.EditNovaSenha();
        ASSERT_EQ(controles.size(), 1);
        EXPECT_EQ(controles[0], esperado);
        EXPECT_EQ(estado->carregado, uid);
    }
    // A non-empty login result means the password was accepted, so the old one must still work
    // after the four refusals.
    EXPECT_FALSE(LocalTestServer::instance().login(u"troca-senha"_s, Atual).isEmpty()) << "nothing changed";
}

TEST_F(AlterarSenha, ConfirmedStoresTheNewPasswordOnceAndTheSessionKeepsIt)
{
    // Seeds the saved login under the target name set in SetUp; the second half of the pair is the
    // password the dialog has to replace.
    store->entries.insert(u"servidor-teste"_s, {u"troca-senha"_s, QString::fromLatin1(Atual)});
    TFormAlterarSenha dialogo(nullptr, &conn);
    dialogo.show();
    dialogo.EditSenha()->setText(QString::fromLatin1(Atual));
    dialogo.EditNovaSenha()->setText(u"nova-senha-9"_s);
    dialogo.EditConfirmacao()->setText(u"nova-senha-9"_s);
    EXPECT_TRUE(dialogo.ActionOKExecute());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u"; "_s).toStdString();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    // Changed on the server: the new password logs in, the old one no more, and this session's
    // token goes on working without a new login.
    EXPECT_FALSE(LocalTestServer::instance().login(u"troca-senha"_s, "nova-senha-9").isEmpty());
    EXPECT_TRUE(LocalTestServer::instance().login(u"troca-senha"_s, Atual).isEmpty());
    EXPECT_TRUE(conn.VerificarSenha(u"nova-senha-9"_s));
    // A later login of this session (a 403, an invalidation) uses the new password; so does the
    // saved login.
    EXPECT_EQ(conn.Password()->Data(), u"nova-senha-9"_s);
    EXPECT_EQ(store->entries.value(u"servidor-teste"_s).second, u"nova-senha-9"_s);
}

TEST_F(AlterarSenha, RefusedByTheServerKeepsTheDialogOpen)
{
    // A password the client's rule lets through and the server refuses.
    const QString recusada = u"nova-senha"_s + QChar(0) + u"9"_s;
    // The text has 12 characters, 10 plus the null plus "9", so the 8-character rule passes it.
    TFormAlterarSenha dialogo(nullptr, &conn);
    dialogo.show();
    dialogo.EditSenha()->setText(QString::fromLatin1(Atual));
    dialogo.EditNovaSenha()->setText(recusada);
    dialogo.EditConfirmacao()->setText(recusada);
    EXPECT_FALSE(dialogo.ActionOKExecute());
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(erros, QStringList{u"A senha não pode conter o caractere nulo."_s});
    // The session may take the new password only once the server has accepted it; otherwise a
    // later login would send one the server does not know.
    EXPECT_EQ(conn.Password()->Data(), QString::fromLatin1(Atual));
    EXPECT_EQ(dialogo.EditNovaSenha()->text(), recusada);
    // Corrected: the same dialog goes through.
    erros.clear();
    // EditSenha is not filled again, so this second try also needs the dialog to have kept the
    // current password.
    dialogo.EditNovaSenha()->setText(u"nova-senha-9"_s);
    dialogo.EditConfirmacao()->setText(u"nova-senha-9"_s);
    EXPECT_TRUE(dialogo.ActionOKExecute());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u"; "_s).toStdString();
    EXPECT_FALSE(LocalTestServer::instance().login(u"troca-senha"_s, "nova-senha-9").isEmpty());
}

TEST(AlterarSenhaModule, ToolsMenuModalForEveryUser)
{
    auto m = TModule::Criar<TAlterarSenhaModule>();
    EXPECT_EQ(m->ID(), u"e6e55c92-2add-46b6-8338-1bd9a04ca973"_s);
    EXPECT_EQ(m->MenuCategory(), u"F&erramentas"_s);
    EXPECT_EQ(m->MenuCaption(), u"&Alterar Senha"_s);
    EXPECT_TRUE(m->Modal());
    EXPECT_FALSE(m->RequirePermission());
    EXPECT_TRUE(bool(m->FormClass()));
}

TEST(SenhaUtils, ChecksBcryptHashesOfCostTen)
{
    const QString hash = TSenhaUtils::GerarHash(u"Minha senha ç"_s);
    // In this prefix 2b is the bcrypt variant and 10 the cost, meaning 2^10 = 1024 rounds.
    EXPECT_TRUE(hash.startsWith(u"$2b$10$"_s)) << hash.toStdString();
    EXPECT_NE(TSenhaUtils::GerarHash(u"Minha senha ç"_s), hash) << "a new salt each time";
    EXPECT_TRUE(TSenhaUtils::Checar(u"Minha senha ç"_s, hash));
    // Differs by the cedilla alone, which would catch a conversion that drops accents before
    // hashing.
    EXPECT_FALSE(TSenhaUtils::Checar(u"Minha senha c"_s, hash));
    // A hash of the server's cost is checked the same way.
    EXPECT_TRUE(TSenhaUtils::Checar(u"x"_s, QString::fromLatin1(TBcrypt::Hash("x", 4))));
}

TEST(SenhaUtils, AHashThatIsNoneIsFalseWithOneLogLine)
{
    TLogCaptura& log = TLogCaptura::instance();
    // A null text, a right prefix cut short and arbitrary text: each must give false, not an
    // exception.
    for (const QString& hash : {QString(), u"$2b$10$curto"_s, u"texto-qualquer"_s}) {
        SCOPED_TRACE(hash.toStdString());
        // The capture is one shared instance; clearing it lets the comparison below prove exactly
        // one line for this input.
        log.limpar();
        EXPECT_FALSE(TSenhaUtils::Checar(u"senha"_s, hash));
        EXPECT_EQ(log.erros(), QStringList{u"Erro ao verificar senha"_s});
    }
}

} // namespace

#endif
