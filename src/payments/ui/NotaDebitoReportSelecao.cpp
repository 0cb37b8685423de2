/*
 * Lets the user tick which optional fields a debit note prints and stores the ticked ids as one
 * text joined by ";". The constructor fills the list from the field catalogue and then restores
 * the saved ticks; confirming writes them back. List items hold only the label, so the catalogue
 * translates id to label on loading and label to id on saving.
 */
#include "payments/ui/NotaDebitoReportSelecao.h"

#include "payments/NotaDebitoPersonalizadaData.h"
#include "sales/BaseVendaDataClient.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>

using namespace Qt::StringLiterals;

TFormNotaDebitoReportSelecao::TFormNotaDebitoReportSelecao(QWidget* parent)
    : TFormBaseDialog(parent), FVenda(TCustomDM::Criar<TDmBaseVendaClient>())
{
    setWindowTitle(u"Impressão Nota de Débito"_s);
    setObjectName(u"FormNotaDebitoReportSelecao"_s);
    // The catalogue only: an empty sale module gives the fields and their labels.
    FCampos = std::make_unique<TNotaDebitoPersonalizadaData>(*FVenda);
    auto* rotulo = new QLabel(u"Selecione os campos da nota de débito:"_s, TabDetalhes());
    FListBox = new QListWidget(TabDetalhes());
    FListBox->setObjectName(u"ListBox"_s);
    FListBox->setViewMode(QListView::ListMode);
    FListBox->setFlow(QListView::TopToBottom);
    FListBox->setWrapping(true);
    FListBox->setResizeMode(QListView::Adjust);
    FListBox->setGridSize(QSize(190, 22));
    FListBox->setMinimumSize(600, 300);
    LayoutDetalhes()->addRow(rotulo);
    LayoutDetalhes()->addRow(FListBox);
    // Fixed fields aren't offered, so they can't be unticked and their ids aren't among those
    // saved from this list.
    for (const TCampoPersonalizado& c : FCampos->Campos())
        if (!FCampos->CampoFixo(c.ID)) {
            auto* item = new QListWidgetItem(c.DisplayLabel, FListBox);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    // The items must all exist before the ticks are restored, since CarregarSelecao walks the
    // list.
    FListBox->sortItems();
    CarregarSelecao();
}

TFormNotaDebitoReportSelecao::~TFormNotaDebitoReportSelecao() = default;

void TFormNotaDebitoReportSelecao::CarregarSelecao()
{
    const QString salvo = TNotaDebitoPersonalizadaData::CamposSelecionados();
    QStringList rotulos;
    // Blank parts are skipped and spaces trimmed: "a; b;" gives the ids "a" and "b", each turned
    // into its label.
    for (const QString& id : salvo.split(u';', Qt::SkipEmptyParts))
        rotulos << FCampos->ObterDisplayLabel(id.trimmed());
    const bool todos = salvo.trimmed().isEmpty();
    for (int i = 0; i < FListBox->count(); ++i) {
        QListWidgetItem* item = FListBox->item(i);
        item->setCheckState(todos || rotulos.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

// Ids are joined in the order of the sorted list, not in the order of ticking; no ticks give an
// empty text.
void TFormNotaDebitoReportSelecao::AoConfirmar()
{
    QStringList ids;
    for (int i = 0; i < FListBox->count(); ++i)
        if (FListBox->item(i)->checkState() == Qt::Checked)
            ids << FCampos->ObterCampoID(FListBox->item(i)->text());
    TNotaDebitoPersonalizadaData::GravarCamposSelecionados(ids.join(u';'));
}

bool TFormNotaDebitoReportSelecao::Executar()
{
    TFormNotaDebitoReportSelecao form;
    return (OnExecutar ? OnExecutar(form) : form.exec()) == QDialog::Accepted;
}
