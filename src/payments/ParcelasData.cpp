#include "payments/ParcelasData.h"

#include "data/ZinvoLib.h"
#include "platform/ClientDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmParcelas::TDmParcelas(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet<TClientDataSet>(u"cds"_s);
    cds->FieldDefs().Add(u"Parcela"_s, TFieldType::ftInteger);
    cds->FieldDefs().Add(u"ChequeNumero"_s, TFieldType::ftInteger);
    cds->FieldDefs().Add(u"Vencimento"_s, TFieldType::ftDate, 0, true);
    cds->FieldDefs().Add(u"Valor"_s, TFieldType::ftCurrency, 0, true);
    cds->CreateDataSet();
    cds->FieldByName(u"ChequeNumero"_s).setDisplayLabel(u"Número Cheque"_s);
    cds->setIndexFieldNames(u"Vencimento"_s);
    cds->BeforePost = [](TDataSet& ds) {
        if (ds.FieldByName(u"Valor"_s).AsCurrency() <= Currency())
            throw EValidationError(u"Valor da parcela deve ser maior que zero."_s);
    };
}

void TDmParcelas::Atualizar(int Parcelas, Currency Valor, const QDate& Vencimento, TPeriodicidade Periodo,
                            std::optional<int> ChequeNumero)
{
    FTotal = Valor;
    cds->DisableControls();
    struct Reativar {
        TClientDataSet* ds;
        ~Reativar() { ds->EnableControls(); }
    } reativar{cds};

    while (!cds->IsEmpty()) {
        cds->First();
        cds->Delete();
    }
    TField& cheque = cds->FieldByName(u"ChequeNumero"_s);
    if (Parcelas < 1 || Valor <= Currency() || (!ChequeNumero && cheque.Required()))
        return;

    Currency parcela;
    Currency diferenca;
    DividirEmParcelas(Parcelas, parcela, diferenca, Valor);
    int numero = ChequeNumero ? *ChequeNumero - 1 : 0;
    for (int i = 1; i <= Parcelas; ++i) {
        cds->Insert();
        try {
            cds->FieldByName(u"Parcela"_s).setAsInteger(i);
            if (ChequeNumero)
                cheque.setAsInteger(++numero);
            cds->FieldByName(u"Vencimento"_s).setAsDate(TDateUtilsZinvo::GerarDataPeriodo(Periodo, i - 1, Vencimento));
            cds->FieldByName(u"Valor"_s).setAsCurrency(i == Parcelas ? parcela + diferenca : parcela);
            cds->Post();
        } catch (...) {
            // The refused row is not left half-inserted in the list.
            cds->Cancel();
            throw;
        }
    }
}
