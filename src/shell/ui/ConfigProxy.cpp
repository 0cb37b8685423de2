/*
 * Edits the proxy login as two stored settings. RegistrarParametros has to run before a frame
 * reads or writes them; after that the frame just copies text between its two line edits and the
 * parameter manager. It adds no check of its own, so empty fields can be confirmed.
 */
#include "shell/ui/ConfigProxy.h"

#include "data/ParamManager.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Registration, reading and writing share these keys; a changed name would no longer find the
// values already stored under the old one.
const QString ParamProxyUsuario = u"ProxyUsuario"_s;
const QString ParamProxySenha = u"ProxySenha"_s;

QLabel* novaExplicacao(const QString& texto, QWidget* parent)
{
    auto* label = new QLabel(texto, parent);
    label->setWordWrap(true);
    return label;
}
} // namespace

TFrameConfigProxy::TFrameConfigProxy(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigProxy"_s);
    dxLayoutControlGeral()->addWidget(novaExplicacao(
        u"Preencha estas informações apenas se sua conexão utiliza um servidor proxy que requer autenticação."_s, this));

    auto* campos = new QFormLayout;
    FEditProxyUsuario = new QLineEdit(this);
    FEditProxyUsuario->setObjectName(u"EditProxyUsuario"_s);
    FEditProxySenha = new QLineEdit(this);
    FEditProxySenha->setObjectName(u"EditProxySenha"_s);
    // Masks the display only: text() still returns what was typed, which GravarParametros relies
    // on.
    FEditProxySenha->setEchoMode(QLineEdit::Password);
    campos->addRow(u"Usuário:"_s, FEditProxyUsuario);
    campos->addRow(u"Senha:"_s, FEditProxySenha);
    dxLayoutControlGeral()->addLayout(campos);

    // This client reads the proxy from the system's settings (environment or desktop).
    dxLayoutControlGeral()->addWidget(novaExplicacao(
        u"O endereço e porta do servidor proxy serão importados automaticamente das configurações de proxy do sistema."_s,
        this));
    dxLayoutControlGeral()->addStretch(1);
    // An explicit size, which TFormConfigItem prefers to the layout's size hint when it sizes the
    // dialog.
    resize(400, 170);
}

void TFrameConfigProxy::RegistrarParametros(TParamManager& params)
{
    // Both settings default to an empty string. Encryption is chosen here alone, so the reading
    // and writing methods treat the password just like the user name.
    params.RegisterParam(ParamProxyUsuario, QString(), TParamSystemScope::ssUser, TParamPersistenceScope::psLocal);
    params.RegisterParam(ParamProxySenha, QString(), TParamSystemScope::ssUser, TParamPersistenceScope::psLocal,
                         TParamEncryption::peEncryptionOn);
}

void TFrameConfigProxy::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    TParamManager& params = GetParamManager();
    FEditProxyUsuario->setText(params.GetParamValue(ParamProxyUsuario).toString());
    FEditProxySenha->setText(params.GetParamValue(ParamProxySenha).toString());
}

void TFrameConfigProxy::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& params = GetParamManager();
    // Both values are written even when unchanged, and a cleared field stores an empty string over
    // the earlier value.
    params.SetParamValue(ParamProxyUsuario, FEditProxyUsuario->text());
    params.SetParamValue(ParamProxySenha, FEditProxySenha->text());
}
