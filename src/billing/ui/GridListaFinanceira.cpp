#include "billing/ui/GridListaFinanceira.h"

#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"

#include <QString>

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
    if (TGridColumn* data = View->GetColumnByFieldName(u"DATA"_s))
        s.AddDefaultGroupSummaryItem(data, skCount);
}
