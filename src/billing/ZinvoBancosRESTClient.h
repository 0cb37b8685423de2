#pragma once

#include "billing/BoletoZinvoBancosVO.h"
#include "billing/ErroZinvoBancos.h"
#include "billing/RemessaZinvoBancosVO.h"
#include "billing/RetornoZinvoBancosVO.h"
#include "finance/DadosBancosVO.h"
#include "shell/ZinvoAPI.h"

#include <functional>
#include <optional>

// The bank-billing service of the web API ("bancos/..."): catalogue, boleto registration,
// remittance files and return reading. Answers: a blank body gives none, one that is not the
// expected object raises Exception "Marshalling error". An error answer goes to OnErro with what
// it tells; an answer that tells nothing, no handler, or a handler that returns raises
// EValidationError "Falha ao executar operação.".
class TZinvoBancosRESTClient : public TZinvoAPI
{
public:
    using TOnErro = std::function<void(const TErroZinvoBancos&)>;

    explicit TZinvoBancosRESTClient(std::shared_ptr<TRestClientZinvo> RestClient = nullptr);

    std::optional<TListaBancosVO> CarregarDadosBancos();
    // An empty list sends nothing and answers none.
    std::optional<TListaRetornosBoletos> EmitirBoletos(const TListaBoletosVO& Boletos);
    std::optional<TRetornoRemessaVO> GerarArquivoRemessa(const TRemessaVO& Remessa);
    // The return file at that path, sent as a form with the three texts.
    std::optional<TListaRetornosTitulos> ProcessarRetorno(const QString& Tipo, const QString& CodigoBanco,
                                                          const QString& Arquivo, const QString& Particularidades);

    static void VerificarErros(const TErroZinvoBancos& Erros) { TErroZinvoBancos::VerificarErros(Erros); }

    void SetOnErro(TOnErro OnErro) { FOnErro = std::move(OnErro); }

protected:
    void LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse& Resposta) override;

private:
    QByteArray Postar(const QString& Recurso, const nlohmann::ordered_json& Corpo);

    TOnErro FOnErro;
};
