#pragma once

#include "imports/ui/FormBaseIntegracaoAereo.h"

class QAction;
class QLabel;
class QPushButton;
class TDataSource;

// The day's query of a service that answers in pages: the previous and next buttons move the
// module's first record by the page size and query again; the label counts the listed rows.
class TFormBaseIntegracaoPaginadaVendaCon : public TFormBaseIntegracaoAereo
{
    Q_OBJECT

public:
    static inline const QString MensagemNenhumaVendaEncontrada = QStringLiteral("Nenhuma venda encontrada");

    Q_INVOKABLE explicit TFormBaseIntegracaoPaginadaVendaCon(QWidget* parent = nullptr);
    ~TFormBaseIntegracaoPaginadaVendaCon() override;

    void SetDataModule(TDmBaseIntegracao* Value) override;

    void ActionAnteriorExecute();
    void ActionProximaExecute();
    void AtualizarQuantidadeVendas();

    int QuantidadeRegistros() const { return FQuantidadeRegistros; }

    QPushButton* ButtonAnterior() const { return FButtonAnterior; }
    QPushButton* ButtonProxima() const { return FButtonProxima; }
    QAction* ActionAnterior() const { return FActionAnterior; }
    QAction* ActionProxima() const { return FActionProxima; }
    QLabel* LabelQuantidadeVendas() const { return FLabelQuantidadeVendas; }

protected:
    void setQuantidadeRegistros(int Value) { FQuantidadeRegistros = Value; }
    // A new day lists from its first page.
    virtual void EditDataPropertiesEditValueChanged();

private:
    QPushButton *FButtonAnterior = nullptr, *FButtonProxima = nullptr;
    QAction *FActionAnterior = nullptr, *FActionProxima = nullptr;
    QLabel* FLabelQuantidadeVendas = nullptr;
    TDataSource* FDataSourceVendas = nullptr;
    int FQuantidadeRegistros = 0;
};
