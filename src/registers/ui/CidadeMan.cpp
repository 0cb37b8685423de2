/*
 * Edits a city, with the rows on screen following the chosen country. The constructor builds the
 * editors over private state and country lists; SetDataSet later binds them to the record and
 * creates the rules object. From then on PaisAlterado asks the rules what to show, both when the
 * country combo changes and when an edit or insert starts. Validation and saving pass through the
 * same rules, each in its own order with the base class.
 */
#include "registers/ui/CidadeMan.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/CidadeManRegras.h"
#include "registers/EstadoDataClient.h"
#include "registers/PaisDataClient.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// A fixed list without a header, searched ignoring case; Delete clears it.
TLookupComboBox* listaFixaCidade(QWidget* pai, const QString& nome, TDataSet* lista, const QString& chave, const QStringList& colunas)
{
    auto* combo = new TLookupComboBox(pai);
    combo->setObjectName(nome);
    TLookupComboBoxProperties& p = combo->Properties();
    p.ListSource = lista;
    p.KeyFieldName = chave;
    p.ListFieldNames = colunas;
    p.CaseInsensitiveSearch = true;
    p.ClearWithDelete = true;
    p.DropDownRows = 16;
    p.DropDownAutoSize = true;
    return combo;
}
} // namespace

TFormCidadeMan::TFormCidadeMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(TCidadeManRegras::Caption());
    SetDataModuleClass(&TDmCidadeClient::staticMetaObject);
    // Private cursors over the shared lookups, with their own filter and position.
    FEstados = GetLookup().Clonar<TDmEstadoClient>(this);
    FPaises = GetLookup().Clonar<TDmPaisClient>(this);
    // Must follow the two clones: the combos take their lists from FEstados and FPaises.
    criarEditores();
}

TFormCidadeMan::~TFormCidadeMan() = default;

void TFormCidadeMan::criarEditores()
{
    QWidget* area = dxLayoutControlDetalhes();
    FEditNome = new QLineEdit(area);
    FEditNome->setObjectName(u"EditNome"_s);
    FEditNome->setMaxLength(50);

    FComboEstado = listaFixaCidade(area, u"ComboEstado"_s, FEstados->cdsEstado, u"ESTADO_ID"_s, {u"NOME"_s, u"SIGLA"_s});
    // Column 0 is NOME, the first of the list fields above.
    FComboEstado->Properties().SortColumn = 0;
    FComboPais = listaFixaCidade(area, u"ComboPais"_s, FPaises->cdsPais, u"PAIS_ID"_s, {u"NOME"_s, u"SIGLA_2"_s, u"SIGLA_3"_s});

    // No length limit is set for IBGE and SIAFI: both get the edit mask of their field when they
    // are bound.
    FEditIBGE = new QLineEdit(area);
    FEditIBGE->setObjectName(u"EditIBGE"_s);
    FEditSIAFI = new QLineEdit(area);
    FEditSIAFI->setObjectName(u"EditSIAFI"_s);
    FEditSETEC = new QLineEdit(area);
    FEditSETEC->setObjectName(u"EditSETEC"_s);
    FEditSETEC->setMaxLength(6);
    FLabelNota = new QLabel(TCidadeManRegras::Nota(), area);
    FLabelNota->setObjectName(u"LabelNota"_s);
    FLabelNota->setWordWrap(true);

    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"&Nome:"_s, FEditNome);
    l->addRow(u"&Estado:"_s, FComboEstado);
    l->addRow(u"&País:"_s, FComboPais);
    l->addRow(u"Código &IBGE:"_s, FEditIBGE);
    l->addRow(u"Código SI&AFI:"_s, FEditSIAFI);
    l->addRow(FLabelNota);
    l->addRow(u"Código SE&TEC:"_s, FEditSETEC);
    // Hidden until the rules ask for it.
    l->setRowVisible(FLabelNota, false);

    // Both lists are filled before the signal is connected, so this first load cannot run
    // PaisAlterado.
    FComboPais->Recarregar();
    FComboEstado->Recarregar();
    // The combo writes the key to the field before it tells, so the rules read the new country.
    connect(FComboPais, &TLookupComboBox::valueChanged, this, &TFormCidadeMan::PaisAlterado);
}

