/*
 * Runs an in-place cell editor as one cycle: Abrir creates the widget over the focused cell,
 * Gravar writes its value through the data controller's dataset, and Fechar takes it away. The
 * edit is tied to a record index, not a row, so it can find its cell again after rows move. The
 * event filter drives most closings, turning keys and lost focus into writes, closings and moves
 * of the grid's focus. A non-null m_editor means an edit is open, and the other members describe
 * that edit.
 */
#include "forms/ui/GridCellEditing.h"

#include "data/VariantCompare.h"
#include "forms/EditItem.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/ClientDataSet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

TGridCellEditing::TGridCellEditing(TGridSite* site) : QObject(site), m_site(site) {}

TGridCellEditing::~TGridCellEditing()
{
    // The editor is a child of the viewport, which may have destroyed it already; the QPointer is
    // null then.
    if (m_editor)
        delete m_editor.data();
}

TEditItem* TGridCellEditing::ItemDaColuna(const TGridColumn* coluna)
{
    if (!coluna)
        return nullptr;
    if (TEditItem* item = coluna->Properties())
        return item;
    return TDmRepositorioDx::Instance().ItemPadrao(coluna->Field());
}

bool TGridCellEditing::Abrir(const QString& typed)
{
    // An editor already open counts as success, and the typed text is not passed to it.
    if (m_editor)
        return true;
    TGridTableView* v = m_site->View();
    if (!v)
        return false;
    TGridDataController* dc = v->DataController();
    const TGridRowInfo r = dc->FocusedRow();
    TGridColumn* coluna = v->FocusedColumn();
    if (!r.IsData() || !m_site->colunaEditavel(coluna))
        return false;
    v->MakeFocusedRowVisible();
    const QRect celula = m_site->CellRect(r.Index, coluna);
    if (celula.isNull())
        return false;
    m_item = ItemDaColuna(coluna);
    m_coluna = coluna;
    m_registro = r.RecordIndex;
    // Text that opens the editor is already a change. It is set before the change callback is
    // connected, so the mark has to be made here.
    m_alterado = !typed.isEmpty();
    QWidget* e = m_item->CreateEditor(m_site->viewport());
    m_editor = e;
    m_item->SetEditorValue(e, dc->Value(r.RecordIndex, coluna));
    if (!typed.isEmpty())
        m_item->StartEditorWithText(e, typed);
    e->installEventFilter(this);
    if (auto* combo = qobject_cast<QComboBox*>(e); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    // Connected after the value is loaded, so loading does not run this callback and an item that
    // posts at once does not post on opening.
    m_item->ConnectEditorChanged(e, [this] {
        m_alterado = true;
        if (m_item && m_item->ImmediatePost())
            Gravar(true);
    });
    e->setGeometry(celula.adjusted(0, 0, -1, -1));
    // A multi-line editor may grow past its cell: over a cell of 120 by 20 it becomes 240 by 90.
    if (qobject_cast<QPlainTextEdit*>(e))
        e->resize(std::max(celula.width(), 240), std::max(celula.height(), 90));
    e->show();
    e->setFocus(Qt::OtherFocusReason);
    m_site->viewport()->update();
    return true;
}

void TGridCellEditing::Reposicionar()
{
    if (!m_editor)
        return;
    TGridTableView* v = m_site->View();
    const int linha = v ? v->DataController()->GetRowIndexByRecordIndex(m_registro, false) : -1;
    const QRect celula = linha >= 0 ? m_site->CellRect(linha, m_coluna) : QRect();
    // With its cell out of sight the editor is only hidden. The edit stays open and the editor
    // shows again when a later call finds the cell.
    if (celula.isNull()) {
        m_editor->hide();
        return;
    }
    m_editor->setGeometry(celula.adjusted(0, 0, -1, -1));
    m_editor->show();
}

void TGridCellEditing::escreverCampo(bool post)
{
    TGridTableView* v = m_site->View();
    TGridDataController* dc = v->DataController();
    TClientDataSet* ds = dc->DataSet();
    TField* f = m_coluna ? m_coluna->Field() : nullptr;
    if (!ds || !f)
        return;
    // The dataset's cursor is on the edited record (the focus put it there).
    const int linha = dc->GetRowIndexByRecordIndex(m_registro, true);
    // Focus goes back to the edited record before the field is read or set; otherwise the value
    // would be compared with, and written to, another record.
    if (linha >= 0 && dc->FocusedRowIndex() != linha)
        dc->SetFocusedRowIndex(linha);
    const QVariant valor = m_item->ValueForField(m_item->EditorValue(m_editor), f);
    // An unchanged or equal value does not put the dataset into edit state, so passing through a
    // cell leaves the record alone.
    if (m_alterado && !ValoresIguais(valor, f->Value())) {
        if (ds->State() == TDataSetState::dsBrowse)
            ds->Edit();
        f->setValue(valor);
    }
    // This looks at the dataset's state, not at this cell's change: a value left unposted by Tab
    // in an earlier cell is posted here too.
    if (post && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert))
        ds->Post();
    // An exception above skips this line, so a refused value still counts as changed at the next
    // try.
    m_alterado = false;
}

