#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TDmNotaFiscal;
class TListaNotasFiscais;
class TNFEBase;
class TNFELotes;
class TNFENotaFiscal;
class TNFEParametroConfig;
class TNFEPessoa;
class TNFEPrestador;

// The bridge between a provider and the invoice data module: the provider's events read the
// company, the notes and the settings from it and write numbers, batches, protocols, statuses,
// errors and XML back to the rows, applied in one call. Built without data module, it only wires
// the events (the capability questions).
class TNFELoader
{
public:
    TNFELoader(TDmNotaFiscal* DmNotaFiscal, TNFEBase& NFE);
    virtual ~TNFELoader() = default;

    // The text of the first batch an export builds.
    void SetOnLoteGerado(std::function<void(const QStringList&)> Handler);

    std::function<void(int Posicao)> OnAtualizarProgresso;
    std::function<void(const QString& Mensagem, int Total, int Atual)> OnAtualizarMensagemProgresso;
    std::function<void(const QString& Texto, bool MostrarProgresso)> OnMensagemProgresso;

    // The errors of a note as the row keeps them: "- " lines, the last error first.
    static QString TextoErros(const TNFENotaFiscal& NF);

protected:
    // A return that left valid invoices records the company's last issue for the analytics.
    virtual void AposProcessarRetorno();

private:
    void configurarEventosNFE();
    void carregarDadosPrestador(TNFEPrestador& Prestador);
    void preencherCodigosCidade(TNFEPessoa& Pessoa, const QString& CidadeID);
    void preencherNotasFiscais(TListaNotasFiscais& NFs);
    void preencherNotaFiscalAtual(TListaNotasFiscais& NFs);
    void preencherDadosNF(TNFENotaFiscal& NF);
    void gravarErrosDeValidacao(TListaNotasFiscais& NFs);
    void gravarNotasFiscais(TListaNotasFiscais& NFs);
    void atualizarNotaFiscal(const TNFENotaFiscal& NF);
    void aplicarAlteracoes(const TListaNotasFiscais& NFs);
    void lerParametrosNFE(TNFEParametroConfig& Parametros);
    void gravarParametrosNFE(TNFEParametroConfig& Parametros);
    void lotesGerados(TNFELotes& Lotes);

    TDmNotaFiscal* FDM;
    TNFEBase& FNFE;
    std::function<void(const QStringList&)> FOnLoteGerado;
};
