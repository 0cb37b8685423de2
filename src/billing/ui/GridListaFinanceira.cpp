/*
 * Helpers that set up a finance grid and open its entries for editing. They find columns by field
 * name and mostly skip what the grid lacks, so one call can serve lists with different fields.
 * Sums and display texts are changed through handlers left on the grid's columns and summary
 * items, which run later, while the records in the dataset stay untouched.
 */
#include "billing/ui/GridListaFinanceira.h"

#include "forms/FormatoExibicao.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridSummaryItem.h"
#include "forms/GridTableView.h"
#include "forms/GridValores.h"
#include "forms/IEntityModule.h"
#include "data/ValidationError.h"
#include "platform/Currency.h"
#include "platform/ClientDataSet.h"
#include "shell/ModuleManager.h"

#include <QHBoxLayout>
#include <QString>
#include <QWidget>

using namespace Qt::StringLiterals;

void GridListaFinanceira::Larguras(TGridTableView* View, std::initializer_list<std::pair<const char*, int>> Colunas)
{
    for (const auto& [nome, largura] : Colunas)
        if (TGridColumn* c = View->GetColumnByFieldName(QString::fromLatin1(nome)))
            c->SetWidth(largura);
}

void GridListaFinanceira::SomarValor(TGridTableView* View)
{
    TGridColumn* valor = View->GetColumnByFieldName(u"VALOR"_s);
    if (!valor)
        return;
    TGridSummary& s = View->DataController()->Summary();
    s.AddFooterSummaryItem(valor, skSum);
    s.AddDefaultGroupSummaryItem(valor, skSum);
    // The count is optional: without a "DATA" column the sums are still added.
    if (TGridColumn* data = View->GetColumnByFieldName(u"DATA"_s))
        s.AddDefaultGroupSummaryItem(data, skCount);
}

bool GridListaFinanceira::EditarLancamento(const QString& FinanceiroID)
{
    // The caller gets the same false as for an editor closed without saving.
    if (FinanceiroID.isEmpty())
        return false;
    // The cast gives null both when no module has this ID and when the one found is not an entity
    // module, so both cases end in the same message.
    auto* modulo = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(u"{368984F6-14DA-4B88-B81D-BAEA6550734C}"_s));
    if (!modulo)
        throw EValidationError(u"O módulo de contas a pagar e receber não está disponível."_s);
    return modulo->Editar(FinanceiroID);
}

void GridListaFinanceira::SomarComDebitoNegativo(TGridTableView* View, const char* Campo, const char* Movimento,
                                                 const QString& Formato)
{
    TGridColumn* coluna = View->GetColumnByFieldName(QString::fromLatin1(Campo));
    TClientDataSet* ds = View->DataController()->DataSet();
    TField* movimento = ds ? ds->FindField(QString::fromLatin1(Movimento)) : nullptr;
    // Without a dataset, the column or the movement field, no summary is added at all, rather than
    // one with unsigned amounts.
    if (!coluna || !movimento)
        return;
    // The handler keeps the bare view and field pointers, so both must live as long as the summary
    // items that hold it.
    const auto comSinal = [View, movimento](int Registro, QVariant& Valor) {
        const Currency v = TGridValores::Moeda(Valor);
        // Only an exact "D" turns the sign: a "D" row of 30 beside another row of 100 sums to 70.
        Valor = QVariant::fromValue(View->DataController()->Value(Registro, movimento).toString() == u"D"_s ? -v : v);
    };
    TGridSummary& s = View->DataController()->Summary();
    // Footer and groups get the same handler, so that the group totals add up to the footer.
    s.AddFooterSummaryItem(coluna, skSum, Formato)->OnGetRecordValue = comSinal;
    s.AddDefaultGroupSummaryItem(coluna, skSum, Formato)->OnGetRecordValue = comSinal;
}

QHBoxLayout* GridListaFinanceira::NovaLinhaFiltros(QWidget* Grupo, const QString& Nome, QWidget*& Linha)
{
    // The new row comes back through Linha, so the caller can show or hide it as a whole, while
    // the returned layout takes the filters.
    Linha = new QWidget(Grupo);
    Linha->setObjectName(Nome);
    auto* layout = new QHBoxLayout(Linha);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    return layout;
}

void GridListaFinanceira::FormatarColuna(TGridTableView* View, const char* Campo, const QString& Formato, bool SemSinal)
{
    TGridColumn* coluna = View->GetColumnByFieldName(QString::fromLatin1(Campo));
    if (!coluna)
        return;
    // Formato is captured by value because the handler outlives this call. Setting it replaces a
    // handler the column already had.
    coluna->OnGetDisplayText = [View, Formato, SemSinal](TGridColumn* Coluna, int Registro, QString& Texto) {
        const QVariant v = View->DataController()->Value(Registro, Coluna);
        // A null value keeps the text it came with instead of being formatted.
        if (!Formato.isEmpty() && !v.isNull())
            Texto = TFormatoExibicao::Formatar(v, Formato);
        // Every "-" in the text goes, not only a leading one: "-12.50" shows as "12.50".
        if (SemSinal)
            Texto.remove(u'-');
    };
}

void GridListaFinanceira::OferecerColunas(TGridTableView* View, std::initializer_list<const char*> Campos)
{
    for (int i = 0; i < View->ColumnCount(); ++i) {
        TGridColumn* c = View->Columns(i);
        bool oferecida = false;
        for (const char* campo : Campos)
            oferecida = oferecida || c->FieldName() == QLatin1String(campo);
        // The flag is set on each column, so a field left out of Campos is withdrawn even if it
        // was offered before.
        c->SetVisibleForCustomization(oferecida);
    }
}
