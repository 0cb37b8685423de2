/*
 * Shows the register of rules as a search list that runs its search on opening and then sizes its
 * columns to the rows found.
 */
#include "invoices/ui/FormRegraNotaFiscalCon.h"

#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/cxGridUtils.h"

#include <QFontMetrics>

using namespace Qt::StringLiterals;

TFormRegraNotaFiscalCon::TFormRegraNotaFiscalCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setObjectName(u"FormRegraNotaFiscalCon"_s);
    setWindowTitle(u"Regras da Nota Fiscal"_s);
    // A short register: every rule shows when the list opens.
    SetPesquisarOnShow(true);
}

void TFormRegraNotaFiscalCon::AposPesquisar()
{
    TFormBaseConsultaCadastro::AposPesquisar();
    AjustarLarguraColunas();
}

void TFormRegraNotaFiscalCon::AjustarLarguraColunas()
{
    const QFontMetrics medida(font());
    TGridDataController* dc = GridView->DataController();
    constexpr int Margem = 16;
    for (TGridColumn* coluna : GridView->VisibleColumns()) {
        // A column without a field has no record text to measure and keeps its width.
        if (!coluna->Field())
            continue;
        int largura = medida.horizontalAdvance(coluna->Caption());
        // The caption is the starting minimum, so an empty result still leaves readable headers. A
        // widest text of 120 pixels gives a column of 136.
        for (int i = 0; i < dc->RecordCount(); ++i)
            largura = qMax(largura, medida.horizontalAdvance(dc->DisplayText(i, coluna)));
        coluna->SetWidth(largura + Margem);
    }
}
