// The help menu: F1 opens the article of the screen in front (not with Ctrl), the log is saved as
// ".sil", and crash reports name the company and say whether they went.
#include "LoggedInServerTest.h"
#include "ParametrosSMTPTeste.h"

#include "data/LogHandler.h"
#include "data/ParamManager.h"
#include "registers/ParametrosCadastro.h"
#include "registers/ui/AjudaModules.h"
#include "registers/ui/FormConfig.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ApresentadorExcecao.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Replaces the opening of an article with a recorder, so the tests compare the requested keys in
// abertos, in call order, and no browser is involved.
class AjudaMenu : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        TParametrosCadastro::RegistrarParametros(parametrosSMTP());
        // The hook is static but captures this fixture, so TearDown must clear it before the
        // object goes away.
        TAjudaModule::AbrirArtigo = [this](const QString& chave) { abertos << chave; };
    }
    void TearDown() override
    {
        TAjudaModule::AbrirArtigo = nullptr;
        // The crash report test installs a sender; resetting it here covers that test even when an
        // ASSERT ends it early.
        TApresentadorExcecao::SetEnvioRelatorio(nullptr);
    }
    QStringList abertos;
};

// Without Q_OBJECT the class has no meta-object of its own, so Qt reports its class name as
// "QDialog", the key expected when no document id is set.
class TDialogoDocumentado : public QDialog, public TFormBaseCore
{
public:
    // QDialog is the first base and is therefore already constructed when its widget is handed to
    // TFormBaseCore.
    TDialogoDocumentado() : TFormBaseCore(*static_cast<QWidget*>(this)) {}
};

} // namespace

TEST_F(AjudaMenu, F1OpensTheArticleOfTheScreenInFrontAndCtrlF1Nothing)
{
    TDialogoDocumentado lista;
    EXPECT_TRUE(TAjudaModule::TratarTecla(Qt::Key_F1, Qt::NoModifier, &lista));
    lista.SetDocumentID(u"cadastros-tarefas"_s);
    EXPECT_TRUE(TAjudaModule::TratarTecla(Qt::Key_F1, Qt::NoModifier, &lista));
    // Ctrl+F1 returns true like a handled key but records no article, whereas F2 returns false.
    EXPECT_TRUE(TAjudaModule::TratarTecla(Qt::Key_F1, Qt::ControlModifier, &lista));
    EXPECT_FALSE(TAjudaModule::TratarTecla(Qt::Key_F2, Qt::NoModifier, &lista));
    // A window without a form base opens the start page.
    QWidget solta;
    TAjudaModule::TratarTecla(Qt::Key_F1, Qt::NoModifier, &solta);
    // Five calls give three entries: F1 without an id, F1 with the id and F1 on the plain widget;
    // Ctrl+F1 and F2 add none.
    ASSERT_EQ(abertos.size(), 3) << abertos.join(u',').toStdString();
    // Without a document id, the class name.
    EXPECT_EQ(abertos[0], u"QDialog"_s);
    EXPECT_EQ(abertos[1], u"cadastros-tarefas"_s);
    EXPECT_EQ(abertos[2], QString());

    // The settings dialog: the visible page's id with "-config".
    ModuleManager().Clear();
    TConfigModule::Registrar();
    // The dialog takes its pages from the registered modules, so they are registered before it is
    // built.
    ModuleManager().RegisterModule(TModule::Criar<TConfigModuleZinvo>());
    {
        // The inner scope destroys the dialog before the modules are cleared.
        TFormConfigZinvo f;
        ASSERT_GT(f.PageControl()->count(), 0);
        TAjudaModule::TratarTecla(Qt::Key_F1, Qt::NoModifier, &f);
    }
    ModuleManager().Clear();
    // value(3) yields an empty string if nothing was opened, so the check fails cleanly where an
    // index would run out of range.
    EXPECT_EQ(abertos.value(3), u"35a554c4-9f82-455b-922d-8c058a0e2f14-config"_s);
}

TEST_F(AjudaMenu, TheLogIsSavedWithTheSilExtension)
{
    QTemporaryDir pasta;
    const QString pedido = pasta.filePath(u"erro do caixa.txt"_s);
    // The hook answers in place of the file dialog. The chosen name ends in ".txt" and the file
    // must appear as "erro do caixa.sil", so the extension is replaced and not appended.
    TLogSmartInspectModule::EscolherArquivo = [pedido] { return pedido; };
    std::unique_ptr<TLogSmartInspectModule> modulo = TModule::Criar<TLogSmartInspectModule>();
    EXPECT_EQ(modulo->MenuCaption(), u"Salvar &Log"_s);
    EXPECT_EQ(modulo->ImageIndex(), 22);
    modulo->Execute();
    EXPECT_TRUE(QFile::exists(pasta.filePath(u"erro do caixa.sil"_s)));
    EXPECT_FALSE(QFile::exists(pedido));
    // Cancelling saves nothing.
    TLogSmartInspectModule::EscolherArquivo = [] { return QString(); };
    modulo->Execute();
    // The count is still the one file of the first Execute, which shows that the empty name added
    // nothing.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1);
    TLogSmartInspectModule::EscolherArquivo = nullptr;
}

