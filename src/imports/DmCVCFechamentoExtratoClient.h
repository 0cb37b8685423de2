#pragma once

#include "data/CustomDataModule.h"

#include <QDate>

#include <memory>

class TCVCFechamentoExtratoValidadorPeriodo;
class TDmFechamentoExtratoCVCDetalhes;
class TField;

// The closing screen's data: one row per movement day of the period with the day's totals
// (provider "dspFechamentoExtratoResumo"), the day's statement lines as its detail, the period's
// closing date and the period rule. With SomenteRepasse it serves the master franchise.
class TDmCVCFechamentoExtratoClient : public TCustomDM
{
    Q_OBJECT

public:
    explicit TDmCVCFechamentoExtratoClient(QObject* owner = nullptr, bool SomenteRepasse = false);
    ~TDmCVCFechamentoExtratoClient() override;
    // Built and wired (AfterConstruction).
    static TDmCVCFechamentoExtratoClient* Criar(QObject* owner, bool SomenteRepasse);

    // The period DataInicio..DataFim; DataFim becomes the closing date.
    virtual void AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim);
    void ConfigurarVizualizacaoMasterFraqueado();

    QDate DataFechamento() const { return FDataFechamento; }
    bool SomenteRepasse() const { return FSomenteRepasse; }
    TDmFechamentoExtratoCVCDetalhes* Detalhes() const { return FDetalhes; }
    // Built with the module: its earliest-open-date query runs then.
    TCVCFechamentoExtratoValidadorPeriodo& ValidadorPeriodo() const { return *FValidadorPeriodo; }

    TQueryDataSet* cds = nullptr;
    TField *DATA_MOVIMENTACAO, *TOTAL_LANCAMENTOS, *TOTAL_TAXAS, *TOTAL_DESCONTOS, *TOTAL_ABATIMENTOS,
        *COMISSAO_CALCULADA, *COMISSAO_RETIDA, *DEPOSITO, *OPFAX, *SALDO;

private:
    void BuscarDetalhes();

    QDate FDataFechamento;
    bool FSomenteRepasse = false;
    TDmFechamentoExtratoCVCDetalhes* FDetalhes = nullptr;
    std::unique_ptr<TCVCFechamentoExtratoValidadorPeriodo> FValidadorPeriodo;
};
