/*
 * Prepares the editors of the payment forms: two-way links between an editor and an integer field,
 * fixed lists whose codes are stored in the record, and the lookup of billing accounts. A link
 * reads the field when the data source signals a change and writes it when the editor changes,
 * with one flag stopping each direction from triggering the other. Writes put a browsing dataset
 * in edit mode but do not post it.
 */
#include "payments/ui/ConfiguradoresPagamentoVenda.h"

#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "forms/DataSource.h"
#include "forms/ui/ImageComboBox.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"

#include <QComboBox>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* NomeVinculo = "VinculoValorCampo";

} // namespace

TVinculoValorCampo::TVinculoValorCampo(QSpinBox* Editor, TDataSource* DataSource, const QString& Campo)
    : QObject(Editor), FEditor(Editor), FDataSource(DataSource), FCampo(Campo)
{
    // The fixed name is what lets De find the link among the editor's direct children.
    setObjectName(QString::fromLatin1(NomeVinculo));
    connect(Editor, &QSpinBox::valueChanged, this, [this](int v) {
        auto* spin = static_cast<QSpinBox*>(FEditor.data());
        // The minimum stands for "no value" only when the spin box has a special text. With
        // minimum 0 and such a text, 0 clears the field; without the text, 0 is stored as 0.
        gravar(v < spin->minimum() || (v == spin->minimum() && !spin->specialValueText().isEmpty()) ? QVariant() : QVariant(v));
    });
    connect(DataSource, &TDataSource::DataChanged, this, &TVinculoValorCampo::Ler);
    connect(DataSource, &TDataSource::DataSetTrocado, this, &TVinculoValorCampo::Ler);
    Ler();
}

TVinculoValorCampo::TVinculoValorCampo(TImageComboBox* Editor, TDataSource* DataSource, const QString& Campo)
    : QObject(Editor), FEditor(Editor), FDataSource(DataSource), FCampo(Campo)
{
    setObjectName(QString::fromLatin1(NomeVinculo));
    connect(Editor, &QComboBox::currentIndexChanged, this,
            [this] { gravar(static_cast<TImageComboBox*>(FEditor.data())->Value()); });
    connect(DataSource, &TDataSource::DataChanged, this, &TVinculoValorCampo::Ler);
    connect(DataSource, &TDataSource::DataSetTrocado, this, &TVinculoValorCampo::Ler);
    Ler();
}

TVinculoValorCampo* TVinculoValorCampo::De(const QObject* Editor)
{
    return Editor ? Editor->findChild<TVinculoValorCampo*>(QString::fromLatin1(NomeVinculo), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// Resolved on each use, because the source can change its dataset or the dataset can be closed.
// Null means there is nothing to read or write.
TField* TVinculoValorCampo::campo() const
{
    TDataSet* ds = FDataSource ? FDataSource->DataSet() : nullptr;
    return ds && ds->Active() ? ds->FindField(FCampo) : nullptr;
}

// FLendo guards both directions: the editor's change signal does not write back what was just
// read, and the field write in gravar does not reload the editor halfway. A missing or null field
// shows the minimum in a spin box and no value in a combo.
void TVinculoValorCampo::Ler()
{
    TField* f = campo();
    if (!FEditor || FLendo)
        return;
    FLendo = true;
    if (auto* spin = qobject_cast<QSpinBox*>(FEditor.data()))
        spin->setValue(!f || f->IsNull() ? spin->minimum() : f->AsInteger());
    else if (auto* combo = qobject_cast<TImageComboBox*>(FEditor.data()))
        combo->setValue(!f || f->IsNull() ? QVariant() : QVariant(f->AsInteger()));
    FLendo = false;
}

void TVinculoValorCampo::gravar(const QVariant& Valor)
{
    TField* f = campo();
    if (FLendo || !f)
        return;
    // An unchanged value must not put the record in edit mode: 3 over a stored 3, or no value over
    // a null field, stops here.
    const bool igual = Valor.isValid() ? !f->IsNull() && f->AsInteger() == Valor.toInt() : f->IsNull();
    if (igual)
        return;
    TDataSet* ds = f->DataSet();
    if (ds->State() == TDataSetState::dsBrowse)
        ds->Edit();
    FLendo = true;
    if (Valor.isValid())
        f->setAsInteger(Valor.toInt());
    else
        f->Clear();
    FLendo = false;
}

void TConfiguradorComboBoxPeriodo::Configurar(TImageComboBox* Combo)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    const QString itens[] = {u"Semanal"_s, u"Quinzenal"_s, u"Mensal"_s, u"Bimestral"_s,
                             u"Trimestral"_s, u"Semestral"_s, u"Anual"_s};
    // The position in the array is the stored code, so reordering the names would change the
    // meaning of saved records: 2 is "Mensal".
    for (int i = 0; i < 7; ++i)
        TConfiguradorImageComboBox::Adicionar(Combo, i, itens[i]);
}

void TConfiguradorImageComboBoxCartaoTipo::Configurar(TImageComboBox* Combo)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    // The codes come from the enum, the same one used when the card type is written to a payment.
    TConfiguradorImageComboBox::Adicionar(Combo, static_cast<int>(TTipoCartao::tcCredito), u"Crédito"_s);
    TConfiguradorImageComboBox::Adicionar(Combo, static_cast<int>(TTipoCartao::tcDebito), u"Débito"_s);
}

