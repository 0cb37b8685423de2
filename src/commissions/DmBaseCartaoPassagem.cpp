#include "commissions/DmBaseCartaoPassagem.h"

#include "data/QueryDataSet.h"
#include "data/ZinvoLib.h"
#include "finance/FormatadorNumeroCartaoCredito.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmBaseCartaoPassagem::TDmBaseCartaoPassagem(QObject* owner) : TCustomDM(owner) {}

TField* TDmBaseCartaoPassagem::CampoID() const
{
    return DataSet() ? DataSet()->FindField(u"ID"_s) : nullptr;
}

void TDmBaseCartaoPassagem::DataModuleCreate()
{
    TCustomDM::DataModuleCreate();
    // The grid shows the number with its middle hidden; the value and the files keep it whole.
    if (TField* numero = CampoNumeroCartao())
        numero->OnGetText = [this](TField& campo, QString& texto, bool) {
            TField* operador = CampoOperador();
            if (!operador || operador->IsNull() || campo.IsNull())
                texto.clear();
            else
                texto = TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitos(operador->AsString(), campo.AsString());
        };
}

void TDmBaseCartaoPassagem::PreencherID(TDataSet& DataSet)
{
    if (DataSet.State() != TDataSetState::dsInternalCalc)
        return;
    TField* id = DataSet.FindField(u"ID"_s);
    if (id && id->IsNull())
        id->setAsString(GerarGUID());
}
