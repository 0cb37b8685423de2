#pragma once

#include "platform/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One booking row of a consolidator's fare spreadsheet.
class TRegistroPriceSurfer
{
public:
    QString Localizador;
    QDateTime Criacao, CheckIn, CheckOut;
    QString Cliente, Agencia, AgenciaCidade, Agente;
    QString MoedaLiquidoOrigem;
    Currency LiquidoMoedaOrigem;
    QString MoedaLiquido;
    Currency Liquido;
    QString MoedaAgencia;
    Currency LiquidoAgencia, PVP;
    QString Fornecedor, FornecedorNumeros, EstadoReserva;
    Currency Comissao; // not read: stays 0
    QString Hotel, HotelCidade, HotelPais;
    int Noites = 0, Quartos = 0;
    QString TiposQuartos, Regime;
    QStringList Hospedes;
    QString DataNascimento, Observacoes, DataPagamento;
    QDateTime DataVencimento;
};

// Reads the bookings of a fare spreadsheet: the first sheet of an xls (BIFF) or xlsx workbook,
// told apart by the file's signature whatever its extension; row 1 must be the layout's 28
// headers exactly. Only reads: the file is never written.
class TPriceSurfer
{
public:
    using TProgresso = std::function<void(int Posicao)>;
    using TProgressoConfigurar = std::function<void(const QString& Texto, int Maximo, int Posicao)>;

    static constexpr int Colunas = 28;
    // The header of each column, as the layout writes it ("Comisão" included).
    static const QStringList& Cabecalhos();

    const std::vector<std::unique_ptr<TRegistroPriceSurfer>>& Registros() const { return FRegistros; }
    TProgresso OnProgresso;
    TProgressoConfigurar OnProgressoConfigurar;

    // Appends one record per row whose state (column 15) is one of CarregarSomenteEstados,
    // compared exactly; none given loads every row. A cell that does not convert raises
    // EValidationError naming its row and header; the records read before it stay.
    void CarregarPlanilhaExcel(const QString& NomeArquivo, const QStringList& CarregarSomenteEstados = {});

    // The readings of the layout, for the import and its tests.
    static QString TextoNome(const QString& Texto);
    static Currency Valor(const QString& Texto);

private:
    std::vector<std::unique_ptr<TRegistroPriceSurfer>> FRegistros;
};
