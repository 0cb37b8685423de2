#pragma once

#include "data/CurrencyUtils.h"
#include "platform/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <libxml/tree.h>

#include <memory>
#include <vector>

// Read-only typed view of the booking export of the Reserve portal: one small value type per
// element, each a pointer to its node (null when the document lacks it). An absent element reads
// as an empty text; an integer child that is absent, empty or not a decimal integer raises
// EConvertError when read. Views live as long as the document they come from.
namespace Reserve {

// Separators of the export's values: dates "dd/mm/yyyy", times "hh:nn[:ss]", amounts "1.234,56".
struct TFormatoExportacao
{
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    TFormatSettings Moeda{u',', u'.', QString()};
};
const TFormatoExportacao& FormatoPadrao();

// Strict signed 32-bit decimal integer; EConvertError otherwise.
int LerInteiro(const QString& Texto);
// "dd/mm/yyyy" (one-digit day or month accepted); EConvertError otherwise.
QDate LerData(const QString& Texto, const TFormatoExportacao& F = FormatoPadrao());
// "hh:nn" or "hh:nn:ss"; EConvertError otherwise.
QTime LerHora(const QString& Texto, const TFormatoExportacao& F = FormatoPadrao());
// Thousands separators dropped, 0 for a text that is not a number.
Currency LerValor(const QString& Texto, const TFormatoExportacao& F = FormatoPadrao());

class TNoReserve
{
public:
    explicit TNoReserve(xmlNodePtr No = nullptr) : FNo(No) {}
    bool Existe() const { return FNo != nullptr; }
    xmlNodePtr No() const { return FNo; }
    // The element's own text.
    QString Texto() const;

protected:
    xmlNodePtr filho(const char* Nome) const;
    QString texto(const char* Nome) const;
    int inteiro(const char* Nome) const;
    QString atributo(const char* Nome) const;

    xmlNodePtr FNo;
};

// A repeated child as a list, gathered once so that a walk by index stays linear.
template <class T>
class TColecaoReserve : public TNoReserve
{
public:
    TColecaoReserve(xmlNodePtr No, const char* Nome) : TNoReserve(No), FItens(std::make_shared<std::vector<xmlNodePtr>>())
    {
        for (xmlNodePtr c = No ? No->children : nullptr; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE && !c->ns && xmlStrcmp(c->name, BAD_CAST Nome) == 0)
                FItens->push_back(c);
    }
    int Count() const { return int(FItens->size()); }
    // Zero-based; out of range gives an absent element.
    T Items(int Indice) const { return T(Indice >= 0 && Indice < Count() ? (*FItens)[size_t(Indice)] : nullptr); }

private:
    std::shared_ptr<std::vector<xmlNodePtr>> FItens;
};

#define ZINVO_RESERVE_TEXTO(n)   QString n() const { return texto(#n); }
#define ZINVO_RESERVE_INTEIRO(n) int n() const { return inteiro(#n); }

class TXMLBilheteType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    ZINVO_RESERVE_TEXTO(numero)
    ZINVO_RESERVE_INTEIRO(tipobilhete)
    ZINVO_RESERVE_INTEIRO(fornecedorbilhete)
    ZINVO_RESERVE_INTEIRO(ciabilhete)
    ZINVO_RESERVE_TEXTO(cartaomilhagem)
    ZINVO_RESERVE_INTEIRO(statusbilhete)
};

class TXMLBilhetesType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    TXMLBilheteType bilhete() const { return TXMLBilheteType(filho("bilhete")); }
};

class TXMLPaxType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    ZINVO_RESERVE_TEXTO(nome)
    ZINVO_RESERVE_TEXTO(nomecompleto)
    ZINVO_RESERVE_TEXTO(departamento)
    TXMLBilhetesType bilhetes() const { return TXMLBilhetesType(filho("bilhetes")); }
    ZINVO_RESERVE_TEXTO(matricula)
    ZINVO_RESERVE_INTEIRO(idpax)
};

class TXMLPaxsType : public TColecaoReserve<TXMLPaxType>
{
public:
    explicit TXMLPaxsType(xmlNodePtr No = nullptr) : TColecaoReserve(No, "pax") {}
};

// Text content with one attribute.
class TXMLOrigemreservaType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    QString res() const { return atributo("res"); }
};

class TXMLEmissaoType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    QString stkt() const { return atributo("stkt"); }
};

