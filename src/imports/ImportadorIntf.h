#pragma once

#include "imports/VendaVO.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class Exception;

// What the interactive import asks of an importer; the query interfaces an importer implements
// are the filters its integration offers (asked with dynamic_cast before the filter is shown).
class IImportador
{
public:
    static constexpr const char* IID = "{03374B12-CCAC-4A33-BFE4-48852D3789E7}";
    virtual ~IImportador() = default;
    // Downloads the found sale.
    virtual void ImportarVenda(const Importacao::TDetalheVenda& DetalheVenda) = 0;
    // The downloaded sale into VendaVO; false when it brought no product.
    virtual bool ConverterVenda(Importacao::TVendaVO& VendaVO) = 0;
    // Raises "Usuário ou senha inválidos." when E is the service's word for bad credentials.
    virtual void TratarErroRequisicao(const Exception& E) = 0;
    virtual QString MensagemFalhaAutenticacao() = 0;
};

class IConsultaPeriodo
{
public:
    static constexpr const char* IID = "{9C8B9CD1-5B85-4A22-B711-19BE0A7A90D7}";
    virtual ~IConsultaPeriodo() = default;
    virtual std::vector<Importacao::TDetalheVenda> ListarVendas(const QDate& DataInicio, const QDate& DataFim) = 0;
};

class IConsultaLocalizador
{
public:
    static constexpr const char* IID = "{49186081-C2C4-4CDA-996A-F737CF1B2380}";
    virtual ~IConsultaLocalizador() = default;
    virtual std::vector<Importacao::TDetalheVenda> ListarVendas(const QString& Localizador) = 0;
};

class IConsultaArquivo
{
public:
    static constexpr const char* IID = "{D830F42F-9528-4372-A690-932E3DB72231}";
    virtual ~IConsultaArquivo() = default;
    virtual std::vector<Importacao::TDetalheVenda> ListarVendasArquivo(const QString& CaminhoArquivo) = 0;
    virtual std::vector<Importacao::TDetalheVenda> ListarVendasSemFiltro() = 0;
};

class IProcessarAvisos
{
public:
    static constexpr const char* IID = "{DD555B2F-1788-49D1-9EB9-43D9F1479029}";
    virtual ~IProcessarAvisos() = default;
    virtual QStringList Avisos() = 0;
};
