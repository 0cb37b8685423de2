#pragma once

#include "reports/BaseFaturaClienteReportData.h"

#include <memory>

class TFaturaPersonalizadaData;

// The custom client invoice: the products by cost centre, each printing the fields the user chose
// ("Detalhes", a rule, "DetalhesRodape"), the centre's totals, the retention table when the
// invoice has retentions and "LeiKandir" is chosen, the totals block and the instructions.
class TDmFaturaPersonalizadaReport : public TDmBaseFaturaClienteReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFaturaPersonalizadaReport(QObject* owner = nullptr);
    ~TDmFaturaPersonalizadaReport() override;

    // An invoice without products fetches the entry with an empty key: "Registro não encontrado: ".
    void ConfigurarDados() override;
    QVariant ObterDetalheDocumento() override;
    void ReportGetValue(const QString& VarName, QVariant& Value) override;

    // Built by ConfigurarDados.
    TFaturaPersonalizadaData* FaturaPersonalizada() const { return FFaturaPersonalizada.get(); }

protected:
    QString LayoutPadrao() const override;
    const TTotalRetencaoFaturaProdutos& TotalRetencaoImpressa() override;

private:
    void OcultarLeiKandir();

    std::unique_ptr<TFaturaPersonalizadaData> FFaturaPersonalizada;
};