void TFormCidadeMan::vincularMascara(QLineEdit* Edit, TField* Campo)
{
    (new TDataBinding(Edit, DataSource(), Campo->FieldName()))->UsarMascara(Campo->EditMask());
}

void TFormCidadeMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    auto* cidade = qobject_cast<TDmCidadeClient*>(DataModule());
    // Binds only for the city data set of this form's own data module, and only once: a binding
    // already on FEditNome means that an earlier call did the work, and a second pass would bind
    // each editor twice.
    if (!ADataSet || !cidade || ADataSet != cidade->cdsCidade || TDataBinding::De(FEditNome))
        return;
    FRegras = std::make_unique<TCidadeManRegras>(*cidade, *FEstados);
    // The record's UF and country follow the state and country picked, so the list's row shows
    // them once saved (the module's data module declares its lookups only when asked for one).
    cidade->EstadoLookup();
    const std::pair<QWidget*, QString> editores[] = {{FEditNome, u"NOME"_s},
                                                     {FComboEstado, u"ESTADO_ID"_s},
                                                     {FComboPais, u"PAIS_ID"_s},
                                                     {FEditSETEC, u"CODIGO_SETEC"_s}};
    for (const auto& [editor, campo] : editores)
        new TDataBinding(editor, DataSource(), campo);
    vincularMascara(FEditIBGE, cidade->CODIGO_IBGE);
    vincularMascara(FEditSIAFI, cidade->CODIGO_SIAFI);
    // The rules exist only from here on, so the rows are set for the country of the current record
    // at once.
    PaisAlterado();
}

void TFormCidadeMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    // Runs after the base class has started the edit, so the rows match the record now being
    // edited, not the one shown before.
    PaisAlterado();
}

void TFormCidadeMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    PaisAlterado();
}

// One row answers for three: PaisAlterado gives the state, IBGE and SIAFI rows the same
// visibility.
bool TFormCidadeMan::EstadoECodigosVisiveis() const { return LayoutDetalhes()->isRowVisible(FComboEstado); }

bool TFormCidadeMan::NotaVisivel() const { return LayoutDetalhes()->isRowVisible(FLabelNota); }

void TFormCidadeMan::PaisAlterado()
{
    // Nothing to do until SetDataSet has created the rules.
    if (!FRegras)
        return;
    // The rules run before the state combo is reloaded below, because they work on FEstados, the
    // list that combo shows. When EstadoECodigos is false the state, IBGE and SIAFI rows
    // disappear, while name, country and SETEC stay.
    const TVisibilidadeCidade v = FRegras->PaisAlterado();
    QFormLayout* l = LayoutDetalhes();
    for (QWidget* w : {static_cast<QWidget*>(FComboEstado), static_cast<QWidget*>(FEditIBGE), static_cast<QWidget*>(FEditSIAFI)})
        l->setRowVisible(w, v.EstadoECodigos);
    l->setRowVisible(FLabelNota, v.Nota);
    // The states of the chosen country; a state of another one is no longer shown.
    FComboEstado->Recarregar();
}

void TFormCidadeMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    if (!FRegras)
        return;
    try {
        FRegras->ValidarEntradas();
    } catch (EValidationError& e) {
        // The error is caught by reference and thrown on with a bare throw, so the same exception
        // leaves here, now naming the state combo as the control at fault.
        e.setComponent(FComboEstado);
        throw;
    }
}

void TFormCidadeMan::GravarAlteracoes()
{
    // Must come before the base class saves. The rules are told whether the combo shows a state,
    // not whether ESTADO_ID has a value: after a change of country the field may still hold a key
    // that the list no longer shows.
    if (FRegras)
        FRegras->AntesDeGravar(FComboEstado->currentText().trimmed().isEmpty());
    TFormBaseEditDx::GravarAlteracoes();
}