class TXMLInfoType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    ZINVO_RESERVE_INTEIRO(pedido)
    ZINVO_RESERVE_TEXTO(solicitante)
    ZINVO_RESERVE_TEXTO(codemissor)
    ZINVO_RESERVE_TEXTO(emissor)
    ZINVO_RESERVE_INTEIRO(datareserva)
    ZINVO_RESERVE_INTEIRO(datapedido)
    ZINVO_RESERVE_TEXTO(dataemissao)
    ZINVO_RESERVE_INTEIRO(tipo)
    ZINVO_RESERVE_TEXTO(obs)
    ZINVO_RESERVE_TEXTO(codreserva)
    ZINVO_RESERVE_TEXTO(formapgto)
    ZINVO_RESERVE_INTEIRO(formapgtofornecedor)
    ZINVO_RESERVE_TEXTO(idcartaoparcial)
    ZINVO_RESERVE_TEXTO(bandeiracartao)
    ZINVO_RESERVE_TEXTO(autorizacaocartao)
    ZINVO_RESERVE_TEXTO(tarifa)
    ZINVO_RESERVE_TEXTO(tarifanaoaplicada)
    ZINVO_RESERVE_TEXTO(taxas)
    ZINVO_RESERVE_TEXTO(taxaservico)
    ZINVO_RESERVE_TEXTO(comissao)
    ZINVO_RESERVE_TEXTO(cambio)
    ZINVO_RESERVE_TEXTO(fee)
    ZINVO_RESERVE_TEXTO(moeda)
    ZINVO_RESERVE_INTEIRO(moedataxa)
    ZINVO_RESERVE_TEXTO(obsemissor)
    ZINVO_RESERVE_INTEIRO(faturar_a)
    ZINVO_RESERVE_INTEIRO(codempresa)
    ZINVO_RESERVE_TEXTO(codautorizacao)
    ZINVO_RESERVE_TEXTO(tarifaref)
    ZINVO_RESERVE_INTEIRO(milhagem)
    ZINVO_RESERVE_TEXTO(ccusto)
    ZINVO_RESERVE_TEXTO(atividade)
    ZINVO_RESERVE_TEXTO(motivo)
    ZINVO_RESERVE_TEXTO(projeto)
    ZINVO_RESERVE_INTEIRO(localemissao)
    ZINVO_RESERVE_INTEIRO(remarcacao)
    ZINVO_RESERVE_TEXTO(cancelado)
    ZINVO_RESERVE_TEXTO(origempedido)
    TXMLOrigemreservaType origemreserva() const { return TXMLOrigemreservaType(filho("origemreserva")); }
    TXMLEmissaoType emissao() const { return TXMLEmissaoType(filho("emissao")); }
    ZINVO_RESERVE_INTEIRO(sisres)
    ZINVO_RESERVE_TEXTO(menortarifa)
    ZINVO_RESERVE_TEXTO(depto)
    ZINVO_RESERVE_TEXTO(multa)
    ZINVO_RESERVE_TEXTO(credito)
    ZINVO_RESERVE_TEXTO(matricularesp)
    ZINVO_RESERVE_TEXTO(ultdigitoscartao)
    ZINVO_RESERVE_TEXTO(tourcode)
    ZINVO_RESERVE_TEXTO(nomeorgaogoverno)
    ZINVO_RESERVE_TEXTO(requisicaoorgaogoverno)
};

class TXMLAereoType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    ZINVO_RESERVE_TEXTO(nomecia)
    ZINVO_RESERVE_TEXTO(codcia)
    ZINVO_RESERVE_INTEIRO(idbko)
    ZINVO_RESERVE_TEXTO(datainicial)
    ZINVO_RESERVE_TEXTO(horainicial)
    ZINVO_RESERVE_TEXTO(datafinal)
    ZINVO_RESERVE_TEXTO(horafinal)
    ZINVO_RESERVE_TEXTO(origem)
    ZINVO_RESERVE_TEXTO(codorigem)
    ZINVO_RESERVE_TEXTO(destino)
    ZINVO_RESERVE_TEXTO(coddestino)
    ZINVO_RESERVE_TEXTO(classe)
    ZINVO_RESERVE_TEXTO(voo)
    ZINVO_RESERVE_INTEIRO(ni)
    ZINVO_RESERVE_INTEIRO(quantidade)
};

class TXMLAereosType : public TColecaoReserve<TXMLAereoType>
{
public:
    explicit TXMLAereosType(xmlNodePtr No = nullptr) : TColecaoReserve(No, "aereo") {}
};

// The first seven children shared by the four services.
class TXMLServicoType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    ZINVO_RESERVE_TEXTO(nomecia)
    ZINVO_RESERVE_TEXTO(codcia)
    ZINVO_RESERVE_TEXTO(datainicial)
    ZINVO_RESERVE_TEXTO(horainicial)
    ZINVO_RESERVE_TEXTO(datafinal)
    ZINVO_RESERVE_TEXTO(horafinal)
};

