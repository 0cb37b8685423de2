/*
 * Gives sales report screens the common pieces of their filter areas and row actions. Some
 * functions make named widgets for the caller to place, others turn a combo's state into a key or
 * a field, and the rest open or mail the records behind grid rows. No state is kept here between
 * calls.
 */
#include "commissions/ui/FiltrosRelatoriosVendas.h"

#include "data/QueryDataSet.h"
#include "forms/IEntityModule.h"
#include "forms/ui/BaseConsultaGrid.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/DataSet.h"
#include "platform/Field.h"
#include "registers/ui/EnviadorDeEmail.h"
#include "sales/BaseVendaDataClient.h"
#include "shell/ModuleManager.h"
#include "shell/VisualModule.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace FiltrosRelatoriosVendas {

TDisplayEmptyLookupComboBox* ComboTodos(const char* Nome, int Largura)
{
    auto* combo = new TDisplayEmptyLookupComboBox;
    combo->setObjectName(QString::fromLatin1(Nome));
    combo->setMinimumWidth(Largura);
    combo->setDisplayEmptyValue(TFormBaseConsultaGrid::TextoTodos());
    return combo;
}

TCheckComboBox* ComboMarcavel(const char* Nome, int Largura)
{
    auto* combo = new TCheckComboBox;
    combo->setObjectName(QString::fromLatin1(Nome));
    combo->setMinimumWidth(Largura);
    return combo;
}

// A null value and one made of blanks both come back as an empty string, so callers need only test
// isEmpty.
QString Valor(const TLookupComboBox* Combo)
{
    const QVariant v = Combo->Value();
    return v.isNull() ? QString() : v.toString().trimmed();
}

QWidget* Linhas(QWidget* Grupo, const char* Nome, std::vector<TLayoutFluxo*>& Linhas, int Quantidade)
{
    auto* filtros = new QWidget(Grupo);
    filtros->setObjectName(QString::fromLatin1(Nome));
    auto* coluna = new QVBoxLayout(filtros);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(4);
    // Rows are appended to whatever the vector already holds, so a caller that indexes from 0 must
    // pass it empty. The column layout owns the rows.
    for (int i = 0; i < Quantidade; ++i) {
        Linhas.push_back(new TLayoutFluxo);
        coluna->addLayout(Linhas.back());
    }
    return filtros;
}

void AbrirNoModulo(const char* ModuloID, TDataSet* DataSet, TField* Chave)
{
    if (!DataSet || !DataSet->Active() || DataSet->IsEmpty())
        return;
    const QString id = Chave->AsString().trimmed();
    // The cast gives null for a module that is not an entity module, and the call then ends
    // quietly. The dataset is read again only when Editar returns true.
    auto* modulo = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(ModuloID)));
    if (!id.isEmpty() && modulo && modulo->Editar(id))
        DataSet->Refresh();
}

void AbrirVenda(TDataSet* DataSet, TField* Venda) { AbrirNoModulo(TDmBaseVendaClient::ModuleIDVendas, DataSet, Venda); }

void PreencherComboCampos(QComboBox* Combo, const std::vector<TField*>& Campos)
{
    Q_ASSERT(!Campos.empty());
    Combo->clear();
    Combo->setEditable(false);
    // Each item keeps a bare pointer, so the fields must outlive the items. CampoSelecionado casts
    // it back from the same void*.
    for (TField* f : Campos)
        Combo->addItem(f->DisplayLabel(), QVariant::fromValue(static_cast<void*>(f)));
    Combo->setCurrentIndex(0);
}

TField* CampoSelecionado(const QComboBox* Combo)
{
    Q_ASSERT(Combo->count() > 0);
    return static_cast<TField*>(Combo->currentData().value<void*>());
}

void EnviarEmail(TFormBaseConsultaGrid* Lista, const QString& CampoNome, const QString& CampoEmail,
                 const QString& CampoPessoaID)
{
    TEnviadorDeEmail enviador(Lista);
    enviador.GridView = Lista->GridView;
    enviador.DataSet = Lista->DataSet();
    enviador.CampoNome = CampoNome;
    enviador.CampoEmail = CampoEmail;
    enviador.CampoPessoaID = CampoPessoaID;
    enviador.Module = dynamic_cast<TVisualModule*>(Lista->Module());
    enviador.Enviar();
}

} // namespace FiltrosRelatoriosVendas
