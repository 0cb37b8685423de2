#pragma once

#include "imports/ui/FormBaseIntegracaoVendaCon.h"

#include <QDateTime>

#include <functional>

class QLabel;
class TDateEditNulo;

// The query of the outside bookings of one day: the default query screen of every integration.
// The date opens on today and each change of it runs the query.
class TFormBaseIntegracaoPeriodoVendaCon : public TFormBaseIntegracaoVendaCon
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormBaseIntegracaoPeriodoVendaCon(QWidget* parent = nullptr);
    ~TFormBaseIntegracaoPeriodoVendaCon() override;

    static inline const QString MensagemNenhumaVenda = QStringLiteral("Nenhuma venda pendente de importação.");
    static inline const QString MensagemInformeData = QStringLiteral("Informe uma data para consultar.");

    void SetDataModule(TDmBaseIntegracao* Value) override;
    void DoAfterShow() override;
    // A blank value keeps "Consultar vendas do dia:".
    void SetPeriodoLabelCaption(const QString& Value);

    TDateEditNulo* EditData() const { return FEditData; }
    QLabel* LayoutItemConsultaVendas() const { return FLabelConsultaVendas; }

    std::function<void(const QDateTime& Inicio, const QDateTime& Fim)> OnConsultarDatas;

protected:
    void Consultar() override;
    void FocarFiltro() override;
    virtual void ValidarData();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDateEditNulo* FEditData = nullptr;
    QLabel* FLabelConsultaVendas = nullptr;
};
