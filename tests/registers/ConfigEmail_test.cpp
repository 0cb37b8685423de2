// The two SMTP settings pages over the server's settings store: what they read and write, the
// passwords stored enciphered (also one an older client stored in the clear), and the e-mail
// module that enters them.
#include "LoggedInServerTest.h"
#include "ParametrosSMTPTeste.h"
#include "RegistersServerTest.h"

#include "platform/ClienteSMTP.h"
#include "registers/ui/EnviarEmailModule.h"
#include "registers/ui/FrameConfigEmail.h"
#include "registers/ui/FrameConfigEmailUsuario.h"
#include "shell/ModulePermission.h"
#include "shell/ui/ConfigItem.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

// Each test opens a settings page inside TFormConfigItem as a logged-in user, edits it and accepts
// it. The outcome is then checked from two sides: through the parameter manager after a Refresh,
// and as raw rows of the param table, where a readable password would show. The store is shared
// between tests, so values that would change which server or sender another test gets are blanked
// by hand.
class ConfigEmail : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        // The base SetUp may skip the test, but a skip there only returns from that function.
        // IsSkipped() is therefore asked before the parameters are touched.
        TLoggedInServerTest::SetUp();
        if (!IsSkipped())
            parametrosSMTP();
    }
    static QByteArray empresa() { return GetParamManager().CompanyID().toString().toUtf8(); }
    // Every stored text of this run's company, names and values.
    static QString tudoDaEmpresa()
    {
        // Name and values are joined with a bar, so one search can tie a name to its value: a row
        // for SMTP_USUARIO holding agencia becomes "SMTP_USUARIO|agencia|". Nulls turn into empty
        // text, and convert_from needs dados to hold valid UTF-8.
        QStringList r;
        for (const QStringList& l :
             linhasDemo("SELECT nome, coalesce(valor, ''), coalesce(convert_from(dados, 'UTF8'), '') FROM param "
                        "WHERE empresa_id = '" + empresa() + "'"))
            r << l.join(u'|');
        return r.join(u'\n');
    }
};

} // namespace

TEST_F(ConfigEmail, TheCompanyPageReadsAndWritesItsSettingsWithThePasswordEnciphered)
{
    TParamManager& p = GetParamManager();
    // A personal sender name, left by another test of the run, would take the company's place.
    p.SetParamValue(TSMTPUtils::ParamRemetenteNomeUsuario, QString());
    // Host and port are stored before the frame is placed, so the page has values to read. The
    // other fields are typed in the dialog.
    p.SetParamValue(TSMTPUtils::ParamHost, u"smtp.agencia.com.br"_s);
    p.SetParamValue(TSMTPUtils::ParamPorta, 2525);
    TFormConfigItem dialogo;
    dialogo.ColocarFrame(ConfigFrameClassOf<TFrameConfigEmail>());
    // The unchecked cast holds only because this very class was placed one line above.
    auto* f = static_cast<TFrameConfigEmail*>(dialogo.Frame());
    dialogo.show();
    EXPECT_EQ(f->EditSMTP()->text(), u"smtp.agencia.com.br"_s);
    EXPECT_EQ(f->EditPorta()->value(), 2525);
    EXPECT_EQ(f->EditSenha()->echoMode(), QLineEdit::Password);
    f->cbAut()->setChecked(true);
    f->EditUsuario()->setText(u"agencia"_s);
    f->EditSenha()->setText(u"Empresa#Senha1"_s);
    f->EditRemetente()->setText(u"contato@agencia.com.br"_s);
    f->EditNomeEnvio()->setText(u"Agência Sol"_s);
    f->cbSSL()->setChecked(true);
    ASSERT_TRUE(dialogo.ActionOKExecute());

    // Reloads from the database, so the checks below see what was saved and not just what is in
    // memory.
    p.Refresh();
    EXPECT_TRUE(p.ParamByName(TSMTPUtils::ParamAut).AsBoolean());
    EXPECT_EQ(p.GetParamValue(TSMTPUtils::ParamSenha).toString(), u"Empresa#Senha1"_s);
    EXPECT_TRUE(p.ParamByName(TSMTPUtils::ParamSSL).AsBoolean());
    EXPECT_EQ(TSMTPUtils::ObterNomeRemetente(), u"Agência Sol"_s);
    const QString armazenado = tudoDaEmpresa();
    EXPECT_TRUE(armazenado.contains(u"SMTP_USUARIO|agencia"_s)) << armazenado.toStdString();
    EXPECT_FALSE(armazenado.contains(u"Empresa#Senha1"_s)) << "the password is stored in the clear";
    // The bar ends the name, so a row called SMTP_SENHA_USUARIO would not match here.
    EXPECT_FALSE(armazenado.contains(u"SMTP_SENHA|"_s)) << "under its plain name";
}

