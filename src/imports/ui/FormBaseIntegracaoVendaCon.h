#pragma once

#include "imports/ui/FormBaseIntegracao.h"

#include <functional>

class QAction;
class TGrid;
class TGridColumn;
class TGridTableView;

// Base of the screens on which the user looks up the outside bookings and picks the one to
// import: a read-only grid over the module's found bookings with their import status. The kind of
// filter comes from the descendants (Consultar and FocarFiltro).
class TFormBaseIntegracaoVendaCon : public TFormBaseIntegracao
{
    Q_OBJECT

public:
    explicit TFormBaseIntegracaoVendaCon(QWidget* parent = nullptr);
    ~TFormBaseIntegracaoVendaCon() override;

    static inline const QString MensagemSelecione = QStringLiteral("Selecione uma venda a ser importada.");

    void SetDataModule(TDmBaseIntegracao* Value) override;
    // Empties the list and runs this screen's query; the action is off (and the hourglass on)
    // while it runs, whatever way it ends.
    void ActionConsultarExecute();
    void ValidarEntradas() override;
    void DoAfterShow() override;

    // The document as listed: with its import status in parentheses when it has one.
    static QString TextoDocumento(const QString& Documento, int Status);
    // Not imported and reissued bookings are the ones worth importing: drawn in bold.
    static bool StatusEmNegrito(int Status) { return Status == 0 || Status == 2; }

    TGrid* Grid() const { return FGrid; }
    TGridTableView* GridView() const { return FGridView; }
    TGridColumn* GridViewColumnDocumento() const { return FColumnDocumento; }
    TGridColumn* GridViewColumnPassageiro() const { return FColumnPassageiro; }
    TGridColumn* GridViewColumnData() const { return FColumnData; }
    TGridColumn* GridViewColumnStatus() const { return FColumnStatus; }
    QAction* ActionConsultar() const { return FActionConsultar; }

    // True when the last query's warnings were already shown to the user (an empty list is
    // then no error).
    std::function<bool()> OnRetornouAvisos;

protected:
    virtual void Consultar() = 0;
    // Enter in a filter field must not close the dialog.
    virtual void CampoFiltroEnter();
    virtual void CampoFiltroExit();
    virtual void FocarFiltro() {}
    void ValidarResultado(const QString& Mensagem);
    void showEvent(QShowEvent* event) override;

private:
    TGrid* FGrid = nullptr;
    TGridTableView* FGridView = nullptr;
    TGridColumn *FColumnDocumento = nullptr, *FColumnPassageiro = nullptr, *FColumnData = nullptr,
                *FColumnStatus = nullptr;
    QAction* FActionConsultar = nullptr;
};
