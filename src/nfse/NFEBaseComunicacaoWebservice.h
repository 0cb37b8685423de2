#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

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

private:
    QString FURL;
};
