#pragma once

#include "commissions/DmCartaoPassagemCTA_CPB.h"
#include "commissions/RegistrarCommissions.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

#include <QJsonObject>
#include <QJsonValue>

#include <memory>

// CPB/CTA rows written on the client, without the server.
namespace cartao_teste {

using namespace Qt::StringLiterals;

inline std::unique_ptr<TDmCartaoPassagemCTA_CPB> moduloVazio()
{
    std::unique_ptr<TDmCartaoPassagemCTA_CPB> dm(TCustomDM::Criar<TDmCartaoPassagemCTA_CPB>());
    dm->cdsCPB_CTA->OpenEmpty();
    return dm;
}

// The empty rows of any registered format.
inline std::unique_ptr<TDmBaseCartaoPassagem> moduloVazio(const QString& Formato)
{
    std::unique_ptr<TDmBaseCartaoPassagem> dm = CriarDataModuleCartaoPassagem(Formato);
    dm->DataSet()->OpenEmpty();
    return dm;
}

// The width of every record of a fixed-width format; 0 for the XML one.
inline int TamanhoRegistro(const QString& Formato)
{
    if (Formato == u"EBTA")
        return 898;
    return Formato == u"Cielo" ? 0 : 1711;
}

// Settings as a file reads them, kept in this process only where the program has not registered
// them (no server).
inline void definirParametros(const QJsonObject& Valores)
{
    TParamManager& params = GetParamManager();
    for (auto it = Valores.begin(); it != Valores.end(); ++it) {
        if (!params.HasParam(it.key()))
            params.RegisterParam(it.key(), QString(), TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
        params.SetParamValue(it.key(), it.value().toString());
    }
}

// A row that passes the validation; each key of Valores replaces a field (JSON null: null).
inline QJsonObject linhaValida()
{
    return QJsonObject{{u"FINANCEIRO_ITEM_PAGAMENTO_ID"_s, u"pag-1"_s},
                       {u"NUMERO_AUTORIZACAO"_s, u"A1"_s},
                       {u"BILHETE"_s, u"9571234567890"_s},
                       {u"DATA_VENDA"_s, u"2026-03-02"_s},
                       {u"VALOR_TRANSACAO"_s, 1000.0},
                       {u"PASSAGEIRO"_s, u"Ana Souza"_s},
                       {u"PASSAGEIRO_ID"_s, u"pass-1"_s},
                       {u"CENTRO_CUSTO"_s, u"CC01"_s},
                       {u"VENDA_ID"_s, u"venda-1"_s},
                       {u"NUMERO_VENDA"_s, 101},
                       {u"OPERADORA_CARTAO"_s, u"Visa"_s},
                       {u"NUMERO_CARTAO"_s, u"4111111111111111"_s},
                       {u"CIA_AEREA"_s, u"Linhas Aéreas Teste"_s},
                       {u"ACORDO_EMPRESA"_s, 0.0},
                       {u"DESCONTO_REBATE"_s, 0.0},
                       {u"DESTINO"_s, u"Nacional"_s},
                       {u"TARIFA"_s, 800.0},
                       {u"TAXA_EMBARQUE"_s, 50.0},
                       {u"TRECHOS"_s, u"GRU/SDU"_s},
                       {u"CLASSE"_s, u"Y"_s},
                       {u"DATA_INICIO"_s, u"2026-04-10"_s},
                       {u"CODIGO_CIA_AEREA"_s, u"LA"_s},
                       {u"NUMERO_IATA"_s, u"957"_s},
                       {u"TAXA_RAV"_s, 0.0}};
}

inline QJsonObject mesclar(QJsonObject Base, const QJsonObject& Valores)
{
    for (auto it = Valores.begin(); it != Valores.end(); ++it)
        Base[it.key()] = it.value();
    return Base;
}

// Appends one row: the fields Valores names, the others null.
inline void adicionar(TQueryDataSet& ds, const QJsonObject& Valores)
{
    ds.Append();
    for (auto it = Valores.begin(); it != Valores.end(); ++it) {
        TField& f = ds.FieldByName(it.key());
        const QJsonValue v = it.value();
        if (v.isNull())
            f.Clear();
        else if (f.DataType() == TFieldType::ftDate)
            f.setAsDate(QDate::fromString(v.toString(), Qt::ISODate));
        else if (f.DataType() == TFieldType::ftDateTime)
            f.setAsDateTime(QDateTime::fromString(v.toString(), Qt::ISODate));
        else if (f.DataType() == TFieldType::ftFloat)
            f.setAsFloat(v.toDouble());
        else if (f.DataType() == TFieldType::ftInteger)
            f.setAsInteger(v.toInt());
        else
            f.setAsString(v.toString());
    }
    ds.Post();
}

} // namespace cartao_teste
