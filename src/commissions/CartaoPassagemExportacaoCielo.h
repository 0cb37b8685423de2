#pragma once

#include "commissions/BaseCartaoPassagemExportacao.h"

#include <functional>
#include <memory>

class TDmCartaoPassagemCielo;
class TDmTrechoAereoClient;

// The Cielo file: an XML reservation list, one reservation per row with the air segments of its
// line in departure order, one element per line. Written in ISO-8859-1, the encoding the file
// declares; a character outside it goes as a numeric character reference.
class TCartaoPassagemExportacaoCielo : public TBaseCartaoPassagemExportacao
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCartaoPassagemExportacaoCielo(TDmBaseCartaoPassagem* DataModule);
    ~TCartaoPassagemExportacaoCielo() override;

    QString ObterExtensaoArquivo() const override;
    QByteArray ConteudoArquivo() const override;

    // The passenger as the file names him: without accents, upper case, "LAST/FIRST" (one word
    // as it is).
    static QString NomePassageiro(const QString& Passageiro);
    // An attribute's value with & < > " as entity references and any character beyond
    // ISO-8859-1 as a numeric character reference.
    static QString EscaparAtributo(const QString& Valor);

    // Fills the segments of the rows; unset, they are fetched from the server in one request.
    std::function<void(TDmTrechoAereoClient& Trechos)> CarregarTrechos;

protected:
    bool CampoObrigatorio(const TField& Campo) const override;
    void GerarRegistros() override;

private:
    TDmCartaoPassagemCielo& Dados() const;
    void CarregarTrechosServidor();
    void AdicionarReserva();
    void AdicionarTagsSegment();

    std::unique_ptr<TDmTrechoAereoClient> FTrechos;
};
