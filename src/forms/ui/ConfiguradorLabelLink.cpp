/*
 * Makes a label clickable by attaching a child object that keeps the kind of link and its target.
 * Styled labels are watched through an event filter, while a rich-text label reports the click by
 * linkActivated; both paths end in clicarComAviso, which runs Clicar and shows its exceptions to
 * the user. Clicar works out the address for the kind of link and abrir opens it, with OnValidate
 * before and OnAfterClick after. A Handler link runs just its callback, without those two hooks.
 * The magic-link generator is shared by the whole program and must be installed before such a link
 * is clicked.
 */
#include "forms/ui/ConfiguradorLabelLink.h"

#include "data/Ajuda.h"
#include "data/ShellUtils.h"
#include "data/ValidationError.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/SiFormat.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A static inside a function is built on first use, so it does not depend on the order in which
// global objects start. It begins empty, which is what Clicar tests for.
TConfiguradorLabelLink::TGeradorMagicLink& geradorMagicLink()
{
    static TConfiguradorLabelLink::TGeradorMagicLink gerador;
    return gerador;
}

} // namespace

// Takes effect for links that already exist too, since Clicar looks the generator up at each
// click.
void TConfiguradorLabelLink::SetGeradorMagicLink(TGeradorMagicLink gerador)
{
    geradorMagicLink() = std::move(gerador);
}

TConfiguradorLabelLink::TConfiguradorLabelLink(QLabel* label, TTipo tipo, bool estilizar)
    : QObject(label), m_label(label), m_tipo(tipo)
{
    Q_ASSERT(label);
    // Without styling there is no event filter either. CriarLink needs this: the filter would
    // swallow the mouse release, and the label would not emit linkActivated.
    if (!estilizar)
        return;
    label->setCursor(Qt::PointingHandCursor);
    QFont fonte = label->font();
    fonte.setUnderline(true);
    label->setFont(fonte);
    QPalette paleta = label->palette();
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::Link));
    label->setPalette(paleta);
    label->installEventFilter(this);
}

TConfiguradorLabelLink* TConfiguradorLabelLink::Configurar(QLabel* label, const QString& url)
{
    auto* c = new TConfiguradorLabelLink(label, TTipo::Url, true);
    c->m_url = url;
    return c;
}

TConfiguradorLabelLink* TConfiguradorLabelLink::Configurar(QLabel* label, std::function<void()> onClick)
{
    Q_ASSERT(onClick);
    auto* c = new TConfiguradorLabelLink(label, TTipo::Handler, true);
    c->m_onClick = std::move(onClick);
    return c;
}

TConfiguradorLabelLink* TConfiguradorLabelLink::ConfigurarAjuda(QLabel* label, const QString& url)
{
    auto* c = new TConfiguradorLabelLink(label, TTipo::Ajuda, true);
    c->m_url = url;
    return c;
}

TConfiguradorLabelLink* TConfiguradorLabelLink::ConfigurarAjuda(QLabel* label, const QString& url,
                                                                const QString& caption)
{
    label->setText(caption);
    return ConfigurarAjuda(label, url);
}

TConfiguradorLabelLink* TConfiguradorLabelLink::ConfigurarAjudaFunc(QLabel* label, std::function<QString()> urlFunc)
{
    Q_ASSERT(urlFunc);
    auto* c = new TConfiguradorLabelLink(label, TTipo::AjudaFunc, true);
    c->m_urlFunc = std::move(urlFunc);
    return c;
}

TConfiguradorLabelLink* TConfiguradorLabelLink::ConfigurarMagicLink(QLabel* label, const QString& uri,
                                                                    const QVariantList& parametros)
{
    auto* c = new TConfiguradorLabelLink(label, TTipo::MagicLink, true);
    // With no parameters the uri skips siFormat, so a "%" in it stays as it is.
    c->m_url = parametros.isEmpty() ? uri : siFormat(uri, parametros);
    return c;
}

TConfiguradorLabelLink* TConfiguradorLabelLink::CriarLink(QLabel* label)
{
    // Captures the text between the quotes, and the tag must end right after them: <a href="abc">
    // gives abc, but an href followed by another attribute does not match. CodificarUrl writes the
    // matching form.
    static const QRegularExpression href(u"href=\"([^\"]*)\">"_s);
    const auto m = href.match(label->text());
    if (!m.hasMatch())
        return nullptr;
    auto* c = new TConfiguradorLabelLink(label, TTipo::Url, false);
    // The key becomes a full address here, once, which is why the kind is Url and not Ajuda.
    c->m_url = TAjuda::GerarURL(m.captured(1));
    // A QLabel that opens external links by itself does not emit linkActivated.
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(label->textInteractionFlags() | Qt::LinksAccessibleByMouse);
    connect(label, &QLabel::linkActivated, c, &TConfiguradorLabelLink::clicarComAviso);
    return c;
}

QString TConfiguradorLabelLink::CodificarUrl(const QString& url, const QString& descricao)
{
    return u"<a href=\""_s + url + u"\">"_s + descricao + u"</a>"_s;
}

// An exception from OnValidate leaves before the browser is tried, and OnAfterClick runs only when
// opening succeeded. artigo merely chooses the error text: a help article's address is not shown
// to the user.
void TConfiguradorLabelLink::abrir(const QString& endereco, bool artigo)
{
    if (OnValidate)
        OnValidate();
    if (!TShellUtils::TryOpenInBrowser(endereco)) {
        if (artigo) {
            throw EValidationError(u"Não foi possível abrir o artigo de ajuda. \r\n"
                                   u"Verifique se você possui um navegador de internet instalado."_s);
        }
        throw EValidationError(u"Não foi possível abrir o endereço %1.\r\n"
                               u"Verifique se você possui um navegador de internet instalado."_s.arg(endereco));
    }
    if (OnAfterClick)
        OnAfterClick();
}

// For help and magic links the address is computed as an argument, so the key function or the
// generator has already run when abrir calls OnValidate.
void TConfiguradorLabelLink::Clicar()
{
    switch (m_tipo) {
    case TTipo::Handler:
        m_onClick();
        return;
    case TTipo::Url:
        abrir(m_url, false);
        return;
    case TTipo::Ajuda:
        abrir(TAjuda::GerarURL(m_url), true);
        return;
    case TTipo::AjudaFunc:
        abrir(TAjuda::GerarURL(m_urlFunc()), true);
        return;
    case TTipo::MagicLink: {
        const auto& gerador = geradorMagicLink();
        Q_ASSERT_X(gerador, "TConfiguradorLabelLink", "no web-API client installed for magic links");
        // The assertion stops debug builds only; elsewhere this exception tells the user.
        if (!gerador)
            throw Exception(u"Links de acesso ao sistema web não estão disponíveis."_s);
        abrir(gerador(m_url), false);
        return;
    }
    }
}

void TConfiguradorLabelLink::clicarComAviso()
{
    // Qt must not see exceptions; the user sees the reason beside the label instead.
    ExecutarTratandoExcecao(m_label, [this] { Clicar(); });
}

bool TConfiguradorLabelLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        clicarComAviso();
        // The release is consumed, so the label does not handle it as well; other buttons and
        // events pass through.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
