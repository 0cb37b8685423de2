#pragma once

#include "imports/BaseImportadorParser.h"
#include "imports/VendasZinvoApi.h"

// Kinds of the web API's products: "tp" + the kind text in PascalCase.
enum class TTipoProdutoAPI { tpOther, tpCar, tpFlight, tpInsurance, tpHotel, tpTransfer, tpPackage, tpBus, tpCruise };

// A sale of the web API into the value objects of the sale importer.
class TZinvoAPIParser : public TBaseImportadorParser
{
public:
    using TBaseImportadorParser::TBaseImportadorParser;

    void Converter(const ZinvoApi::TVendasZinvoApi& VendaApi);

    // "flight" → tpFlight; a text that names no kind: tpOther.
    static TTipoProdutoAPI TipoProduto(const QString& Tipo);
    // "international" → dpInternational; unknown: dpNone.
    static Importacao::TDestinoProduto Destino(const QString& Destino);
    // "yyyy-mm-ddThh:mm:ss"; empty or unreadable text gives an invalid (zero) value. The time of
    // day stays for cars, flights, transfers and buses only.
    static QDateTime Data(const QString& Texto, TTipoProdutoAPI Tipo);

private:
    void ConverterProduto(const ZinvoApi::TProdutoZinvoAPI& Api, Importacao::TProduto& Produto, TTipoProdutoAPI Tipo);
    void ConverterPagamentos(const ZinvoApi::TProdutoZinvoAPI& Api, Importacao::TProduto& Produto);

    const ZinvoApi::TVendasZinvoApi* FVendaApi = nullptr;
};
