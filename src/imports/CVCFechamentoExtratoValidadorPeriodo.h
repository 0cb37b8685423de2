#pragma once

#include "data/CustomDataModule.h"

#include <QDate>
#include <memory>

class TField;
class TParams;

// The earliest movement date of a statement line of the company not yet closed into a supplier
// invoice (provider "dspFechamentoExtratoMenorDataEmAberto"). Opens as soon as it is built.
class TDmCVCFechamentoExtratoMenorDataEmAbertoClient : public TCustomDM
{
    Q_OBJECT

public:
    TDmCVCFechamentoExtratoMenorDataEmAbertoClient(QObject* owner, bool SomenteRepasse);

    // The setting "CVC_InicioValidacaoFechamento" as a date; invalid when empty (no lower bound).
    static QDate InicioValidacaoFechamento();
    // Clears every parameter, then the first "TIPO_MOVIMENTO" gets 19 in the master-franchise mode
    // and "EMPRESA_ID" the current company.
    static void PreencherParametrosFechamento(TParams& Params, bool SomenteRepasse);
    // The closing providers' parameters: "TIPO_MOVIMENTO" twice (the server reads the first of
    // two equal names), then "EMPRESA_ID".
    static void CriarParametrosFechamento(TParams& Params);

    TQueryDataSet* cds = nullptr;
    TField* DATA = nullptr;

protected:
    void DataModuleCreate() override;

private:
    void cdsBeforeOpen();

    bool FSomenteRepasse;
};

// Periods are closed oldest first: no period may start after an earlier line still open.
class TCVCFechamentoExtratoValidadorPeriodo
{
public:
    explicit TCVCFechamentoExtratoValidadorPeriodo(bool SomenteRepasse);
    ~TCVCFechamentoExtratoValidadorPeriodo();

    // Reads the earliest open date again (after a close or an edit).
    void Atualizar();
    // Invalid when no line is open.
    QDate MenorDataEmAberto() const;
    // The Monday of the week of the earliest open date; the current week's Monday when none is open.
    QDate DataInicioProximoPeriodo() const;
    bool Valido(const QDate& DataInicioConsulta) const;
    // Raises EValidationError when not Valido.
    void Validar(const QDate& DataInicioConsulta) const;

    // The Monday of the week (Monday to Sunday) holding Data.
    static QDate SegundaDaSemana(const QDate& Data);

private:
    std::unique_ptr<TDmCVCFechamentoExtratoMenorDataEmAbertoClient> FMenorDataEmAberto;
};
