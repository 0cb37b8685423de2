/*
 * Builds one modal dialog from a TConteudoDialogo and turns the user's choice into a TModalResult.
 * The constructor creates the widgets, and each button or command link closes the dialog through
 * done() with the result it was given. Executar then either runs exec() or hands the finished
 * dialog to an automatic answer. That answer lives in a single slot shared by the whole process,
 * which TRespostaAutomaticaDialogo fills for a scope and then puts back.
 */
#include "forms/ui/DialogoMensagem.h"

#include "data/ShellUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The one slot for the automatic answer, made empty on first use. It is returned by reference so
// that the setter writes to the same object Executar reads.
TDialogoMensagem::TRespostaAutomatica& respostaAutomatica()
{
    static TDialogoMensagem::TRespostaAutomatica resposta;
    return resposta;
}

// A null icon comes back for tdiNone, and the constructor then leaves out the picture. The shield
// exists only in some styles, so the warning sign stands in where the style has none.
QIcon iconeDe(TDialogIcon icone, const QStyle* estilo)
{
    switch (icone) {
    case tdiWarning: return estilo->standardIcon(QStyle::SP_MessageBoxWarning);
    case tdiError: return estilo->standardIcon(QStyle::SP_MessageBoxCritical);
    case tdiInformation: return estilo->standardIcon(QStyle::SP_MessageBoxInformation);
    case tdiShield: {
        const QIcon escudo = estilo->standardIcon(QStyle::SP_VistaShield);
        return escudo.isNull() ? estilo->standardIcon(QStyle::SP_MessageBoxWarning) : escudo;
    }
    case tdiNone: break;
    }
    return {};
}

// Plain texts keep their line breaks ("\r\n" of the old messages included).
QString comoHtml(const QString& texto)
{
    // Escaping comes first: done after the replacements it would turn the inserted <br> tags into
    // visible text. "a<b\r\nc" becomes "a&lt;b<br>c".
    QString html = texto.toHtmlEscaped();
    // The pair goes before the single "\n", or each "\r" would stay behind in the text.
    html.replace(u"\r\n"_s, u"<br>"_s);
    html.replace(u'\n', u"<br>"_s);
    return html;
}

} // namespace

