#pragma once

#include "finance/DocumentosCobrancaIntf.h"
#include "finance/ContaConsts.h"
#include "shell/EventosAnalytics.h"

#include <QObject>
#include <map>
#include <memory>

class TBaseCobrancaBancos;
class TDmBoleto;
class TDmConta;
class TDmContaCobrancaClient;
class TCobrancaImpressao;

// Issues the boletos of receivable finance entries and prints them as boletos or a carnê; the
// back-end of the run's billing-account kind builds the slips and writes their numbers back.
class TCobrancaBoleto : public QObject, public ICobrancaBoletoFinanceiro
{
    Q_OBJECT

public:
    static constexpr const char* PermissaoImprimirBoleto = "{608F2098-A6A3-4033-8F10-0524BE2759B4}";

    Q_INVOKABLE explicit TCobrancaBoleto(QObject* owner = nullptr);
    ~TCobrancaBoleto() override;

    void Configurar(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo) override;
    bool GerarBoletos(const QStringList& KeyList) override;
    void Visualizar() override;
    void Preparar(const std::function<void(TRelatorio* Relatorio)>& Adicionar) override;
    void Exportar(const QString& Arquivo) override;

    // The screens of the first stage, set by the billing screens at start-up: the boleto's rate of
    // the current entry (false: cancelled), and the choice among several billing accounts of a
    // company (the accounts' filtered clone; empty: cancelled).
    static inline std::function<bool(TDmFinanceiro& Financeiro)> EditarCambioBoleto;
    static inline std::function<QString(TDmConta& Contas)> EscolherContaCobranca;

    // The usage event of a run that issued a first boleto; the process's analytics unless set.
    std::function<void(TEventosAnalytics Evento)> OnRegistrarEvento;

    TDmBoleto& Boletos() { return *FBoleto; }
    // The back-end of the last run; null before one.
    TBaseCobrancaBancos* CobrancaBanco() const { return FCobrancaBanco.get(); }
    // The billing account for the entries of a company that have none: the only one that may
    // issue there, or the user's choice among several (empty: cancelled).
    QString SelecionarContaCobranca(const QString& EmpresaID);

    // The back-end of a kind of billing account; "Tipo da conta cobrança inválido" for a kind with
    // none. The other back-ends register theirs at start-up.
    using TFabricaCobranca = std::function<std::unique_ptr<TBaseCobrancaBancos>(
        TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo, TDmContaCobrancaClient& ContaCobranca, TDmBoleto& Boletos)>;
    static TFabricaCobranca ClasseCobranca(TContaCobrancaTipo Tipo);
    static void RegistrarClasseCobranca(TContaCobrancaTipo Tipo, TFabricaCobranca Fabrica);
    // The current entry's billing state against its billing account (the lookup's current one):
    // whether its boleto may be printed now.
    void ValidarSituacaoCobranca(TDmContaCobrancaClient& Conta);

private:
    void validarLancamento();
    void lerNumerosDoServidor(const QStringList& KeyList);
    static std::map<TContaCobrancaTipo, TFabricaCobranca>& fabricas();
    TCobrancaImpressao& impressao();

    TDmFinanceiro* FFinanceiro = nullptr;
    TTipoImpressaoCobranca FTipo = TTipoImpressaoCobranca::ticBoleto;
    std::unique_ptr<TDmBoleto> FBoleto;
    std::unique_ptr<TCobrancaImpressao> FImpressao;
    // The run's back-end; its persons live as long as the slips it made.
    std::unique_ptr<TBaseCobrancaBancos> FCobrancaBanco;
};
