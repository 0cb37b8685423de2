/*
 * Shows the sale value fields as a check list and keeps "Receitas" and its parts from being ticked
 * together. SetCamposVisiveis reloads and filters the catalogue and rebuilds the items; ticks set
 * later by click, Marcar or SetSelecionados lead to atualizarCamposNaoAcessiveis, which works out
 * the disabled items again. FAtualizando is the shared guard: while it is set, itemAlterado
 * ignores the changes the code makes itself.
 */
#include "sales/ui/CamposComissaoFrame.h"

#include <QEvent>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString CampoReceitas = u"Receitas"_s;
} // namespace

// A column count below 1 becomes 1, because ajustarColunas divides by it.
TCamposComissaoFrame::TCamposComissaoFrame(QWidget* parent, int Colunas) : QWidget(parent), FColunas(qMax(1, Colunas))
{
    setObjectName(u"CamposComissaoFrame"_s);
    FListBox = new QListWidget(this);
    FListBox->setObjectName(u"ListBox"_s);
    // Items flow left to right in equal columns, so each column lines up.
    FListBox->setFlow(QListView::LeftToRight);
    FListBox->setWrapping(true);
    FListBox->setResizeMode(QListView::Adjust);
    FListBox->setSelectionMode(QAbstractItemView::NoSelection);
    // The viewport is watched rather than the list, since its width is what the columns share.
    FListBox->viewport()->installEventFilter(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(FListBox);
    // Connected before the first fill, which still stays silent because preencherLista raises
    // FAtualizando.
    connect(FListBox, &QListWidget::itemChanged, this, &TCamposComissaoFrame::itemAlterado);
    SetCamposVisiveis(TVendaCamposReceitaDesconto::CamposComissao());
}

void TCamposComissaoFrame::SetCamposVisiveis(const QStringList& Value)
{
    FCamposVisiveis = Value;
    // Loaded again before filtering, because an earlier filter may have dropped fields that Value
    // now asks for.
    TVendaCamposReceitaDesconto::CarregarLista(FCamposReceitaDesconto);
    TVendaCamposReceitaDesconto::FiltrarCampos(FCamposReceitaDesconto, Value);
    preencherLista();
}

void TCamposComissaoFrame::preencherLista()
{
    // Setting an item's data, flags or check state raises itemChanged, which must not reach
    // OnChange during the fill.
    FAtualizando = true;
    FListBox->clear();
    for (const TCampo& c : std::as_const(FCamposReceitaDesconto)) {
        auto* i = new QListWidgetItem(c.DisplayLabel, FListBox);
        i->setData(Qt::UserRole, c.ID);
        i->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        i->setCheckState(Qt::Unchecked);
        // The screen tip of the field's explanation.
        if (!c.Hint.isEmpty())
            i->setToolTip(c.Hint);
    }
    FAtualizando = false;
    // The new items are all enabled and unticked, so the previous blocked ids no longer apply.
    FCamposNaoAcessiveis.clear();
    ajustarColunas();
}

// Searches by the id kept under Qt::UserRole; null when the id is not offered, which callers must
// test.
QListWidgetItem* TCamposComissaoFrame::item(const QString& ID) const
{
    for (int i = 0; i < FListBox->count(); ++i)
        if (FListBox->item(i)->data(Qt::UserRole).toString() == ID)
            return FListBox->item(i);
    return nullptr;
}

void TCamposComissaoFrame::SetCamposNaoAcessiveis(const QStringList& Value)
{
    FCamposNaoAcessiveis = Value;
    // The earlier guard value is put back instead of false, so a caller already holding the guard
    // would not lose it.
    const bool antes = FAtualizando;
    FAtualizando = true;
    for (int i = 0; i < FListBox->count(); ++i) {
        QListWidgetItem* it = FListBox->item(i);
        const bool bloqueado = Value.contains(it->data(Qt::UserRole).toString());
        // Unticked as well as disabled, because SelecionadosLista looks at the check state alone
        // and would still return a blocked id.
        if (bloqueado)
            it->setCheckState(Qt::Unchecked);
        it->setFlags(bloqueado ? Qt::ItemIsUserCheckable : (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
    }
    FAtualizando = antes;
}

QStringList TCamposComissaoFrame::SelecionadosLista() const
{
    QStringList r;
    for (int i = 0; i < FListBox->count(); ++i)
        if (FListBox->item(i)->checkState() == Qt::Checked)
            r.append(FListBox->item(i)->data(Qt::UserRole).toString());
    return r;
}

QString TCamposComissaoFrame::Selecionados() const { return SelecionadosLista().join(u';'); }

void TCamposComissaoFrame::SetSelecionados(const QString& Value)
{
    if (Value.trimmed().isEmpty())
        return;
    FAtualizando = true;
    // Each id is trimmed, so "X; Y" ticks both X and Y. With no visible ids set, every id goes on
    // to the item search, which skips those not in the list.
    for (const QString& parte : Value.split(u';')) {
        const QString id = parte.trimmed();
        if (!FCamposVisiveis.isEmpty() && !FCamposVisiveis.contains(id))
            continue;
        if (QListWidgetItem* it = item(id))
            it->setCheckState(Qt::Checked);
    }
    FAtualizando = false;
    // Runs once after all ticks. If the text named both "Receitas" and one of its parts,
    // "Receitas" wins and the parts are unticked.
    atualizarCamposNaoAcessiveis();
}

// Unticks everything under the guard and then enables every item again; OnChange is not called.
void TCamposComissaoFrame::Clear()
{
    FAtualizando = true;
    for (int i = 0; i < FListBox->count(); ++i)
        FListBox->item(i)->setCheckState(Qt::Unchecked);
    FAtualizando = false;
    atualizarCamposNaoAcessiveis();
}

void TCamposComissaoFrame::Marcar(const QString& ID, bool Valor)
{
    QListWidgetItem* it = item(ID);
    if (!it || !(it->flags() & Qt::ItemIsEnabled))
        return;
    // Goes through itemChanged without the guard, so the exclusion and OnChange follow as for a
    // click; setting the state it already has raises nothing.
    it->setCheckState(Valor ? Qt::Checked : Qt::Unchecked);
}

bool TCamposComissaoFrame::Marcado(const QString& ID) const
{
    const QListWidgetItem* it = item(ID);
    return it && it->checkState() == Qt::Checked;
}

bool TCamposComissaoFrame::Acessivel(const QString& ID) const
{
    const QListWidgetItem* it = item(ID);
    return it && (it->flags() & Qt::ItemIsEnabled);
}

void TCamposComissaoFrame::itemAlterado(QListWidgetItem* Item)
{
    Q_UNUSED(Item)
    if (FAtualizando)
        return;
    atualizarCamposNaoAcessiveis();
    if (OnChange)
        OnChange();
}

// A base never counts "Receitas" together with one of its parts.
void TCamposComissaoFrame::atualizarCamposNaoAcessiveis()
{
    if (Marcado(CampoReceitas)) {
        SetCamposNaoAcessiveis(TVendaCamposReceitaDesconto::CamposReceitas());
        return;
    }
    // One ticked part is enough to block "Receitas"; the other parts stay enabled, as parts may be
    // combined.
    for (const QString& id : TVendaCamposReceitaDesconto::CamposReceitas())
        if (Marcado(id)) {
            SetCamposNaoAcessiveis({CampoReceitas});
            return;
        }
    SetCamposNaoAcessiveis({});
}

void TCamposComissaoFrame::ajustarColunas()
{
    // Equal columns, but never narrower than the longest caption: fewer columns then.
    int texto = 0;
    for (const TCampo& c : std::as_const(FCamposReceitaDesconto))
        texto = qMax(texto, FListBox->fontMetrics().horizontalAdvance(c.DisplayLabel));
    // With a 600 pixel viewport, 3 columns and a longest caption of 180, the share is 600 / 3 - 1
    // = 199 but the caption needs 212, so two cells fit in a row. With a caption of 150 it needs
    // 182, 199 wins and three fit.
    const int largura = qMax(FListBox->viewport()->width() / FColunas - 1, texto + 32);
    const int altura = FListBox->fontMetrics().height() + 6;
    const QSize celula(qMax(40, largura), altura);
    FListBox->setGridSize(celula);
    for (int i = 0; i < FListBox->count(); ++i)
        FListBox->item(i)->setSizeHint(celula);
}

bool TCamposComissaoFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // The event is only observed; it still goes on to the viewport.
    if (Watched == FListBox->viewport() && Event->type() == QEvent::Resize)
        ajustarColunas();
    return QWidget::eventFilter(Watched, Event);
}
