#pragma once

#include "data/CustomDataModule.h"

#include <QDate>

class TField;
class TQueryDataSet;

// The cash flow of the current company's accounts the user may see (the server computes every
// figure): the daily debits, credits and balance, the same per account, and the rows behind each
// day. Opened by parameters only; "1" asks for settled movements, "0" for everything still open too.
class TDmFluxoCaixa : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFluxoCaixa(QObject* owner = nullptr);
    ~TDmFluxoCaixa() override;

    // Closes the three datasets and sets their parameters: company and user of the session, the
    // range and the settled flag.
    void AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim, bool Liquidado);
    // The detail's description: the kind of a finance item, or the text as stored.
    static QString DescricaoDetalhe(const QString& Texto);

    TQueryDataSet* cdsFluxoCaixa = nullptr;
    TQueryDataSet* cdsFluxoPorConta = nullptr;
    TQueryDataSet* cdsDetalhe = nullptr;

    TField *cdsFluxoCaixaDATA, *cdsFluxoCaixaDEBITO, *cdsFluxoCaixaCREDITO, *cdsFluxoCaixaSALDO;
    TField *cdsFluxoPorContaCONTA_ID, *cdsFluxoPorContaDESCRICAO, *cdsFluxoPorContaDATA, *cdsFluxoPorContaDEBITO,
        *cdsFluxoPorContaCREDITO, *cdsFluxoPorContaSALDO;
    TField *cdsDetalheFINANCEIRO_ID, *cdsDetalheDATA, *cdsDetalheCONTA_ID, *cdsDetalheCONTA, *cdsDetalhePESSOA,
        *cdsDetalheDESCRICAO, *cdsDetalheVALOR_FINAL, *cdsDetalheVENDA_ID, *cdsDetalheVENDA_NUMERO, *cdsDetalheLIQUIDADO;
};
