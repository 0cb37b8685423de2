/*
 * Shows the access dialog and returns the user name and password typed in it. Executar fills the
 * edits from the strings it receives, runs the dialog modally and replaces those strings only on
 * confirmation; checking them against a server is left to the caller. The constructor builds the
 * whole window, while the footer's texts are read from the parameters at the first show, just
 * before the window is sized to its content. Server and proxy settings open from the same two
 * actions, whether through the footer button or the context menu, and a double click on the logo
 * leads to the server settings too.
 */
#include "shell/ui/LoginForm.h"

#include "data/ParamManager.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/PrintControlWrapper.h"
#include "forms/ui/TratamentoExcecao.h"
#include "shell/VersaoUtils.h"
#include "shell/ui/ConfigItem.h"
#include "shell/ui/ConfigProxy.h"
#include "shell/ui/ConfigurarServidor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The window's own space around its layout at 96 dpi: 35 in height, 15 in width.
constexpr int EspacoAltura = 35;
constexpr int EspacoLargura = 15;

QString valorParametro(const QString& nome, const QString& padrao)
{
    return GetParamManager().ValorOuPadrao(nome, padrao).toString();
}

// The buddy lets the letter marked with & in the label move the focus to the edit, so the edit has
// to be created before its label.
QLabel* novoRotulo(const QString& texto, QWidget* buddy, QWidget* parent)
{
    auto* rotulo = new QLabel(texto, parent);
    rotulo->setBuddy(buddy);
    return rotulo;
}

} // namespace

QString TFormLogin::ParamTextoCopyright() { return u"TextoCopyright"_s; }
// The %1 is filled with the current year by TextoCopyright; a configured text may leave it out.
QString TFormLogin::TextoCopyrightPadrao() { return u"© %1 Zinvo Sistemas. Todos os direitos reservados."_s; }

void TFormLogin::RegistrarParametros(TParamManager& params)
{
    params.RegisterParam(ParamTextoCopyright(), TextoCopyrightPadrao(), TParamSystemScope::ssGlobal,
                         TParamPersistenceScope::psLocal);
}