bool TGridCellEditing::Gravar(bool post)
{
    // A call that arrives while a write is running returns true without starting a second one.
    if (!m_editor || m_gravando)
        return true;
    m_gravando = true;
    const bool ok = ExecutarTratandoExcecao(m_editor, [&] { escreverCampo(post); });
    m_gravando = false;
    return ok;
}

bool TGridCellEditing::Fechar(bool commit)
{
    if (!m_editor)
        return true;
    if (commit && !Gravar(true))
        return false;
    // The members are cleared before the focus moves. Moving it raises FocusOut, and the filter
    // must find no editor by then, or it would queue another close.
    QWidget* e = m_editor;
    m_editor = nullptr;
    m_coluna = nullptr;
    m_item = nullptr;
    m_registro = -1;
    e->removeEventFilter(this);
    // The focus comes back to the grid before the editor hides (else it would go elsewhere).
    if (e->hasFocus() || e->isAncestorOf(QApplication::focusWidget()))
        m_site->setFocus(Qt::OtherFocusReason);
    e->hide();
    // Deletion waits for the event loop because the close may have been started by one of the
    // editor's own events.
    e->deleteLater();
    m_site->viewport()->update();
    return true;
}

bool TGridCellEditing::eventFilter(QObject*, QEvent* event)
{
    if (!m_editor)
        return false;
    if (event->type() == QEvent::FocusOut) {
        auto* fe = static_cast<QFocusEvent*>(event);
        // A drop-down of the editor keeps it open; the focus going elsewhere posts.
        if (fe->reason() == Qt::PopupFocusReason || fe->reason() == Qt::ActiveWindowFocusReason)
            return false;
        QWidget* novo = QApplication::focusWidget();
        // Focus moving inside the editor, such as from a combo box to its line edit, does not end
        // the edit.
        if (novo && (novo == m_editor || m_editor->isAncestorOf(novo)))
            return false;
        // Queued so the editor is not closed in the middle of its own focus event. If something
        // else closes it first, the late call finds no editor and does nothing.
        QMetaObject::invokeMethod(this, [this] { Fechar(true); }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    TGridTableView* v = m_site->View();
    // The view's handler sees the key first; when it returns true the key goes no further.
    if (v->OnEditKeyDown && v->OnEditKeyDown(v, m_coluna, m_editor, ke->key(), ke->modifiers()))
        return true;
    auto* combo = qobject_cast<QComboBox*>(m_editor.data());
    const bool listaAberta = combo && combo->view() && combo->view()->isVisible();
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter belongs to the open list, where it picks an entry, or to the multi-line editor,
        // where it breaks the line.
        if (listaAberta || qobject_cast<QPlainTextEdit*>(m_editor.data()))
            return false;
        if (Fechar(true) && v->OptionsBehavior.GoToNextCellOnEnter)
            m_site->moverColunaFoco(1);
        return true;
    case Qt::Key_Escape:
        if (listaAberta)
            return false;
        m_alterado = false;
        Fechar(false);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // The value is written; the record posts when the row is left.
        if (!Gravar(false))
            return true;
        const bool proxima = ke->key() == Qt::Key_Tab;
        // Closes without commit because the value is already written; a commit here would also
        // post the record.
        Fechar(false);
        if (v->OptionsBehavior.FocusCellOnTab)
            m_site->moverColunaFoco(proxima ? 1 : -1);
        else
            m_site->focusNextPrevChild(proxima);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Here the arrows move within the combo box or the text, so they do not leave the row.
        if (combo || qobject_cast<QPlainTextEdit*>(m_editor.data()))
            return false;
        if (Fechar(true))
            m_site->moverFoco(ke->key() == Qt::Key_Down ? 1 : -1, Qt::NoModifier);
        return true;
    default: return false;
    }
}