class TXMLCarroType : public TXMLServicoType
{
public:
    using TXMLServicoType::TXMLServicoType;
    ZINVO_RESERVE_INTEIRO(idbko)
    ZINVO_RESERVE_INTEIRO(origem)
    ZINVO_RESERVE_INTEIRO(codorigem)
    ZINVO_RESERVE_INTEIRO(destino)
    ZINVO_RESERVE_INTEIRO(coddestino)
    ZINVO_RESERVE_TEXTO(veiculo)
    ZINVO_RESERVE_INTEIRO(ni)
    ZINVO_RESERVE_INTEIRO(quantidade)
    ZINVO_RESERVE_TEXTO(localretorno)
};

class TXMLHotelType : public TXMLServicoType
{
public:
    using TXMLServicoType::TXMLServicoType;
    ZINVO_RESERVE_INTEIRO(idbko)
    ZINVO_RESERVE_INTEIRO(origem)
    ZINVO_RESERVE_INTEIRO(codorigem)
    ZINVO_RESERVE_TEXTO(destino)
    ZINVO_RESERVE_TEXTO(coddestino)
    ZINVO_RESERVE_TEXTO(acomodacao)
    ZINVO_RESERVE_TEXTO(tiposervico)
    ZINVO_RESERVE_INTEIRO(ni)
    ZINVO_RESERVE_INTEIRO(quantidade)
};

class TXMLSeguroType : public TXMLServicoType
{
public:
    using TXMLServicoType::TXMLServicoType;
    ZINVO_RESERVE_TEXTO(idbko)
    ZINVO_RESERVE_TEXTO(origem)
    ZINVO_RESERVE_INTEIRO(codorigem)
    ZINVO_RESERVE_TEXTO(destino)
    ZINVO_RESERVE_TEXTO(coddestino)
    ZINVO_RESERVE_TEXTO(plano)
    ZINVO_RESERVE_TEXTO(ni)
    ZINVO_RESERVE_INTEIRO(quantidade)
};

class TXMLRodoviarioType : public TXMLServicoType
{
public:
    using TXMLServicoType::TXMLServicoType;
    ZINVO_RESERVE_INTEIRO(idbko)
    ZINVO_RESERVE_INTEIRO(origem)
    ZINVO_RESERVE_INTEIRO(codorigem)
    ZINVO_RESERVE_INTEIRO(destino)
    ZINVO_RESERVE_INTEIRO(coddestino)
    ZINVO_RESERVE_TEXTO(plano)
    ZINVO_RESERVE_INTEIRO(ni)
    ZINVO_RESERVE_INTEIRO(quantidade)
};

class TXMLTerrestresType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    TXMLCarroType carro() const { return TXMLCarroType(filho("carro")); }
    TXMLHotelType hotel() const { return TXMLHotelType(filho("hotel")); }
    TXMLSeguroType seguro() const { return TXMLSeguroType(filho("seguro")); }
    TXMLRodoviarioType rodoviario() const { return TXMLRodoviarioType(filho("rodoviario")); }
};

class TXMLReservaType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    TXMLInfoType info() const { return TXMLInfoType(filho("info")); }
    TXMLPaxsType paxs() const { return TXMLPaxsType(filho("paxs")); }
    ZINVO_RESERVE_TEXTO(autorizacao)
    TXMLAereosType aereos() const { return TXMLAereosType(filho("aereos")); }
    TXMLTerrestresType terrestres() const { return TXMLTerrestresType(filho("terrestres")); }
};

class TXMLReservasType : public TColecaoReserve<TXMLReservaType>
{
public:
    explicit TXMLReservasType(xmlNodePtr No = nullptr) : TColecaoReserve(No, "reserva") {}
};

#undef ZINVO_RESERVE_TEXTO
#undef ZINVO_RESERVE_INTEIRO

// The export as loaded: libxml2 without network, entities or DTDs. A text that is not XML raises
// EValidationError "Retorno do web service inválido: %1".
class TReserveExportacao
{
public:
    explicit TReserveExportacao(const QByteArray& Texto);
    ~TReserveExportacao();
    TReserveExportacao(const TReserveExportacao&) = delete;
    TReserveExportacao& operator=(const TReserveExportacao&) = delete;

    xmlDocPtr Documento() const;
    // The typed view of the document element; another root than `reservas` (in no namespace)
    // raises EValidationError "O documento não é uma exportação de reservas: %1".
    TXMLReservasType ObterReservas() const;

private:
    struct TDados;
    std::unique_ptr<TDados> FDados;
};

} // namespace Reserve
