#pragma once

#include "suppliers/ReserveExportacao.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

// Read-only typed view of the booking file that the WebTravelSolutions events system hands to the
// agency (root `ReservaWts`, no namespace). Children are found by name among the direct children,
// in any order; a repeated single child is read from its first occurrence. The element views are
// those of the Reserve export (a pointer to the node, null when absent); the WTS file adds the
// "value" reading: an element that must be present and not empty, else EConvertError naming it.
// Views live as long as the file they come from.
namespace Wts {

// Separators of the file: "dd/mm/yyyy[ hh:nn[:ss]]", amounts "1.234,56" with no currency symbol.
using TFormatoArquivo = Reserve::TFormatoExportacao;

// "dd/mm/yyyy" optionally followed by a blank and "hh:nn[:ss]"; EConvertError otherwise.
QDateTime LerDataHora(const QString& Texto, const TFormatoArquivo& F = Reserve::FormatoPadrao());

class TNoWts : public Reserve::TNoReserve
{
public:
    using TNoReserve::TNoReserve;

protected:
    // Present and not empty, else EConvertError naming "Pai/Nome".
    QString valor(const char* Nome) const;
    // Empty when absent or empty.
    QString valorOuVazio(const char* Nome) const { return texto(Nome); }
    int inteiroWts(const char* Nome) const;
    Currency quantia(const char* Nome) const { return Reserve::LerValor(texto(Nome)); }
    QDateTime dataHora(const char* Nome) const { return LerDataHora(valor(Nome)); }
    QDate data(const char* Nome) const { return Reserve::LerData(valor(Nome)); }
    xmlNodePtr filhoWts(const char* Nome) const { return filho(Nome); }
};

template <class T>
class TListaWts : public Reserve::TColecaoReserve<T>
{
public:
    TListaWts(xmlNodePtr No, const char* Item) : Reserve::TColecaoReserve<T>(No, Item) {}
};

#define ZINVO_WTS_TEXTO(n)         QString n() const { return texto(#n); }
#define ZINVO_WTS_VALOR(n)         QString n() const { return valor(#n); }
#define ZINVO_WTS_VALOR_VAZIO(n)   QString n() const { return valorOuVazio(#n); }
#define ZINVO_WTS_INTEIRO(n)       int n() const { return inteiroWts(#n); }
#define ZINVO_WTS_QUANTIA(n)       Currency n() const { return quantia(#n); }
#define ZINVO_WTS_DATA_HORA(n)     QDateTime n() const { return dataHora(#n); }
#define ZINVO_WTS_DATA(n)          QDate n() const { return data(#n); }
#define ZINVO_WTS_FILHO(T, n)      T n() const { return T(filhoWts(#n)); }

class TXMLLocWtsType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_VALOR(LocWts)
    ZINVO_WTS_VALOR(NomeAgencia)
    ZINVO_WTS_VALOR(IDErp)
    ZINVO_WTS_VALOR(Usuario)
    ZINVO_WTS_VALOR(IDErpUsuario)
    ZINVO_WTS_VALOR(IDErpResponsavel)
    ZINVO_WTS_DATA_HORA(DataCriacao)
};

class TXMLCambioType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_TEXTO(USD)
    ZINVO_WTS_TEXTO(EUR)
    ZINVO_WTS_TEXTO(GBP)
};

class TXMLGatewayPgtoType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_VALOR(IDTransacao)
};

class TXMLAntifraudeType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_VALOR(IDTransacao)
};

class TXMLPagamentoType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_VALOR(FormaPgto)
    ZINVO_WTS_TEXTO(Total)
    ZINVO_WTS_VALOR(Parcelas)
    ZINVO_WTS_TEXTO(Entrada)
    ZINVO_WTS_FILHO(TXMLCambioType, Cambio)
    ZINVO_WTS_FILHO(TXMLGatewayPgtoType, GatewayPgto)
    ZINVO_WTS_FILHO(TXMLAntifraudeType, Antifraude)
};

class TXMLPassageiroType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_VALOR(Nome)
    ZINVO_WTS_TEXTO(Idade)
    ZINVO_WTS_VALOR(FaixaEtaria)
    ZINVO_WTS_VALOR_VAZIO(Bilhete)
    ZINVO_WTS_TEXTO(BilheteVolta)
};

class TXMLPassageirosType : public TListaWts<TXMLPassageiroType>
{
public:
    explicit TXMLPassageirosType(xmlNodePtr No = nullptr) : TListaWts(No, "Passageiro") {}
};

class TXMLTrechoType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_DATA_HORA(DataPartida)
    ZINVO_WTS_DATA_HORA(DataChegada)
    ZINVO_WTS_VALOR(Cia)
    ZINVO_WTS_INTEIRO(NrVoo)
    ZINVO_WTS_VALOR(Origem)
    ZINVO_WTS_VALOR(Destino)
    ZINVO_WTS_VALOR(ClasseReserva)
};

class TXMLTrechosType : public TListaWts<TXMLTrechoType>
{
public:
    explicit TXMLTrechosType(xmlNodePtr No = nullptr) : TListaWts(No, "Trecho") {}
};

