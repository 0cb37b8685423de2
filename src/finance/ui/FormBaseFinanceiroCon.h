#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/GridStyle.h"
#include "forms/ui/BaseConsultaCadastro.h"

class TDmFinanceiro;
class TGridColumn;

// "Financeiro": the base of the finance entry lists. VALOR_FINAL gets footer and group totals in
// which payables count negative (receivables minus payables), a negative footer in red; rows are
// grey when cancelled, red for payables, bold while open; the registry delete marks the rows
// without the category check.
class TFormBaseFinanceiroCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormBaseFinanceiroCon(QWidget* parent = nullptr);
    ~TFormBaseFinanceiroCon() override;

    static QString FormatoTotal() { return QStringLiteral("R$ ,0.00;-R$ ,0.00"); }

    TDmFinanceiro* Financeiro() const;
    bool FDestacarNaoLiquidados = true;
    TGridColumn* GridViewColumnValorFinal = nullptr;

    void SetDataSet(TQueryDataSet* Value) override;
    bool RegistroCancelado(const TGridRowInfo& ARecord) override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;
    void MarcarRegistrosExcluidos() override;

    // The style of a data row by its state, before the base's (null: none of its own).
    const TGridStyle* EstiloRegistro(int RecordIndex) const;

private:
    TGridStyle sublinhado(const TGridStyle* Estilo) const;

    // The underlined forms of no style, red, bold and red bold (closed card invoices).
    TGridStyle FSublinhado[4];
};