TConfiguradorComboBoxReferente::TConfiguradorComboBoxReferente(QComboBox* Combo, TField* Campo)
    : QObject(Combo), FCombo(Combo), FCampo(Campo)
{
    Combo->clear();
    Combo->addItem(u"Valor Produto"_s);
    Combo->addItem(u"Taxa RAV/DU"_s);
    // A null or absent field counts as 0. A stored 5 also shows item 0, but the field keeps its 5.
    const int valor = Campo && !Campo->IsNull() ? Campo->AsInteger() : 0;
    Combo->setCurrentIndex(valor == 0 || valor == 1 ? valor : 0);
    // Only what the user picks is written: a value unknown here stays until then.
    connect(Combo, &QComboBox::activated, this, [this](int indice) {
        if (!FCampo || !FCampo->DataSet() || !FCampo->DataSet()->Active())
            return;
        TDataSet* ds = FCampo->DataSet();
        if (ds->State() == TDataSetState::dsBrowse)
            ds->Edit();
        // The item index is the stored code, so the order of the two items above matters.
        FCampo->setAsInteger(indice);
    });
}

TQueryDataSet* TConfiguradorLookupComboBoxContaCobranca::Configurar(QObject* Combo, const QString& PermissaoID,
                                                                   TTipoRegistroCobranca Tipo)
{
    // The permission is resolved to its list of companies and the other overload does the work.
    return Configurar(Combo, TEmpresasDisponiveis::Lista(PermissaoID), Tipo);
}

TQueryDataSet* TConfiguradorLookupComboBoxContaCobranca::Configurar(QObject* Combo, const QStringList& Empresas,
                                                                   TTipoRegistroCobranca Tipo)
{
    // The combo works on its own clone, created with the combo as owner, so the company filter is
    // set there. The returned dataset belongs to that clone and must not be used after it is gone.
    TDmConta* contas = TDmConta::Clonar(Combo);
    contas->AdicionarFintechs = Tipo == TTipoRegistroCobranca::trcTodas;
    contas->FiltrarContasEmpresas(Empresas);
    TConfiguradorLookupComboBox::Executar(Combo, contas->cdsContaBoleto, ocComboListaFixa);
    return contas->cdsContaBoleto;
}

TQueryDataSet* TConfiguradorLookupComboBoxContaCobranca::ConfigurarPorEmpresa(QObject* Combo, const QString& EmpresaID,
                                                                             TTipoRegistroCobranca Tipo)
{
    return Configurar(Combo, QStringList{EmpresaID}, Tipo);
}
