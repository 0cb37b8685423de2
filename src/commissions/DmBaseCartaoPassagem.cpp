/*
 * Base for the data modules behind the card ticket exports: it builds a format's dataset with its
 * parameters, fields and grid view, gives rows an id and masks the card number on display. A
 * format calls CriarDataSetFormato to fill its field members; until then DataSet() is not set by
 * this code and the field lookups can return null.
 */
#include "commissions/DmBaseCartaoPassagem.h"

#include "data/QueryDataSet.h"
#include "data/ZinvoLib.h"
#include "finance/FormatadorNumeroCartaoCredito.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"

using namespace Qt::StringLiterals;

TDmBaseCartaoPassagem::TDmBaseCartaoPassagem(QObject* owner) : TCustomDM(owner) {}

TField* TDmBaseCartaoPassagem::CampoID() const
{
    return DataSet() ? DataSet()->FindField(u"ID"_s) : nullptr;
}

TField* TDmBaseCartaoPassagem::campo(const char* Nome) const
{
    return DataSet() ? DataSet()->FindField(QString::fromLatin1(Nome)) : nullptr;
}

TQueryDataSet* TDmBaseCartaoPassagem::CriarDataSetFormato(const QString& Nome, const QString& Provedor,
                                                          std::span<const TDefinicaoCampo> Campos,
                                                          std::span<TField** const> Membros,
                                                          std::initializer_list<TField* const*> CamposVisao)
{
    // The two lists run in parallel: the field made from Campos[i] is stored through Membros[i],
    // so their order must match as well as their size.
    Q_ASSERT(Campos.size() == Membros.size());
    TQueryDataSet* ds = AddDataSet(Nome);
    ds->setProviderName(Provedor);
    ds->Params().CreateParam(TFieldType::ftWideString, u"PTIPO_CARTAO"_s, TParamType::ptInput);
    ds->Params().CreateParam(TFieldType::ftWideString, u"PPASSAGEM_AEREA_ID"_s, TParamType::ptInput);
    const std::vector<TField*> f = TDefinicaoCampo::Criar(*ds, Campos);
    for (size_t i = 0; i < f.size(); ++i)
        *Membros[i] = f[i];
    ds->OnCalcFields = [](TDataSet& d) { PreencherID(d); };
    // The whole card number goes to the file only, never to a log.
    ds->CamposSecretos() << u"NUMERO_CARTAO"_s;
    SetDataSet(ds);
    // CamposVisao points to the members, not to the fields, because the members are filled only by
    // the loop above; they can be read from here on.
    std::vector<TField*> visao;
    for (TField* const* c : CamposVisao)
        visao.push_back(*c);
    ds->CreateView(u"Padrão"_s, visao, true);
    return ds;
}

void TDmBaseCartaoPassagem::DataModuleCreate()
{
    TCustomDM::DataModuleCreate();
    // The grid shows the number with its middle hidden; the value and the files keep it whole.
    if (TField* numero = CampoNumeroCartao())
        numero->OnGetText = [this](TField& campo, QString& texto, bool) {
            // Without an operator the number cannot be masked in its format, so nothing is shown
            // rather than the whole number.
            TField* operador = CampoOperador();
            if (!operador || operador->IsNull() || campo.IsNull())
                texto.clear();
            else
                texto = TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitos(operador->AsString(), campo.AsString());
        };
}

void TDmBaseCartaoPassagem::PreencherID(TDataSet& DataSet)
{
    // Acts only in the internal calculation and only on a null id, so a row keeps its GUID when it
    // is calculated again. Exports that look up split values pass the row's ID as a key, and a
    // changing one would no longer match.
    if (DataSet.State() != TDataSetState::dsInternalCalc)
        return;
    TField* id = DataSet.FindField(u"ID"_s);
    if (id && id->IsNull())
        id->setAsString(GerarGUID());
}