// Takes the report through three states: automatic sending off, on without a sender, and on with a
// sender that succeeds. The message follows Enviado, not the setting alone.
TEST_F(AjudaMenu, CrashReportsNameTheCompanyAndSayOnlyWhatReallyHappened)
{
    TApresentadorExcecao::SetGanchoRelatorio(&TAjudaModule::PrepararRelatorio);
    TParamManager& p = GetParamManager();
    const QString primeira = u"O aplicativo encontrou um problema. Lamentamos o inconveniente. "_s;
    const QString naoEnviado =
        primeira + u"\r\nSe desejar clique em enviar relatório para que possamos corrigir o problema o quanto antes."_s;

    p.SetParamValue(u"EnviarBugReportAutomaticamente"_s, false);
    TRelatorioErro r = TApresentadorExcecao::PrepararRelatorio(u"/tmp/x.sil"_s);
    // An ASSERT, since the next line indexes the header.
    ASSERT_EQ(r.Cabecalho.size(), 1);
    EXPECT_EQ(r.Cabecalho[0].first, u"Empresa"_s);
    EXPECT_EQ(r.Mensagem(), naoEnviado);
    EXPECT_TRUE(r.BotaoEnviar);
    EXPECT_TRUE(r.SalvarAutomatico);
    EXPECT_FALSE(r.EnvioAutomatico);

    // On, but nothing sends reports here: the report stays, and so does the second message.
    p.SetParamValue(u"EnviarBugReportAutomaticamente"_s, true);
    r = TApresentadorExcecao::PrepararRelatorio(u"/tmp/x.sil"_s);
    EXPECT_FALSE(r.Enviado);
    EXPECT_EQ(r.Mensagem(), naoEnviado);
    EXPECT_TRUE(r.BotaoEnviar);

    // Only a report that went says so.
    TApresentadorExcecao::SetEnvioRelatorio([](const TRelatorioErro&, const QString&) { return true; });
    r = TApresentadorExcecao::PrepararRelatorio(u"/tmp/x.sil"_s);
    EXPECT_TRUE(r.Enviado);
    EXPECT_EQ(r.Mensagem(), primeira + u"Um relatório foi enviado automaticamente para que possamos corrigir o "
                                       u"problema o quanto antes."_s);
    TApresentadorExcecao::SetGanchoRelatorio(nullptr);
}

TEST_F(AjudaMenu, TheModulesCarryTheirIdsCaptionsAndAddresses)
{
    struct Caso { std::unique_ptr<TModule> modulo; const char* caption; int imagem; };
    // The position matters: casos[2] is used below as the remote-assistance entry.
    Caso casos[] = {{TModule::Criar<TBoletoModule>(), "&Boletos Zinvo", 8},
                    {TModule::Criar<TSuporteModule>(), "&Obter Suporte", 10},
                    {TModule::Criar<TAcessoRemotoModule>(), "&Acesso Remoto", 6},
                    {TModule::Criar<TAjudaModule>(), "&Ajuda Online", 7},
                    {TModule::Criar<TCondicoesUsoModule>(), "&Termos e Condições de Uso", 17},
                    {TModule::Criar<TNovidadesModule>(), "&Novidades", 9}};
    for (const Caso& c : casos) {
        EXPECT_EQ(c.modulo->MenuCaption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.modulo->ImageIndex(), c.imagem);
        EXPECT_EQ(c.modulo->MenuCategory(), u"&Ajuda"_s);
        EXPECT_FALSE(c.modulo->RequirePermission());
    }
    // The remote-assistance command is a setting; while empty the entry is not in the menu.
    EXPECT_FALSE(casos[2].modulo->InMenu());
    // The site address ends in a slash and "suporte" is joined to it, giving a single slash in the
    // result.
    GetParamManager().SetParamValue(TParametrosCadastro::ParamEnderecoSite(), u"https://site.teste/"_s);
    EXPECT_EQ(TSuporteModule::Endereco(), u"https://site.teste/suporte"_s);
}
