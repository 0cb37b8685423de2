/*
 * Generates its edit rows when a dataset is bound and, at show, sizes each bound editor from its
 * field's display width before fitting the window around them. The dataset therefore has to be
 * bound before the window is shown, or there are no rows to measure.
 */
#include "forms/ui/FormAutoEdit.h"

#include "forms/ui/AutoEditHelper.h"
#include "forms/ui/DataBinding.h"
#include "platform/Field.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TFormAutoEdit::TFormAutoEdit(QWidget* parent, const QString& ACaption) : TFormBaseEditDx(parent)
{
    // A dialog window: no maximise button.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    cxPageControl()->tabBar()->hide();
    cxPageControl()->setDocumentMode(true);
    setWindowTitle(ACaption);
}

void TFormAutoEdit::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    if (ADataSet)
        AutoEditHelper()->CriarEdits(LayoutDetalhes());
}

bool TFormAutoEdit::EditarRegistro(bool ApplyUpdates)
{
    // A title set earlier, by the constructor or a previous call, is kept.
    if (windowTitle().isEmpty())
        setWindowTitle(u"Editar"_s);
    return TFormBaseEditDx::EditarRegistro(ApplyUpdates);
}

bool TFormAutoEdit::NovoRegistro(bool ApplyUpdates, bool RegistrarInclusao)
{
    if (windowTitle().isEmpty())
        setWindowTitle(u"Novo"_s);
    return TFormBaseEditDx::NovoRegistro(ApplyUpdates, RegistrarInclusao);
}

int TFormAutoEdit::LarguraEditor(const TField* Field, bool CheckBox) const
{
    const int largura = Field ? Field->DisplayWidth() : 0;
    if (CheckBox || largura <= 0)
        return 50;
    const int letra = QFontMetrics(font()).horizontalAdvance(u'm');
    // With an "m" of 9 pixels, display width 20 gives 20 × 9 + 10 = 190, and 80 is cut to 60 and
    // gives 550.
    return std::min(largura, LarguraMaximaLetras) * letra + 10;
}

void TFormAutoEdit::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    // Spontaneous shows come from the window system, as when a minimised window is restored;
    // fitting again then would undo the user's resizing.
    if (!event->spontaneous())
        dimensionar();
}

void TFormAutoEdit::dimensionar()
{
    QFormLayout* grupo = LayoutDetalhes();
    for (int i = 0; i < grupo->rowCount(); ++i) {
        QLayoutItem* item = grupo->itemAt(i, QFormLayout::FieldRole);
        QWidget* editor = item ? item->widget() : nullptr;
        TDataBinding* vinculo = TDataBinding::De(editor);
        if (!vinculo)
            continue;
        const int largura = Escalar(LarguraEditor(vinculo->Field(), qobject_cast<QCheckBox*>(editor) != nullptr));
        // A fixed policy gets the exact width; the other editors can still grow with the window.
        if (editor->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
            editor->setFixedWidth(largura);
        else
            editor->setMinimumWidth(largura);
    }
    // The layout must take in the new widths before the size hint is read.
    grupo->activate();
    const QSize ocupado = dxLayoutControlDetalhes()->sizeHint();
    // The minimum is scaled too: 450 becomes 675 at 144 dpi.
    resize(std::max(Escalar(MinimoLargura), ocupado.width() + Escalar(MargemLargura)),
           ocupado.height() + Escalar(MargemAltura));
}