// Without a parent the dialog belongs to the active window. Everything is built here rather than
// on show, because an automatic answer inspects the widgets without the dialog ever being shown.
TDialogoMensagem::TDialogoMensagem(const TConteudoDialogo& conteudo, QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), m_icone(conteudo.Icone)
{
    setObjectName(u"DialogoMensagem"_s);
    setWindowTitle(conteudo.Legenda);
    setModal(true);

    auto* geral = new QVBoxLayout(this);
    auto* corpo = new QHBoxLayout;
    geral->addLayout(corpo);

    const QIcon icone = iconeDe(conteudo.Icone, style());
    if (!icone.isNull()) {
        auto* imagem = new QLabel(this);
        imagem->setObjectName(u"LabelIcone"_s);
        imagem->setPixmap(icone.pixmap(32, 32));
        imagem->setAlignment(Qt::AlignTop);
        corpo->addWidget(imagem, 0, Qt::AlignTop);
    }

    auto* textos = new QVBoxLayout;
    corpo->addLayout(textos, 1);

    m_titulo = novoTexto(conteudo.Titulo, false);
    m_titulo->setObjectName(u"LabelTitulo"_s);
    QFont fonteTitulo = m_titulo->font();
    fonteTitulo.setBold(true);
    fonteTitulo.setPointSizeF(fonteTitulo.pointSizeF() * 1.25);
    m_titulo->setFont(fonteTitulo);
    // An empty title only hides its label, as an empty message does below, so LabelTitulo and
    // LabelMensagem are not null. The footer, check box and details are created only when they
    // have text, and their getters may return null.
    m_titulo->setVisible(!conteudo.Titulo.isEmpty());
    textos->addWidget(m_titulo);

    m_mensagem = novoTexto(conteudo.Mensagem, conteudo.MensagemComLinks);
    m_mensagem->setObjectName(u"LabelMensagem"_s);
    m_mensagem->setVisible(!conteudo.Mensagem.isEmpty());
    textos->addWidget(m_mensagem);

    for (const TConteudoDialogo::Comando& comando : conteudo.Comandos) {
        auto* link = new QCommandLinkButton(comando.Nome, comando.Nota, this);
        // Copied for the lambda: the click comes later, and comando is only a reference into the
        // caller's content.
        const TModalResult resultado = comando.ModalResult;
        connect(link, &QCommandLinkButton::clicked, this, [this, resultado] { done(resultado); });
        textos->addWidget(link);
        m_comandos.append(link);
    }

    textos->addStretch(1);

    if (!conteudo.TextoVerificacao.isEmpty()) {
        m_verificacao = new QCheckBox(conteudo.TextoVerificacao, this);
        m_verificacao->setObjectName(u"CheckVerificacao"_s);
        // An empty function must not be connected, as calling it would throw. The signal is
        // clicked, so a setChecked() from code does not call AoVerificar.
        if (conteudo.AoVerificar)
            connect(m_verificacao, &QCheckBox::clicked, this, conteudo.AoVerificar);
    }

    if (!conteudo.Detalhes.isEmpty()) {
        m_botaoDetalhes = new QPushButton(u"Mostrar detalhes"_s, this);
        m_botaoDetalhes->setObjectName(u"BotaoDetalhes"_s);
        m_botaoDetalhes->setCheckable(true);
        // Push buttons in a dialog are auto-default otherwise, and this one could take Enter from
        // the button marked Default.
        m_botaoDetalhes->setAutoDefault(false);
        // A button like the dialog's others, with an arrow saying where the details open.
        m_botaoDetalhes->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
        m_detalhes = new QPlainTextEdit(conteudo.Detalhes, this);
        m_detalhes->setObjectName(u"TextoDetalhes"_s);
        m_detalhes->setReadOnly(true);
        m_detalhes->setVisible(false);
        m_detalhes->setMinimumHeight(90);
        connect(m_botaoDetalhes, &QPushButton::toggled, this, [this](bool aberto) {
            m_detalhes->setVisible(aberto);
            m_botaoDetalhes->setText(aberto ? u"Ocultar detalhes"_s : u"Mostrar detalhes"_s);
            m_botaoDetalhes->setIcon(style()->standardIcon(aberto ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
            // Lets the window grow when the details open and shrink again when they close.
            adjustSize();
        });
    }

    auto* botoes = new QHBoxLayout;
    if (m_botaoDetalhes)
        botoes->addWidget(m_botaoDetalhes);
    if (m_verificacao)
        botoes->addWidget(m_verificacao);
    botoes->addStretch(1);
    for (const TConteudoDialogo::Botao& definicao : conteudo.Botoes) {
        auto* botao = new QPushButton(definicao.Nome, this);
        const TModalResult resultado = definicao.ModalResult;
        botao->setAutoDefault(false);
        botao->setDefault(definicao.Default);
        connect(botao, &QPushButton::clicked, this, [this, resultado] { done(resultado); });
        botoes->addWidget(botao);
        m_botoes.append(botao);
    }
    geral->addLayout(botoes);
    // The details go below the row of buttons, so opening them does not move the buttons within
    // the layout.
    if (m_detalhes)
        geral->addWidget(m_detalhes, 1);

    if (!conteudo.RodapeHtml.isEmpty()) {
        m_rodape = novoTexto(conteudo.RodapeHtml, true);
        m_rodape->setObjectName(u"LabelRodape"_s);
        geral->addWidget(m_rodape);
    }

    setMinimumWidth(380);
    setMaximumWidth(640);
    adjustSize();
}

// Makes a wrapped label owned by the dialog. The format is always rich text, so plain text has to
// pass through comoHtml, while text given with html set is used as it is and must already be
// escaped by the caller.
QLabel* TDialogoMensagem::novoTexto(const QString& texto, bool html)
{
    auto* label = new QLabel(this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setText(html ? texto : comoHtml(texto));
    label->setTextInteractionFlags(html ? Qt::TextBrowserInteraction : Qt::TextSelectableByMouse);
    // With external links on, QLabel would open them itself and not emit linkActivated, and
    // abrirLink would not run.
    label->setOpenExternalLinks(false);
    connect(label, &QLabel::linkActivated, this, &TDialogoMensagem::abrirLink);
    return label;
}

void TDialogoMensagem::abrirLink(const QString& url)
{
    TShellUtils::TryOpenInBrowser(url);
}

// Compares the whole button text, including any "&" of a shortcut, and the first match wins.
// Command links and the details button are not searched.
QPushButton* TDialogoMensagem::Botao(const QString& nome) const
{
    for (QPushButton* botao : m_botoes)
        if (botao->text() == nome)
            return botao;
    return nullptr;
}

QPushButton* TDialogoMensagem::BotaoPadrao() const
{
    for (QPushButton* botao : m_botoes)
        if (botao->isDefault())
            return botao;
    return nullptr;
}

// The focus is set after the base class has handled the event. A default button comes before the
// first command link; with neither, the focus stays where Qt put it.
void TDialogoMensagem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Enter answers the default button, as the focused one.
    if (QPushButton* padrao = BotaoPadrao())
        padrao->setFocus(Qt::OtherFocusReason);
    else if (!m_comandos.isEmpty())
        m_comandos.first()->setFocus(Qt::OtherFocusReason);
}

TModalResult TDialogoMensagem::Executar()
{
    // An empty slot tests as false and the dialog runs normally. An installed answer's result is
    // returned unchanged, without the translation below.
    if (const TRespostaAutomatica& resposta = respostaAutomatica())
        return resposta(*this);
    const int resultado = exec();
    // Esc and the close button end exec() with Rejected, which is 0. A button whose ModalResult is
    // 0 would therefore also be reported as mrCancel.
    return resultado == QDialog::Rejected ? mrCancel : resultado;
}

// Replaces the current answer without keeping it; an empty function brings the shown dialog back.
void TDialogoMensagem::SetRespostaAutomatica(TRespostaAutomatica resposta)
{
    respostaAutomatica() = std::move(resposta);
}

TDialogoMensagem::TRespostaAutomatica TDialogoMensagem::RespostaAutomatica()
{
    return respostaAutomatica();
}

// The previous answer is saved in the initializer list, before the body overwrites the slot.
TRespostaAutomaticaDialogo::TRespostaAutomaticaDialogo(TDialogoMensagem::TRespostaAutomatica resposta)
    : m_anterior(TDialogoMensagem::RespostaAutomatica())
{
    TDialogoMensagem::SetRespostaAutomatica(std::move(resposta));
}

// Nested objects must end in the reverse order of their creation, as local variables do, or an
// older answer would be put back over a newer one.
TRespostaAutomaticaDialogo::~TRespostaAutomaticaDialogo()
{
    TDialogoMensagem::SetRespostaAutomatica(std::move(m_anterior));
}
