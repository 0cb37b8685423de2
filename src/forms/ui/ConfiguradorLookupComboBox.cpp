/*
 * Connects a lookup picker to a dataset and gives it the common behaviour. A combo offers its own
 * properties, while a vertical-grid row offers those of its editor item, and from there on both
 * are filled through the same reference. The list source, key and list fields come first, then the
 * two overridable hooks, because ConfigurarPropriedades counts the list fields. At the end a combo
 * is told to reload, while a row may write the only record's key into its own field.
 */
#include "forms/ui/ConfiguradorLookupComboBox.h"

#include "data/CustomDataModule.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/VerticalGrid.h"
#include "forms/ui/VerticalGridRow.h"
#include "platform/Exception.h"

using namespace Qt::StringLiterals;

void TConfiguradorLookupComboBox::ConfigurarColunas(TLookupComboBoxProperties& properties)
{
    properties.SortColumn = 0;
    properties.SortAscending = true;
}

void TConfiguradorLookupComboBox::ConfigurarPropriedades(TLookupComboBoxProperties& properties,
                                                         TOpcoesConfigurador opcoes)
{
    properties.CaseInsensitiveSearch = true;
    properties.DropDownRows = 16;
    properties.DropDownAutoSize = true;
    // Lines are drawn only between several columns, so ListFieldNames must be filled before this
    // hook runs.
    properties.GridLines = properties.ListFieldNames.size() > 1;
    // The two list flags set opposite values. With both given the editable list wins, being
    // applied last; with neither, EditableList and ClearWithDelete keep what they had.
    if (opcoes.testFlag(ocComboListaFixa)) {
        properties.EditableList = false;
        properties.ClearWithDelete = true;
    }
    if (opcoes.testFlag(ocComboListaEditavel)) {
        properties.EditableList = true;
        properties.ClearWithDelete = false;
    }
    properties.SelectWhenOnlyOne = opcoes.testFlag(ocSelecionarQuandoApenasUm);
}

void TConfiguradorLookupComboBox::ExecutarDataSet(QObject* combo, TQueryDataSet* dataSet, TOpcoesConfigurador opcoes)
{
    Q_ASSERT(combo);
    auto* lookup = qobject_cast<TLookupComboBox*>(combo);
    auto* linha = qobject_cast<TVerticalGridRow*>(combo);
    if (!lookup && !linha)
        throw Exception(u"Classe %1 não é suportada."_s.arg(QString::fromLatin1(combo->metaObject()->className())));
    if (!dataSet)
        throw EAssertionFailed(u"DataSet não informado"_s);
    if (linha && (linha->IsCategory() || linha->CellCount() == 0))
        throw EAssertionFailed(u"A linha não edita um campo"_s);

    // A data-aware row of a vertical grid gets a lookup combo as its editor kind.
    TEditItemLookupComboBox* item = nullptr;
    if (linha) {
        // A lookup item already on the row is reused and keeps its other settings; an editor item
        // of another kind is replaced.
        item = qobject_cast<TEditItemLookupComboBox*>(linha->Cells(0).Properties.data());
        if (!item) {
            item = new TEditItemLookupComboBox(linha);
            linha->Cells(0).Properties = item;
        }
    }
    TLookupComboBoxProperties& p = lookup ? lookup->Properties() : item->Properties();
    p.ListSource = dataSet;
    if (!dataSet->PKField())
        throw EAssertionFailed(u"DataSet sem chave primária"_s);
    p.KeyFieldName = dataSet->PKField()->FieldName();
    // Cleared first, so configuring the same picker twice does not list its fields twice.
    p.ListFieldNames.clear();
    for (const TField* f : dataSet->CamposLookup())
        p.ListFieldNames << f->FieldName();
    // Without lookup fields the list shows one conventional name field: a dataset with both
    // DESCRICAO and NOME lists DESCRICAO alone.
    if (p.ListFieldNames.isEmpty()) {
        for (const QString& nome : {u"DESCRICAO"_s, u"NOME"_s})
            if (dataSet->FindField(nome)) {
                p.ListFieldNames << nome;
                break;
            }
    }
    if (p.ListFieldNames.isEmpty())
        throw EAssertionFailed(u"DataSet sem campos lookup"_s);

    ConfigurarColunas(p);
    // The option only chooses between the two wordings; one of them is set in either case.
    if (auto* vazio = qobject_cast<TDisplayEmptyLookupComboBox*>(combo))
        vazio->setDisplayEmptyValue(opcoes.testFlag(ocExibirItemTodas) ? u"[ Todas ]"_s : u"[ Todos ]"_s);
    ConfigurarPropriedades(p, opcoes);
    if (lookup) {
        lookup->Recarregar();
        return;
    }
    // The row's field takes the only record's key at once, as a combo bound to it would.
    if (p.SelectWhenOnlyOne && dataSet->Active() && dataSet->RecordCount() == 1)
        if (TField* campo = linha->Grid()->CellField(linha, 0)) {
            TDataSet* destino = campo->DataSet();
            const QVariant chave = dataSet->PKField()->Value();
            // A browsing dataset with a record is put into edit. An empty one stays in browse and
            // is left alone by the next check, so no record is created just to hold the key. A
            // dataset already editing or inserting takes the value directly.
            if (destino->State() == TDataSetState::dsBrowse && !destino->IsEmpty())
                destino->Edit();
            if (destino->State() != TDataSetState::dsBrowse)
                campo->setValue(chave);
        }
    linha->Grid()->viewport()->update();
}

TQueryDataSet* TConfiguradorLookupComboBox::DataSetDe(TCustomDM* dm)
{
    if (!dm)
        throw EAssertionFailed(u"Data module não informado"_s);
    return dm->DataSet();
}

// The result goes on to DataSetDe, so a null module ends in its EAssertionFailed.
TCustomDM* TConfiguradorLookupComboBox::Compartilhado(const QMetaObject& classe)
{
    return GetLookup().Obter(classe);
}