TEST_F(ConfigEmail, APasswordStoredInTheClearIsReadAndEncipheredAtTheNextSave)
{
    // Inserting by SQL goes round the parameter manager, which would encipher the value. The
    // search path makes param resolve in the demo schema, and the two ids tie the row to this
    // company and user. The manager sees the row only after Refresh.
    auto db = PgTestCluster::instance().connect();
    PgTestCluster::exec(db.get(), "SET search_path TO demo, public; INSERT INTO param (nome, empresa_id, usuario_id, valor) "
                                  "VALUES ('SMTP_SENHA_USUARIO', '" + empresa() + "', '" +
                                      conexaoDemo().UsuarioID().toUtf8() + "', 'Antiga#Senha1')");
    TParamManager& p = GetParamManager();
    p.Refresh();
    p.ParamByName(TSMTPUtils::ParamAssinaturaEmail).SetBlobAsString(u"Ana Freitas\r\nAgência Sol"_s);
    TFormConfigItem dialogo;
    dialogo.ColocarFrame(ConfigFrameClassOf<TFrameConfigEmailUsuario>());
    auto* f = static_cast<TFrameConfigEmailUsuario*>(dialogo.Frame());
    dialogo.show();
    EXPECT_EQ(f->EditSenha()->text(), u"Antiga#Senha1"_s);
    // The test stores no port for the user, so this is what the page shows without one.
    EXPECT_EQ(f->EditPorta()->value(), 587);
    EXPECT_EQ(f->MemoAssinatura()->toPlainText(), u"Ana Freitas\nAgência Sol"_s);
    f->EditServidorSMTP()->setText(u"smtp.ana.com"_s);
    f->CheckBoxAutenticacao()->setChecked(true);
    f->EditUsuario()->setText(u"ana"_s);
    // The memo separates lines with \n while the store keeps \r\n: "Ana\nVendas" is saved as
    // "Ana\r\nVendas", the reverse of what happened on reading.
    f->MemoAssinatura()->setPlainText(u"Ana\nVendas"_s);
    ASSERT_TRUE(dialogo.ActionOKExecute());

    p.Refresh();
    // The password was not retyped, yet saving the page rewrote it enciphered with the same
    // readable value.
    EXPECT_EQ(p.GetParamValue(TSMTPUtils::ParamSenhaUsuario).toString(), u"Antiga#Senha1"_s);
    EXPECT_EQ(p.ParamByName(TSMTPUtils::ParamAssinaturaEmail).BlobAsString(), u"Ana\r\nVendas"_s);
    const QString armazenado = tudoDaEmpresa();
    EXPECT_FALSE(armazenado.contains(u"Antiga#Senha1"_s)) << armazenado.toStdString();
    TClienteSMTP smtp;
    // With a personal host stored, the client gets the user's host, login and deciphered password.
    TSMTPUtils::Configurar(smtp);
    EXPECT_EQ(smtp.Host, u"smtp.ana.com"_s);
    EXPECT_EQ(smtp.Usuario, u"ana"_s);
    EXPECT_EQ(smtp.Senha, u"Antiga#Senha1"_s);
    // Back to the company's server for the other tests.
    p.SetParamValue(TSMTPUtils::ParamHostUsuario, QString());
    p.SetParamValue(TSMTPUtils::ParamUsuarioUsuario, QString());
    p.ParamByName(TSMTPUtils::ParamAssinaturaEmail).SetBlobAsString(QString());
}

TEST_F(ConfigEmail, TheEmailModuleEntersBothPagesAndTheCompanyPagesPermission)
{
    TEnviarEmailModule::RegistrarPermissao();
    const auto modulo = TModule::Criar<TEnviarEmailModule>();
    EXPECT_EQ(modulo->Category(), u"Ferramentas"_s);
    EXPECT_EQ(modulo->Caption(), u"Enviar e-mail"_s);
    EXPECT_EQ(modulo->ImageIndex(), 19);
    // The size is asserted first because the next lines index the list. The order counts too:
    // company page at 0, user page at 1.
    ASSERT_EQ(modulo->ConfigFrames().size(), 2u);
    const TConfigItem& geral = *modulo->ConfigFrames()[0];
    const TConfigItem& usuario = *modulo->ConfigFrames()[1];
    EXPECT_EQ(geral.TabCaption(), u"E-mail (Geral)"_s);
    EXPECT_EQ(geral.ID(), TEnviarEmailModule::ConfigEmailID);
    EXPECT_EQ(geral.PermissionKind(), TPermissionKind::pkRequirePermission);
    EXPECT_EQ(usuario.TabCaption(), u"E-mail"_s);
    EXPECT_EQ(usuario.PermissionKind(), TPermissionKind::pkDoesntRequirePermission);
    ASSERT_TRUE(modulo->ModulePermission());
    const QStringList linhas = static_cast<TModulePermission*>(modulo->ModulePermission())->Permissions();
    // The match starts at the equals sign, so whatever stands before it in the entry is left open.
    EXPECT_TRUE(linhas.join(u'\n').contains(u"=Configurações - E-mail (Geral)"_s)) << linhas.join(u'\n').toStdString();
}
