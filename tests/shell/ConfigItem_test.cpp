#include "ModuleTestSupport.h"

#include "../data/ParamTestEnvironment.h"
#include "data/ParamManager.h"
#include "data/ParamManagerCipher.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/IniFile.h"
#include "shell/ConexaoConfig.h"
#include "shell/ui/BaseConfigFrame.h"
#include "shell/ui/ConfigItem.h"
#include "shell/ui/ConfigProxy.h"
#include "shell/ui/ConfigurarServidor.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The messages that screens would show, collected instead, while it lives.
class TErrosDeTela : public QStringList
{
public:
    TErrosDeTela()
    {
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& x) {
                append(x.message());
            }
        });
    }
    ~TErrosDeTela() { SetTratadorExcecaoTela({}); }
};

const QString PaginaID = u"{A9AE9E89-620B-49CE-B827-8F77F941C0E4}"_s;

// A settings frame that records what its host asked of it.
class TFrameRegistro : public TFrameBaseConfig
{
public:
    explicit TFrameRegistro(QWidget* owner) : TFrameBaseConfig(owner) { resize(700, 500); }
    void LerParametros() override { Log.append(u"ler"_s); }
    void Validar() override
    {
        Log.append(u"validar"_s);
        if (Recusar)
            throw EValidationError(u"Informe o valor."_s, this);
    }
    void GravarParametros() override { Log.append(u"gravar"_s); }

    static inline QStringList Log;
    static inline bool Recusar = false;
};

class TModuloConfig : public TModuloTeste
{
public:
    TModuloConfig() : TModuloTeste(u"mod"_s, u"&Financeiro"_s, u"Boletos"_s) {}

protected:
    void AfterConstruction() override
    {
        TModuloTeste::AfterConstruction();
        RegisterConfigFrameClass(ConfigFrameClassOf<TFrameRegistro>(), u"Boletos"_s, PaginaID,
                                 TPermissionKind::pkRequirePermission);
    }
};

// Closes the next modal dialog from inside its event loop.
void fecharModal(bool ok)
{
    QTimer::singleShot(0, [ok] {
        auto* dialogo = qobject_cast<TFormBaseDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        if (ok)
            dialogo->ActionOKExecute();
        else
            dialogo->ActionCancelarExecute();
    });
}

class ConfigItemTest : public ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        sets->Registrar(u"mod"_s);
        ModuleManager().RegisterModule(TModule::Criar<TModuloConfig>());
        TFrameRegistro::Log.clear();
        TFrameRegistro::Recusar = false;
    }
    TErrosDeTela erros;
};

} // namespace

TEST_F(ConfigItemTest, APageOpensOnlyForAUserWithItsPermission)
{
    try {
        TFormConfigItem::Executar(PaginaID);
        ADD_FAILURE() << "shown without the permission";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Você não tem permissão para executar esta tarefa."_s);
    }
    EXPECT_TRUE(TFrameRegistro::Log.isEmpty());

    autorizacao->Conceder(PaginaID);
    fecharModal(true);
    EXPECT_TRUE(TFormConfigItem::Executar(PaginaID));
    EXPECT_EQ(TFrameRegistro::Log, (QStringList{u"ler"_s, u"validar"_s, u"gravar"_s}));
}

TEST_F(ConfigItemTest, PagesAreFoundByTheirIdInAnyFormAndUnknownOnesRefused)
{
    for (const QString& id : {PaginaID, NormalizarGUID(PaginaID), NormalizarGUID(PaginaID).toUpper()}) {
        SCOPED_TRACE(id.toStdString());
        TFormConfigItem dialogo;
        dialogo.SetID(id);
        EXPECT_EQ(dialogo.windowTitle(), u"Configurações - Boletos"_s);
        EXPECT_NE(dialogo.Frame(), nullptr);
    }
    TFormConfigItem dialogo;
    try {
        dialogo.SetID(u"{00000000-0000-0000-0000-000000000000}"_s);
        ADD_FAILURE() << "unknown page accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Frame de configuração: {00000000-0000-0000-0000-000000000000} não encontrado."_s);
    }
}

TEST_F(ConfigItemTest, CancelAndRefusedInputWriteNothing)
{
    fecharModal(false);
    EXPECT_FALSE(TFormConfigItem::Executar(ConfigFrameClassOf<TFrameRegistro>()));
    EXPECT_EQ(TFrameRegistro::Log, QStringList{u"ler"_s});

    TFrameRegistro::Log.clear();
    TFrameRegistro::Recusar = true;
    TFormConfigItem dialogo;
    dialogo.ColocarFrame(ConfigFrameClassOf<TFrameRegistro>());
    EXPECT_EQ(dialogo.windowTitle(), u"Configuração"_s);
    dialogo.show();
    EXPECT_FALSE(dialogo.ActionOKExecute());
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(TFrameRegistro::Log, (QStringList{u"ler"_s, u"validar"_s}));
    EXPECT_EQ(erros, QStringList{u"Informe o valor."_s});
}

