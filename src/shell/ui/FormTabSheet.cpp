/*
 * Hosts forms as pages of a tab control and looks after their focus, their close question and
 * their end. A page starts with its tab hidden; EncaixarForm hands it the form, moves the form
 * into the page's layout and only then shows the tab. Page and form can each be the first to go,
 * and the shared flag FViva tells the form's destroyed handler whether the page still has to be
 * closed.
 */
#include "shell/ui/FormTabSheet.h"

#include "data/Log.h"
#include "forms/IDocumentModule.h"
#include "platform/Exception.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Painting of the page control held while a tab is built, given back however it ends.
class TPinturaSuspensa
{
public:
    // Remembers the earlier state, so a control that was already not painting stays that way
    // afterwards.
    explicit TPinturaSuspensa(QWidget* w) : m_w(w), m_antes(w && w->updatesEnabled())
    {
        if (m_w)
            m_w->setUpdatesEnabled(false);
    }
    ~TPinturaSuspensa()
    {
        if (m_w)
            m_w->setUpdatesEnabled(m_antes);
    }

private:
    // Guarded, as the widget may be gone before the suspension ends.
    QPointer<QWidget> m_w;
    bool m_antes;
};

} // namespace

TFormTabSheet::TFormTabSheet(QTabWidget* PageControl) : QWidget(PageControl), FPageControl(PageControl)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (FPageControl) {
        const int indice = FPageControl->addTab(this, QString());
        FPageControl->setTabVisible(indice, false);
    }
}

TFormTabSheet::~TFormTabSheet()
{
    *FViva = false;
    // A docked form is a child of the page and goes with it; one that was taken out goes here.
    if (FForm && FForm->parent() != this)
        delete FForm.data();
}

void TFormTabSheet::SetForm(QWidget* Form)
{
    Q_ASSERT_X(Form, "TFormTabSheet::SetForm", "form missing");
    if (!Form)
        throw EAssertionFailed(u"TFormTabSheet: o formulário não pode ser vazio."_s);
    FForm = Form;
    FActiveControl = Form->focusWidget();
    // A form that ends itself (a dialog closed with delete-on-close) takes its page along, so no
    // empty tab is left behind.
    connect(Form, &QObject::destroyed, this, [this, viva = FViva] {
        // The handler holds its own copy of the flag, because a docked form dies in the base
        // destructor, when the page's members no longer exist. The deletion is deferred since the
        // form is still inside its destructor here.
        if (*viva)
            deleteLater();
    });
}

bool TFormTabSheet::CanClose() const
{
    if (!FForm)
        return true;
    // The event starts out accepted and is only sent, not followed by a close, so asking leaves
    // the form open.
    QCloseEvent pergunta;
    QCoreApplication::sendEvent(FForm, &pergunta);
    return pergunta.isAccepted();
}

void TFormTabSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After the tab is painted, as the platform's own focus handling ends first.
    QMetaObject::invokeMethod(this, &TFormTabSheet::restaurarFoco, Qt::QueuedConnection);
}

void TFormTabSheet::restaurarFoco()
{
    // The remembered control may have been destroyed meanwhile; the form's own focus widget then
    // takes its place.
    if (FForm && !FActiveControl)
        FActiveControl = FForm->focusWidget();
    if (FActiveControl && FActiveControl->isVisible() && FActiveControl->isEnabled() &&
        FActiveControl->focusPolicy() != Qt::NoFocus)
        FActiveControl->setFocus(Qt::OtherFocusReason);
}

void TFormTabSheet::EncaixarForm(QWidget* Form, TFormTabSheet* Sheet, const QString& TabName)
{
    Q_ASSERT(Sheet);
    QTabWidget* pc = Sheet->PageControl();
    // A page without a tab gives -1: the form is still docked, but no tab is touched.
    const int indice = pc ? pc->indexOf(Sheet) : -1;
    if (indice >= 0)
        pc->setTabVisible(indice, false);
    TPinturaSuspensa pintura(pc);
    Sheet->SetForm(Form);
    const QString titulo = TabName.isEmpty() ? Form->windowTitle() : TabName;
    Form->setParent(Sheet, Qt::Widget);
    Sheet->layout()->addWidget(Form);
    // Needed because setParent hides the widget it moves.
    Form->setVisible(true);
    if (indice >= 0) {
        pc->setTabText(indice, titulo);
        pc->setTabVisible(indice, true);
        pc->setCurrentIndex(indice);
    }
}

TFormTabSheet* TFormTabSheet::Criar(QWidget* Form, QTabWidget* PageControl)
{
    auto* sheet = new TFormTabSheet(PageControl);
    try {
        EncaixarForm(Form, sheet);
    } catch (...) {
        // Once SetForm has run the page owns the form, so a later failure frees both.
        delete sheet;
        throw;
    }
    return sheet;
}

QList<TFormTabSheet*> TFormTabSheet::Abas(QTabWidget* PageControl)
{
    QList<TFormTabSheet*> abas;
    for (int i = 0; PageControl && i < PageControl->count(); ++i)
        if (auto* sheet = qobject_cast<TFormTabSheet*>(PageControl->widget(i)))
            abas << sheet;
    return abas;
}

bool TFormTabSheet::AtivarAbaDoDocumento(QTabWidget* PageControl, const QString& DocumentID)
{
    for (int i = 0; PageControl && i < PageControl->count(); ++i) {
        auto* sheet = qobject_cast<TFormTabSheet*>(PageControl->widget(i));
        if (!sheet || !sheet->Form())
            continue;
        const auto* documento = dynamic_cast<const IDocumentModule*>(sheet->Form());
        if (documento && documento->GetDocumentID() == DocumentID) {
            PageControl->setTabVisible(i, true);
            PageControl->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void TFormTabSheet::FecharTodasAbas(QTabWidget* PageControl)
{
    if (!PageControl)
        return;
    // Asks for the control's own state relative to its parent; isVisible would also be false in a
    // window not shown yet, and the control would then stay hidden.
    const bool visivel = PageControl->isVisibleTo(PageControl->parentWidget());
    PageControl->setVisible(false);
    {
        TPinturaSuspensa pintura(PageControl);
        // Deleting a page removes its tab and shifts the ones after it, so going backwards keeps
        // the remaining indexes valid.
        for (int i = PageControl->count() - 1; i >= 0; --i)
            delete PageControl->widget(i);
    }
    PageControl->setVisible(visivel);
}
