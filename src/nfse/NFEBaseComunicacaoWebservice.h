#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class THTTPRIO;

// Anything that talks to a city's service: its address and the raw answers of its calls.
class TNFEBaseComunicacaoWebservice
{
public:
    virtual ~TNFEBaseComunicacaoWebservice() = default;

    QString URL() const { return GetURL(); }
    void setURL(const QString& v) { FURL = v; }
    // Each raw answer of the callers made by CriarHTTPRIO.
    std::function<void(const QByteArray& Resposta)> OnRetornoWebService;

protected:
    // A fixed address of the provider may stand in for the stored one.
    virtual QString GetURL() const { return FURL; }
    // The program's caller (TWebServiceUtils::ObterHTTPRIO) whose node hands every answer to
    // OnRetornoWebService; Cabecalho, when given, goes in the header of every request.
    std::unique_ptr<THTTPRIO> CriarHTTPRIO(const QString& Cabecalho = QString()) const;
    // Texto logged under Titulo, then the call. A validation error of the call sets Erro to
    // Aviso with its message and gives no answer; the answer is logged under TituloResposta.
    static std::optional<QString> Entregar(const QString& Titulo, const QString& Texto,
                                           const std::function<QString(const QString&)>& Chamada, const QString& Aviso,
                                           QString& Erro, const QString& TituloResposta);

private:
    QString FURL;
};