TEST_F(ConfigItemTest, TheDialogGrowsToALargeFrame)
{
    TFormConfigItem dialogo;
    dialogo.ColocarFrame(ConfigFrameClassOf<TFrameRegistro>());
    EXPECT_EQ(dialogo.size(), QSize(720, 580));
}

TEST(ConfigProxy, ShowsAndStoresTheProxyLoginWithThePasswordEnciphered)
{
    const TParamTestEnvironment ambiente;
    SetParamCipherKey(u"{6D1F0A3E-5B2C-4E8F-9A7D-1C3B5E7F9A2B}"_s);
    TParamManager& params = GetParamManager();
    if (!params.HasParam(u"ProxyUsuario"_s))
        TFrameConfigProxy::RegistrarParametros(params);
    params.SetParamValue(u"ProxyUsuario"_s, u"ana"_s);
    params.SetParamValue(u"ProxySenha"_s, u"antiga"_s);

    TFormConfigItem dialogo;
    dialogo.ColocarFrame(ConfigFrameClassOf<TFrameConfigProxy>());
    auto* frame = static_cast<TFrameConfigProxy*>(dialogo.Frame());
    dialogo.show();
    EXPECT_EQ(frame->EditProxyUsuario()->text(), u"ana"_s);
    EXPECT_EQ(frame->EditProxySenha()->text(), u"antiga"_s);
    EXPECT_EQ(frame->EditProxySenha()->echoMode(), QLineEdit::Password);

    frame->EditProxyUsuario()->setText(u"bruno"_s);
    frame->EditProxySenha()->setText(u"Nova#Senha1"_s);
    ASSERT_TRUE(dialogo.ActionOKExecute());
    EXPECT_EQ(params.GetParamValue(u"ProxyUsuario"_s).toString(), u"bruno"_s);
    EXPECT_EQ(params.GetParamValue(u"ProxySenha"_s).toString(), u"Nova#Senha1"_s);

    QFile ini(params.AppDataFolder() + u"Params.ini"_s);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray texto = ini.readAll();
    EXPECT_TRUE(texto.contains("bruno"));
    EXPECT_FALSE(texto.contains("Nova#Senha1"));
    SetParamCipherKey(QString());
}

namespace {
class ConfigurarServidorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        arquivo = dir.filePath(u"ClientConnection.ini"_s);
    }
    QString gravado() const { return TIniFile(arquivo).ReadString(u"Config"_s, u"URL"_s, QString()); }

    QTemporaryDir dir;
    QString arquivo;
    TErrosDeTela erros;
};
} // namespace

TEST_F(ConfigurarServidorTest, APastedAddressIsStoredAsTheBareHost)
{
    struct Case
    {
        QString digitado;
        QString gravado;
    };
    const Case cases[] = {
        {u"https://www.agencia.exemplo.com.br/"_s, u"agencia.exemplo.com.br"_s},
        {u"http://servidor:8443/"_s, u"servidor:8443"_s},
        {u"  servidor.local  "_s, u"servidor.local"_s},
        {u"\\\\servidor\\"_s, u"servidor"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digitado.toStdString());
        TConexaoConfig config(arquivo);
        TFormConfigurarServidor dialogo(nullptr, &config);
        dialogo.EditEndereco()->setText(c.digitado);
        ASSERT_TRUE(dialogo.ActionOKExecute());
        EXPECT_EQ(gravado(), c.gravado);
    }
}

TEST_F(ConfigurarServidorTest, ShowsTheCurrentAddressAndRefusesABlankOne)
{
    {
        TConexaoConfig config(arquivo);
        config.SetEndereco(u"atual.exemplo"_s);
    }
    TConexaoConfig config(arquivo);
    TFormConfigurarServidor dialogo(nullptr, &config);
    EXPECT_EQ(dialogo.windowTitle(), u"Configurar Servidor"_s);
    EXPECT_EQ(dialogo.EditEndereco()->text(), u"atual.exemplo"_s);

    dialogo.EditEndereco()->setText(u"   "_s);
    EXPECT_FALSE(dialogo.ActionOKExecute());
    EXPECT_EQ(erros, QStringList{u"Informe o endereço do servidor."_s});
    EXPECT_EQ(gravado(), u"atual.exemplo"_s);
}
