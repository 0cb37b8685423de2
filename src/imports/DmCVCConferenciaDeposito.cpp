/*
 * Defines the dataset of the deposit check and narrows it by period, sale status and company. The
 * constructor only describes the fields and the query parameter; AdicionarCondicoes must run
 * before the dataset is opened, because it is what gives the company parameter its value.
 */
#include "imports/DmCVCConferenciaDeposito.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmCVCConferenciaDeposito::TDmCVCConferenciaDeposito(QObject* owner) : TCustomDM(owner)
{
    using T = TFieldType;
    cdsConferencia = AddDataSet(u"cdsConferencia"_s);
    cdsConferencia->setProviderName(u"dspConferenciaDeposito"_s);
    cdsConferencia->Params().CreateParam(T::ftFixedChar, u"PEMPRESA_ID"_s, TParamType::ptInput);
    // Creates a field and labels it only when a label is given; with nullptr the field keeps its
    // default caption, as the hidden key does. The label is read as UTF-8 because the texts carry
    // accents, while the field names are plain Latin-1.
    const auto campo = [this](const char* Nome, T Tipo, int Tamanho, const char* Rotulo) {
        TField* f = cdsConferencia->CreateField(QString::fromLatin1(Nome), Tipo, Tamanho);
        if (Rotulo)
            f->setDisplayLabel(QString::fromUtf8(Rotulo));
        return f;
    };
    CVC_EXTRATO_ID = campo("CVC_EXTRATO_ID", T::ftFixedChar, 36, nullptr);
    CVC_EXTRATO_ID->setRequired(true);
    CVC_EXTRATO_ID->setVisible(false);
    DATA_MOVIMENTACAO = campo("DATA_MOVIMENTACAO", T::ftDate, 0, "Data Movimentação");
    DATA_MOVIMENTACAO->setRequired(true);
    NUMERO_RECIBO = campo("NUMERO_RECIBO", T::ftString, 20, "Recibo");
    // The grid sorts receipts as numbers with a check digit.
    NUMERO_RECIBO->setTag(25);
    VENDA_NUMERO = campo("VENDA_NUMERO", T::ftInteger, 0, "Venda Nº");
    SITUACAO = campo("SITUACAO", T::ftFixedChar, 1, "Situação Venda");
    DEPOSITO = campo("DEPOSITO", T::ftCurrency, 0, "Depósito");
    DEPOSITO->setRequired(true);
    FATURADO = campo("FATURADO", T::ftCurrency, 0, "Faturado");
    RETIDO = campo("RETIDO", T::ftCurrency, 0, "Retido Intermediário");
    RECEBIDO = campo("RECEBIDO", T::ftCurrency, 0, "Recebido");
    ACRESCIMO = campo("ACRESCIMO", T::ftCurrency, 0, "Taxa de Serviço");
    DESCONTO = campo("DESCONTO", T::ftCurrency, 0, "Desconto");
    DESCONTO->setRequired(true);
    SALDO = campo("SALDO", T::ftCurrency, 0, "Saldo");
    // Calculated locally by OnCalcFields from VENDA_NUMERO, so it is not a column the provider has
    // to deliver.
    VENDA_VINCULADA = cdsConferencia->CreateField(u"VENDA_VINCULADA"_s, T::ftBoolean, 0, TFieldKind::fkInternalCalc);
    VENDA_VINCULADA->setDisplayLabel(u"Venda Vinculada"_s);
    // Worked out per row, so an open or a refresh never leaves pending changes behind.
    cdsConferencia->OnCalcFields = [this](TDataSet&) { VENDA_VINCULADA->setAsBoolean(!VENDA_NUMERO->IsNull()); };
    cdsConferencia->setPKField(CVC_EXTRATO_ID);
    SetDataSet(cdsConferencia);
}

void TDmCVCConferenciaDeposito::AdicionarCondicoes(const QVariant& DataInicio, const QVariant& DataFim,
                                                   bool SomenteVendasFechadas)
{
    TQueryDataSet& ds = *cdsConferencia;
    // Each bound is tested by itself, so a period may be open at either end. Both comparisons
    // include the given day: 1 to 31 March takes in movements of the 1st and of the 31st.
    if (DataInicio.isValid() && !DataInicio.isNull())
        ds.AddCondition(DATA_MOVIMENTACAO, qcMajorOrEqual, DataInicio);
    if (DataFim.isValid() && !DataFim.isNull())
        ds.AddCondition(DATA_MOVIMENTACAO, qcLessOrEqual, DataFim);
    // Compares the linked sale's status, so receipts without a linked sale, whose status is null,
    // drop out as well.
    if (SomenteVendasFechadas)
        ds.AddCondition(SITUACAO, qcEqual, u"F"_s);
    // Set even when no filter was chosen. The conditions above are added to those already present,
    // since nothing here clears them.
    ds.Params().ParamByName(u"PEMPRESA_ID"_s).Value = GetParamManager().CompanyID();
}
