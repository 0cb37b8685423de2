/*
 * Gives a window its show, paste, drop, validation, settings and sizing behaviour. An event filter
 * on the application calls back into the core: a show leads to aoExibir and, once queued events
 * run, to DoAfterShow; Ctrl+V leads to OnPaste, and dropped files to the drop handler. The core
 * keeps only a reference to the window, so the QWidget must be built before the core and outlive
 * it.
 */
#include "forms/ui/FormBaseCore.h"

#include "data/FileUtils.h"
#include "data/Log.h"
#include "data/ParamManager.h"
#include "data/RecursiveEnumerator.h"
#include "forms/ui/ValidacaoVisual.h"
#include "platform/IniFile.h"
#include "platform/TypeName.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

// Show, key and drop events of the window and Ctrl+V anywhere inside it (watched at the
// application, because the focused control sees the key before the window does).
class TFormBaseEventos : public QObject
{
public:
    TFormBaseEventos(TFormBaseCore& core) : QObject(&core.Form()), m_core(core)
    {
        // The application's filter sees the window's own events as well: installing a second
        // filter on the window would handle them twice.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            // Only shows made by the program count, not a restore by the window system. The event
            // goes on to the window in either case.
            if (watched == &m_core.Form() && !event->spontaneous())
                m_core.aoExibir();
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            return teclaColar(watched, static_cast<QKeyEvent*>(event));
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (watched == &m_core.Form() && m_core.m_onDropFiles) {
                // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (drag->mimeData()->hasUrls())
                    drag->acceptProposedAction();
                return true;
            }
            return false;
        case QEvent::Drop:
            if (watched == &m_core.Form() && m_core.m_onDropFiles) {
                auto* drop = static_cast<QDropEvent*>(event);
                const QStringList arquivos = TFileUtils::ListarNomesArquivos(drop->mimeData());
                drop->acceptProposedAction();
                if (!arquivos.isEmpty())
                    m_core.m_onDropFiles(arquivos);
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    // Qt sends ShortcutOverride before the KeyPress of the same key. OnPaste runs at the override,
    // and its answer decides the press: true swallows it, false lets the focused control paste by
    // itself.
    bool teclaColar(QObject* watched, QKeyEvent* tecla)
    {
        if (tecla->key() != Qt::Key_V || !(tecla->modifiers() & Qt::ControlModifier))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // The application's filter sees every window's events, and QWindow objects as well; only
        // widgets whose nearest enclosing core is this one count.
        if (!widget || TFormBaseCore::De(widget) != &m_core)
            return false;
        if (tecla->type() == QEvent::KeyPress) {
            // The press after a consumed override is the paste handler's, not the control's.
            const bool engolir = m_engolirTecla;
            m_engolirTecla = false;
            return engolir;
        }
        tecla->accept(); // no shortcut of the window runs
        m_engolirTecla = m_core.OnPaste && m_core.OnPaste();
        // Accepted and consumed, the override does not climb to the parent widgets, where it would
        // run OnPaste again.
        return true;
    }

    TFormBaseCore& m_core;
    // OnPaste's last answer, held from the override until the key press.
    bool m_engolirTecla = false;
};

TFormBaseCore::TFormBaseCore(QWidget& form) : m_form(form)
{
    m_eventos = new TFormBaseEventos(*this);
}

// Runs while the QWidget part still exists, since bases are destroyed in reverse order. Exceptions
// are logged at each step because one leaving a destructor would end the program.
TFormBaseCore::~TFormBaseCore()
{
    const QString nome = m_form.objectName().isEmpty() ? QString::fromLatin1(m_form.metaObject()->className())
                                                        : m_form.objectName();
    const auto rastreio = TSiLogger::main().trackMethod(nome + u".Destroy"_s);
    // The filter goes first, so that no event raised by the steps below reaches a core being taken
    // down. This also drops a queued after-show call.
    delete m_eventos;
    m_validadores.clear();
    try {
        if (m_ini && m_ini->Modified())
            m_ini->UpdateFile();
    } catch (...) {
        TLog::Exception(u"FIni.Free"_s);
    }
    m_ini.reset();
    // What the window's own destruction does, inside the tracked scope: its handler, then its
    // controls (which would otherwise go after it).
    try {
        if (OnDestroy)
            OnDestroy();
    } catch (...) {
        TLog::Exception(u"inherited@TFormBase.Destroy"_s);
    }
    // Deleting one child may delete another in the list; its QPointer is then null, and deleting
    // null does nothing.
    QList<QPointer<QObject>> filhos;
    for (QObject* filho : m_form.findChildren<QObject*>(Qt::FindDirectChildrenOnly))
        filhos << filho;
    for (const QPointer<QObject>& filho : std::as_const(filhos))
        delete filho.data();
}

// Needs a Q_INVOKABLE constructor callable without arguments; without one newInstance gives null,
// which is returned. The new object has no parent, so it belongs to the caller.
QObject* TFormBaseCore::Criar(const QMetaObject& classe)
{
    const QString nome = QString::fromLatin1(classe.className());
    const auto rastreio = TSiLogger::main().trackMethod(nome + u".Create"_s);
    QObject* form = classe.newInstance();
    // An unnamed TFormAutoEdit is named "FormAutoEdit".
    if (form && form->objectName().isEmpty())
        form->setObjectName(nome.startsWith(u'T') ? nome.mid(1) : nome);
    return form;
}

QString TFormBaseCore::NomeClasse(const std::type_info& tipo)
{
    const QString texto = DemangledTypeName(tipo);
    const qsizetype separador = texto.lastIndexOf(u"::"_s);
    return separador < 0 ? texto : texto.mid(separador + 2);
}

// Climbs from w itself through its parents to the nearest window with a core. The cast goes
// sideways, from the QWidget base to the core base of the same object. Null gives null.
TFormBaseCore* TFormBaseCore::De(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* core = dynamic_cast<TFormBaseCore*>(const_cast<QWidget*>(w)))
            return core;
    return nullptr;
}

QString TFormBaseCore::AjudaURI() const
{
    return m_documentId.isEmpty() ? QString::fromLatin1(m_form.metaObject()->className()) : m_documentId;
}

void TFormBaseCore::ValidarEntradas()
{
    // Marks of the previous round are cleared first. Validators then run in the order they were
    // added, and an exception from one keeps the later ones from running.
    TValidacaoVisual::Limpar(&m_form);
    for (const auto& validador : m_validadores)
        validador->Validar();
}

void TFormBaseCore::AdicionarValidador(std::unique_ptr<TBaseValidador> validador)
{
    Q_ASSERT(validador);
    m_validadores.push_back(std::move(validador));
}

QString TFormBaseCore::NomeArquivoIni() const
{
    // Windows of the same class share one file. Nothing is put between folder and name, so the
    // folder must end with its separator.
    return GetParamManager().AppDataFolder() + QString::fromLatin1(m_form.metaObject()->className()) + u".ini"_s;
}

TIniFile& TFormBaseCore::GetIni()
{
    // Opened at first use; the destructor writes it back if it was modified.
    if (!m_ini)
        m_ini = std::make_unique<TIniFile>(NomeArquivoIni());
    return *m_ini;
}

int TFormBaseCore::Escalar(int valor, int dpi)
{
    // Rounded multiply-divide, halves away from zero.
    const int64_t produto = int64_t(valor) * dpi;
    // 5 at 144 dpi is 7.5 and gives (720 + 48) / 96 = 8; -5 gives -8. The sign is handled apart
    // because integer division truncates toward zero.
    const int64_t resultado = produto >= 0 ? (produto + 48) / 96 : -((-produto + 48) / 96);
    return int(resultado);
}

int TFormBaseCore::Escalar(int valor) const
{
    const QScreen* tela = m_form.screen() ? m_form.screen() : QGuiApplication::primaryScreen();
    return Escalar(valor, tela ? qRound(tela->logicalDotsPerInchY()) : 96);
}

// 300 occupied plus a margin of 40 is 340, or 320 under a maximum of 320. A maximum of 0 sets no
// limit, and a total of zero or less keeps the current size.
int TFormBaseCore::TamanhoAoLayout(int ocupado, int margem, int maximo, int atual)
{
    int tamanho = ocupado + margem;
    if (maximo > 0 && maximo < tamanho)
        tamanho = maximo;
    return tamanho <= 0 ? atual : tamanho;
}

namespace {
// QWIDGETSIZE_MAX means "no constraint".
int restricao(int maximo)
{
    return maximo >= QWIDGETSIZE_MAX ? 0 : maximo;
}
} // namespace

void TFormBaseCore::AjustarAlturaAoLayout(QWidget* layoutHost)
{
    Q_ASSERT(layoutHost);
    const int ocupado = layoutHost->sizeHint().height();
    // The margin is what the window's layout needs beyond the host: 500 against 460 leaves 40. A
    // fixed margin serves when there is no such layout or the host is the window itself.
    const int margem = m_form.layout() && layoutHost != &m_form
        ? std::max(0, m_form.layout()->sizeHint().height() - ocupado)
        : Escalar(MargemAltura);
    m_form.resize(m_form.width(),
                  TamanhoAoLayout(ocupado, margem, restricao(m_form.maximumHeight()), m_form.height()));
}

void TFormBaseCore::AjustarLarguraAoLayout(QWidget* layoutHost)
{
    Q_ASSERT(layoutHost);
    const int ocupado = layoutHost->sizeHint().width();
    const int margem = m_form.layout() && layoutHost != &m_form
        ? std::max(0, m_form.layout()->sizeHint().width() - ocupado)
        : Escalar(MargemLargura);
    m_form.resize(TamanhoAoLayout(ocupado, margem, restricao(m_form.maximumWidth()), m_form.width()),
                  m_form.height());
}

void TFormBaseCore::AjustarTamanhoAoLayout(QWidget* layoutHost)
{
    AjustarAlturaAoLayout(layoutHost);
    AjustarLarguraAoLayout(layoutHost);
}

void TFormBaseCore::FocarProximoControle()
{
    QWidget* atual = QApplication::focusWidget();
    if (!atual || !(atual == &m_form || m_form.isAncestorOf(atual)))
        return;
    // Typed text becomes the spin box's value before the focus moves on.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(atual))
        spin->interpretText();
    // The focus chain is circular: coming back to the start means no other control can take the
    // focus, which then stays put.
    for (QWidget* w = atual->nextInFocusChain(); w && w != atual; w = w->nextInFocusChain()) {
        if (m_form.isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TFormBaseCore::FocarControleAtivo()
{
    // The child that last had the focus in this window, even while the window is inactive.
    QWidget* ativo = m_form.focusWidget();
    if (ativo && ativo != &m_form && ativo->isVisible() && ativo->isEnabled() && ativo->focusPolicy() != Qt::NoFocus)
        ativo->setFocus(Qt::OtherFocusReason);
}

void TFormBaseCore::ShowTaskBar(bool visivel)
{
    const bool exibida = m_form.isVisible();
    m_form.setWindowFlag(Qt::Tool, !visivel);
    // Changing a window flag hides the window, so a visible one has to be shown again.
    if (exibida)
        m_form.show();
}

void TFormBaseCore::SetOnDropFiles(std::function<void(const QStringList&)> handler)
{
    m_onDropFiles = std::move(handler);
    // An empty handler also turns drops off.
    m_form.setAcceptDrops(bool(m_onDropFiles));
}

void TFormBaseCore::aoExibir()
{
    ConfigurarAparenciaControles(&m_form);
    // Queued, so it runs after the window has been painted, never inside the show itself.
    QPointer<QWidget> form(&m_form);
    // With m_eventos as context, Qt discards the call if the core is destroyed first, so the
    // captured this is valid whenever it runs.
    QMetaObject::invokeMethod(
        m_eventos,
        [this, form] {
            // The window may have been hidden between the show and this call.
            if (!form || !form->isVisible())
                return;
            FocarControleAtivo();
            DoAfterShow();
        },
        Qt::QueuedConnection);
}

void ConfigurarAparenciaControles(QObject* container)
{
    // Runs at each show made by the program, so controls added later wait for the next one.
    // QPlainTextEdit does not derive from QTextEdit, hence the two tests.
    for (QObject* objeto : RecursiveComponents(container)) {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(objeto))
            plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        else if (auto* rich = qobject_cast<QTextEdit*>(objeto))
            rich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        else if (auto* data = qobject_cast<QDateEdit*>(objeto))
            data->setCalendarPopup(true);
    }
}
