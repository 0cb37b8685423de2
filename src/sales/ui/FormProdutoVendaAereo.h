#pragma once

#include "sales/ui/FormProdutoVendaComPaxMan.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTimeEdit;
class TDateEditNulo;

// The air ticket: destination, the DU card fee, the flight segments of the line and its included
// services with the boarding and return dates, which the segments fill when there are any.
class TFormProdutoVendaAereo : public TFormProdutoVendaComPaxMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoVendaAereo(QWidget* parent = nullptr);

    QString TituloDataInicio() const override { return QStringLiteral("Data Início"); }
    QString TituloDataFim() const override { return QStringLiteral("Retorno"); }
    QString TituloFornecedor() const override { return QStringLiteral("Companhia Aérea"); }
    const QMetaObject* ClassePassageiroMan() const override;
    QString NomeViewPassageiros() const override { return QStringLiteral("Passagem Aérea"); }
    void ValidarProduto() override;

    // The segment editor on a new segment of the line; true when confirmed.
    bool ActionAdicionarTrechoExecute();
    bool EditarTrecho();
    // The dates of the services tab follow whether the line has segments.
    void AtualizarDatas();

    TVerticalGridRow *ComboDestinoAereo = nullptr, *EditTaxaCCDU = nullptr;
    TDataSource* dsTrechos = nullptr;
    TGrid* GridTrechos = nullptr;
    TGridTableView* GridViewTrechos = nullptr;
    QAction* ActionAdicionarTrecho = nullptr;
    QPushButton* ButtonAdicionarTrecho = nullptr;
    QWidget* cxTabSheetServicos = nullptr;
    QPlainTextEdit* MemoServicosInclusos = nullptr;
    TDateEditNulo *EditDataEmbarque = nullptr, *EditDataRetorno = nullptr;
    QTimeEdit *EditHoraInicio = nullptr, *EditHoraFim = nullptr;
    QGroupBox* LayoutGroupDatas = nullptr;
    QLabel* LabelExplicativo = nullptr;

protected:
    void PrepararTipo() override;
    void ValidarEntradas() override;
    void ConfigurarFormatosValores() override;
    void AjustarEspacador() override;

private:
    int quantidadeTrechos() const;
};

// The agency's air ticket: prints the line's operation order.
class TFormProdutoVendaAereoAgencia : public TFormProdutoVendaAereo
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoVendaAereoAgencia(QWidget* parent = nullptr);

    void ActionImprimirOPExecute();

    QAction* ActionImprimirOP = nullptr;
    QPushButton* ButtonImprimirOP = nullptr;
    bool FImprimirServicos = false;
    bool FImprimirObservacoes = false;

protected:
    void PrepararTipo() override;
};
