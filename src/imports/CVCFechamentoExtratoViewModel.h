#pragma once

#include "platform/Currency.h"
#include "shell/EventosAnalytics.h"

#include <QString>

#include <functional>
#include <memory>

class TCVCFechamentoExtratoFechar;
class TDmCVCFechamentoExtratoClient;

// What the closing screen does on "Fechar": the period rule over the searched days, the close of
// every day's lines into the supplier invoice, the usage events and the refetch of the period.
class TCVCFechamentoExtratoViewModel
{
public:
    static inline const QString EventoExtratoFechado = QStringLiteral("Extrato CVC Fechado");

    explicit TCVCFechamentoExtratoViewModel(TDmCVCFechamentoExtratoClient& Dados);
    virtual ~TCVCFechamentoExtratoViewModel();

    // Resultado: the id of the generated invoice, empty when nothing was generated.
    void FecharExtrato(QString& Resultado, Currency ValorEsperado);

    // The two usage events of a close; by default the program's tracker and integrator.
    std::function<void(const QString& Evento)> RastrearEvento;
    std::function<void(TEventosAnalytics Evento)> RegistrarEventoUsuarioEmpresa;

protected:
    virtual std::unique_ptr<TCVCFechamentoExtratoFechar> CriarFechamento();

private:
    void ValidarPeriodo();

    TDmCVCFechamentoExtratoClient& FDados;
};
