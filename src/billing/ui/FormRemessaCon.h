#pragma once

#include "finance/ui/FormBaseFinanceiroCon.h"

#include <QString>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class TBaseGerarRemessa;
class TLookupComboBox;

// "Remessa": the receivables of one billing account that can go into a remittance, and the
// remittance of every listed row into a folder the user picks. After a refused run the entries'
// complaints show in the validity column.
class TFormRemessaCon : public TFormBaseFinanceiroCon
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDGerarRemessa = "{1BA7FB32-B305-4543-A573-3829042FAFAA}";

    Q_INVOKABLE explicit TFormRemessaCon(QWidget* parent = nullptr);
    ~TFormRemessaCon() override;

    TLookupComboBox* ComboContaCobranca = nullptr;
    QCheckBox* CheckSemContaBoleto = nullptr;
    QAction* ActionGerarRemessa = nullptr;
    TGridColumn* GridViewColumnValido = nullptr;

    void GerarRemessa();
    // The validity column, last, with the entries' complaints as hints; or hidden.
    void MostrarColunaValido(bool Mostrar);

    // The folder chosen from Inicio; empty when cancelled. A folder browser unless set.
    static inline std::function<QString(QWidget*, const QString& Inicio)> OnEscolherPasta;

    void SetDataSet(TQueryDataSet* Value) override;
    void AdicionarCondicoes() override;
    void ActionListUpdate() override;

private:
    std::unique_ptr<TBaseGerarRemessa> FGerarRemessa;
    QString FContaCobrancaID;
};