class TXMLAereoType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_VALOR(Localizador)
    ZINVO_WTS_VALOR(Sistema)
    ZINVO_WTS_VALOR(IDAereo)
    ZINVO_WTS_QUANTIA(TarifaNet)
    ZINVO_WTS_QUANTIA(Taxa)
    ZINVO_WTS_QUANTIA(TaxaServicoNet)
    ZINVO_WTS_QUANTIA(TotalNet)
    ZINVO_WTS_QUANTIA(TarifaVenda)
    ZINVO_WTS_QUANTIA(TaxaServicoVenda)
    ZINVO_WTS_QUANTIA(TotalVenda)
    ZINVO_WTS_VALOR(FormaPgto)
    ZINVO_WTS_FILHO(TXMLTrechosType, Trechos)
    ZINVO_WTS_FILHO(TXMLPassageirosType, Passageiros)
};

class TXMLAereosType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_FILHO(TXMLAereoType, Aereo)
};

class TXMLQuartoType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_VALOR(TipoQuarto)
    ZINVO_WTS_VALOR(QtdAdt)
    ZINVO_WTS_VALOR(QtdChd)
    ZINVO_WTS_VALOR(NomeQuarto)
    ZINVO_WTS_VALOR_VAZIO(Regime)
    ZINVO_WTS_VALOR(Quantidade)
    ZINVO_WTS_QUANTIA(ValorNet)
    ZINVO_WTS_QUANTIA(ValorVenda)
};

class TXMLQuartosType : public TListaWts<TXMLQuartoType>
{
public:
    explicit TXMLQuartosType(xmlNodePtr No = nullptr) : TListaWts(No, "Quarto") {}
};

class TXMLHotelType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_VALOR(Sistema)
    ZINVO_WTS_VALOR_VAZIO(IdHotel)
    ZINVO_WTS_VALOR(NomeHotel)
    ZINVO_WTS_TEXTO(Cidade)
    // Day/month/year, as the regional date of the systems the program serves.
    ZINVO_WTS_DATA(CheckIn)
    ZINVO_WTS_DATA(CheckOut)
    ZINVO_WTS_QUANTIA(TotalVenda)
    ZINVO_WTS_QUANTIA(TotalNet)
    ZINVO_WTS_FILHO(TXMLQuartosType, Quartos)
};

class TXMLHoteisType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_FILHO(TXMLHotelType, Hotel)
};

class TXMLReceptivoType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_TEXTO(Sistema)
    ZINVO_WTS_TEXTO(IdFornecedor)
    ZINVO_WTS_TEXTO(Fornecedor)
    ZINVO_WTS_TEXTO(Servico)
    ZINVO_WTS_TEXTO(Cidade)
    ZINVO_WTS_DATA(Data)
    ZINVO_WTS_QUANTIA(ValorNet)
    ZINVO_WTS_QUANTIA(ValorVenda)
};

class TXMLReceptivosType : public TListaWts<TXMLReceptivoType>
{
public:
    explicit TXMLReceptivosType(xmlNodePtr No = nullptr) : TListaWts(No, "Receptivo") {}
};

class TXMLVendaAvulsaType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_VALOR(IDERP)
    ZINVO_WTS_VALOR(Descricao)
    ZINVO_WTS_TEXTO(ValorVenda)
    ZINVO_WTS_TEXTO(ValorNet)
};

class TXMLVendasAvulsasType : public TListaWts<TXMLVendaAvulsaType>
{
public:
    explicit TXMLVendasAvulsasType(xmlNodePtr No = nullptr) : TListaWts(No, "VendaAvulsa") {}
};

class TXMLReservaWtsType : public TNoWts
{
public:
    using TNoWts::TNoWts;
    ZINVO_WTS_FILHO(TXMLLocWtsType, LocWts)
    ZINVO_WTS_FILHO(TXMLPagamentoType, Pagamento)
    ZINVO_WTS_FILHO(TXMLPassageirosType, Passageiros)
    ZINVO_WTS_FILHO(TXMLAereosType, Aereos)
    ZINVO_WTS_FILHO(TXMLHoteisType, Hoteis)
    ZINVO_WTS_FILHO(TXMLReceptivosType, Receptivos)
    ZINVO_WTS_FILHO(TXMLVendasAvulsasType, VendasAvulsas)
};

#undef ZINVO_WTS_TEXTO
#undef ZINVO_WTS_VALOR
#undef ZINVO_WTS_VALOR_VAZIO
#undef ZINVO_WTS_INTEIRO
#undef ZINVO_WTS_QUANTIA
#undef ZINVO_WTS_DATA_HORA
#undef ZINVO_WTS_DATA
#undef ZINVO_WTS_FILHO

// The file as a document: read without entities, DTDs or network; a text that is no XML stops
// with "Arquivo XML inválido: %s" (the parser's message) before anything reads it.
class TArquivoReservaWts
{
public:
    explicit TArquivoReservaWts(const QByteArray& Texto);
    // Reads the file; one that cannot be opened stops with its name.
    static std::unique_ptr<TArquivoReservaWts> Carregar(const QString& Arquivo);
    ~TArquivoReservaWts();

    // The root as the booking; another root stops with its name.
    TXMLReservaWtsType GetReservaWts() const;

private:
    struct TDados;
    std::unique_ptr<TDados> FDados;
};

} // namespace Wts