// TFormBaseCore works on this same window, passed to it as a plain QWidget.
TFormLogin::TFormLogin(QWidget* parent) : QDialog(parent), TFormBaseCore(*static_cast<QWidget*>(this))
{
    setObjectName(u"FormLogin"_s);
    setWindowTitle(u"Controle de Acesso"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* geral = new QVBoxLayout(this);
    // Split so that the space around the content is exactly the window's own space.
    const int h = Escalar(EspacoLargura), v = Escalar(EspacoAltura);
    // Odd sizes give the extra pixel to the right and the bottom: unscaled, 15 splits into 7 and
    // 8, and 35 into 17 and 18. Halving both sides would lose a pixel against the size that
    // showEvent calculates.
    geral->setContentsMargins(h / 2, v / 2, h - h / 2, v - v / 2);
    FLayoutControl = new QWidget(this);
    FLayoutControl->setObjectName(u"dxLayoutControl"_s);
    geral->addWidget(FLayoutControl);

    auto* conteudo = new QVBoxLayout(FLayoutControl);
    conteudo->setContentsMargins(Escalar(12), Escalar(4), Escalar(12), 0);

    FLogo = new QLabel(u"Zinvo"_s, FLayoutControl);
    FLogo->setObjectName(u"ImageLogo"_s);
    FLogo->setAlignment(Qt::AlignCenter);
    QFont fonteLogo = FLogo->font();
    // Relative to the system font: a 10 point font gives a 26 point logo.
    fonteLogo.setPointSizeF(fonteLogo.pointSizeF() * 2.6);
    fonteLogo.setBold(true);
    FLogo->setFont(fonteLogo);
    FLogo->setForegroundRole(QPalette::Highlight);
    FLogo->setToolTip(u"Clique duas vezes para configurar o servidor"_s);
    // QLabel has no double-click signal, so the event is caught in eventFilter.
    FLogo->installEventFilter(this);
    conteudo->addWidget(FLogo);
    conteudo->addSpacing(Escalar(8));

    FEditUsuario = new QLineEdit(FLayoutControl);
    FEditUsuario->setObjectName(u"EditUsuario"_s);
    FEditUsuario->setMinimumWidth(Escalar(260));
    FEditSenha = new QLineEdit(FLayoutControl);
    FEditSenha->setObjectName(u"EditSenha"_s);
    FEditSenha->setEchoMode(QLineEdit::Password);
    conteudo->addWidget(novoRotulo(u"&Usuário"_s, FEditUsuario, FLayoutControl));
    conteudo->addWidget(FEditUsuario);
    conteudo->addSpacing(Escalar(4));
    conteudo->addWidget(novoRotulo(u"&Senha"_s, FEditSenha, FLayoutControl));
    conteudo->addWidget(FEditSenha);

    FCbLembrarSenha = new QCheckBox(u"&Não solicitar senha nos próximos acessos"_s, FLayoutControl);
    FCbLembrarSenha->setObjectName(u"cbLembrarSenha"_s);
    conteudo->addSpacing(Escalar(4));
    conteudo->addWidget(FCbLembrarSenha);

    auto* linhaEntrar = new QHBoxLayout;
    FLabelEsqueciSenha = new QLabel(u"Esqueceu sua senha?"_s, FLayoutControl);
    FLabelEsqueciSenha->setObjectName(u"LabelEsqueciSenha"_s);
    linhaEntrar->addWidget(FLabelEsqueciSenha);
    linhaEntrar->addStretch(1);
    FButtonEntrar = new QPushButton(u"&Entrar"_s, FLayoutControl);
    FButtonEntrar->setObjectName(u"ButtonEntrar"_s);
    // As the default button it also answers Enter typed in either edit.
    FButtonEntrar->setDefault(true);
    FButtonEntrar->setMinimumWidth(Escalar(96));
    // Goes straight to accept: empty fields are not refused here.
    connect(FButtonEntrar, &QPushButton::clicked, this, &QDialog::accept);
    linhaEntrar->addWidget(FButtonEntrar);
    conteudo->addSpacing(Escalar(8));
    conteudo->addLayout(linhaEntrar);

    auto* separador = new QFrame(FLayoutControl);
    separador->setFrameShape(QFrame::HLine);
    separador->setFrameShadow(QFrame::Sunken);
    conteudo->addSpacing(Escalar(10));
    conteudo->addWidget(separador);

    auto* rodape = new QHBoxLayout;
    FLabelCopyright = new QLabel(FLayoutControl);
    FLabelCopyright->setObjectName(u"LabelCopyright"_s);
    FLabelSite = new QLabel(FLayoutControl);
    FLabelSite->setObjectName(u"LabelSite"_s);
    for (QLabel* l : {FLabelCopyright, FLabelSite}) {
        QFont f = l->font();
        // The footer is a little smaller than the rest, 9 points for a 10 point font.
        f.setPointSizeF(f.pointSizeF() * 0.9);
        l->setFont(f);
    }
    FLabelCopyright->setForegroundRole(QPalette::PlaceholderText);

    // Each action belongs to the window and is shared by the popup menu and the context menu, so
    // its handler is connected only once.
    FActionConfigurarServidor = new QAction(u"Configurar &Servidor..."_s, this);
    FActionConfigurarServidor->setObjectName(u"ActionConfigurarServidor"_s);
    FActionConfigurarProxy = new QAction(u"Configurar &Proxy..."_s, this);
    FActionConfigurarProxy->setObjectName(u"ActionConfigurarProxy"_s);
    connect(FActionConfigurarServidor, &QAction::triggered, this, [this] { ActionConfigurarServidorExecute(); });
    connect(FActionConfigurarProxy, &QAction::triggered, this, [this] { ActionConfigurarProxyExecute(); });
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(u"PopupMenu"_s);
    FPopupMenu->addAction(FActionConfigurarServidor);
    FPopupMenu->addAction(FActionConfigurarProxy);
    // The same menu on a right click anywhere on the window.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // ActionsContextMenu lists the widget's own actions, so being in FPopupMenu is not enough for
    // them to appear on a right click.
    addAction(FActionConfigurarServidor);
    addAction(FActionConfigurarProxy);

    FButtonConfiguracoes = new QToolButton(FLayoutControl);
    FButtonConfiguracoes->setObjectName(u"ButtonConfiguracoes"_s);
    FButtonConfiguracoes->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    FButtonConfiguracoes->setToolTip(u"Configurações de conexão"_s);
    FButtonConfiguracoes->setAutoRaise(true);
    // The button has no action of its own; a click opens the menu at once.
    FButtonConfiguracoes->setPopupMode(QToolButton::InstantPopup);
    FButtonConfiguracoes->setMenu(FPopupMenu);

    rodape->addWidget(FLabelCopyright);
    rodape->addStretch(1);
    rodape->addWidget(FLabelSite);
    rodape->addWidget(FButtonConfiguracoes);
    conteudo->addLayout(rodape);

    // Keyboard order follows the screen: user, password, remember, enter, then the footer.
    setTabOrder(FEditUsuario, FEditSenha);
    setTabOrder(FEditSenha, FCbLembrarSenha);
    setTabOrder(FCbLembrarSenha, FButtonEntrar);
    setTabOrder(FButtonEntrar, FButtonConfiguracoes);
}

TFormLogin::~TFormLogin() = default;

QString TFormLogin::EnderecoSite() const
{
    // The address and its default belong to TPrintControlWrapper, so the login shows the same site
    // parameter.
    return valorParametro(TPrintControlWrapper::ParamEnderecoSite(), TPrintControlWrapper::EnderecoSitePadrao());
}

QString TFormLogin::TextoCopyright() const
{
    QString texto = valorParametro(ParamTextoCopyright(), TextoCopyrightPadrao());
    // arg is applied only where there is a place for the year; on a text without %1 Qt would print
    // a warning.
    if (texto.contains(u"%1"))
        texto = texto.arg(QDate::currentDate().year());
    return texto;
}

// Shortens an address for display: blanks around it go, then one leading scheme in upper or lower
// case, 8 characters for https and 7 for http. The link itself keeps the full address, since
// showEvent passes that one on.
QString TFormLogin::TextoSite(const QString& endereco)
{
    QString texto = endereco.trimmed();
    for (const QString& prefixo : {u"https://"_s, u"http://"_s})
        if (texto.startsWith(prefixo, Qt::CaseInsensitive))
            return texto.mid(prefixo.size());
    return texto;
}

QString TFormLogin::Titulo()
{
    QString aplicacao = QGuiApplication::applicationDisplayName();
    // Only a program without a display name gets the fixed one.
    if (aplicacao.isEmpty())
        aplicacao = u"Zinvo"_s;
    return aplicacao + u" - "_s + TVersaoUtils::VersaoAtual();
}

bool TFormLogin::GetLembrarSenha() const { return FCbLembrarSenha->isChecked(); }

void TFormLogin::SetLembrarSenha(bool lembrar) { FCbLembrarSenha->setChecked(lembrar); }

// Both pointers go in and out. A null one shows as an empty edit, and when the dialog is cancelled
// they are left exactly as they came.
bool TFormLogin::Executar(std::shared_ptr<ISecureString>& Usuario, std::shared_ptr<ISecureString>& Senha)
{
    setWindowTitle(Titulo());
    FEditUsuario->setText(Usuario ? Usuario->Data() : QString());
    FEditSenha->setText(Senha ? Senha->Data() : QString());
    // A remembered user name leaves only the password to type.
    if (!FEditUsuario->text().isEmpty() && FEditSenha->text().isEmpty())
        FEditSenha->setFocus();
    // Blocks until the dialog ends; showEvent runs inside this call and sets the size and the
    // final focus.
    const bool confirmado = exec() == QDialog::Accepted;
    if (confirmado) {
        // New objects are assigned instead of changing the old ones, so another holder of the
        // previous strings still sees the old values.
        Usuario = NewSecureString(FEditUsuario->text());
        Senha = NewSecureString(FEditSenha->text());
    }
    // The typed password stays in the edit no longer than needed.
    FEditSenha->clear();
    return confirmado;
}

void TFormLogin::ActionConfigurarServidorExecute()
{
    // An exception raised in the settings dialog is dealt with by the wrapper, with the login
    // window as its parent.
    ExecutarTratandoExcecao(this, [this] { TFormConfigurarServidor::Executar(this); });
}

void TFormLogin::ActionConfigurarProxyExecute()
{
    // The generic settings dialog receives the class of the frame to show, here the proxy's.
    ExecutarTratandoExcecao(this, [this] { TFormConfigItem::Executar(ConfigFrameClassOf<TFrameConfigProxy>(), this); });
}

bool TFormLogin::eventFilter(QObject* watched, QEvent* event)
{
    // Only the logo's double click is consumed; its other events continue to the base class.
    if (watched == FLogo && event->type() == QEvent::MouseButtonDblClick) {
        ActionConfigurarServidorExecute();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormLogin::showEvent(QShowEvent* event)
{
    // Showing the window again does not read the parameters or set up the link a second time.
    if (!FRodapePreenchido) {
        FRodapePreenchido = true;
        const QString site = EnderecoSite();
        FLabelSite->setText(TextoSite(site));
        // A blank address leaves the label as plain text without a link.
        if (!site.trimmed().isEmpty())
            TConfiguradorLabelLink::Configurar(FLabelSite, site);
        FLabelCopyright->setText(TextoCopyright());
    }
    QDialog::showEvent(event);
    // Measured only after the footer has its texts, since they can widen the content.
    const QSize ocupado = FLayoutControl->sizeHint();
    // Adds back the space that the constructor's margins take: unscaled, a content of 300 by 320
    // gives a window of 315 by 355.
    resize(ocupado.width() + Escalar(EspacoLargura), ocupado.height() + Escalar(EspacoAltura));
    // This settles the focus at each show: on the user name while it is empty, otherwise on the
    // password, even if that was filled in beforehand.
    if (FEditUsuario->text().isEmpty())
        FEditUsuario->setFocus(Qt::OtherFocusReason);
    else
        FEditSenha->setFocus(Qt::OtherFocusReason);
}
