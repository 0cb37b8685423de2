#pragma once

#include "data/CustomDataModule.h"
#include "platform/Currency.h"
#include "sales/RegistrosVenda.h"

#include <QMap>
#include <QVariant>
#include <functional>

class TDmBaseVendaClient;
class TField;
class TQueryDataSet;

// The rows of the cancellation dialog: one per passenger of the line, or one "Produto" row for a
// line without passengers; nothing reaches the sale before Dados is handed to it.
class TDmVendaCancelamento : public TCustomDM
{
    Q_OBJECT

public:
    TDmVendaCancelamento(QObject* owner, TDmBaseVendaClient& Venda);

    void Novo(const QString& ProdutoVendaID);
    void AtualizarData(const QVariant& Data);
    void AtualizarCanceladoTodos(bool Cancelado);
    bool ExisteCancelado() const;
    bool TodosCancelados() const;
    // A cancelled row without a date: "Informe a data de cancelamento.".
    void Validar();
    TDadosCancelamento Dados() const;

    Currency Multa() const { return FMulta; }
    // The fine is stored negative, as the supplier's item.
    void setMulta(Currency v) { FMulta = v > Currency() ? Currency() - v : v; }
    Currency SaldoExcluido() const { return FSaldoExcluido; }
    void setSaldoExcluido(Currency v) { FSaldoExcluido = v; }

    std::function<void(bool)> OnCanceladoAtualizado;
    std::function<void(const QVariant&)> OnDataAtualizada;

    TQueryDataSet* cds = nullptr;
    TField *passageiro_id = nullptr, *cancelado = nullptr, *data = nullptr, *nome = nullptr, *valor = nullptr;

private:
    void cdsNewRecord();
    void cdscanceladoChange();
    void cdsdataChange();
    void paraTodas(const std::function<void()>& f);

    TDmBaseVendaClient& FVenda;
    QMap<QString, bool> FCancelados;
    QMap<QString, QVariant> FDatas;
    Currency FMulta, FSaldoExcluido;
    bool FInserindoRegistro = false;
    bool FSemPassageiros = false;
};
