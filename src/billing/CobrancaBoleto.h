#pragma once

#include "finance/DocumentosCobrancaIntf.h"

#include <QObject>
#include <memory>

class TDmBoleto;
class TDmContaCobrancaClient;
class TCobrancaImpressao;

// Issues the boletos of receivable finance entries and prints them as boletos or a carnê. The
// slips of Banco do Brasil accounts are computed here (bar code, typeable line, "nosso número"),
// the entry keeping the number and the issued flag.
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

    TDmBoleto& Boletos() { return *FBoleto; }
    // The current entry's billing state against its billing account (the lookup's current one):
    // whether its boleto may be printed now.
    void ValidarSituacaoCobranca(TDmContaCobrancaClient& Conta);

private:
    void validarLancamento();
    void adicionarBoleto(TDmContaCobrancaClient& Conta);
    TCobrancaImpressao& impressao();

    TDmFinanceiro* FFinanceiro = nullptr;
    TTipoImpressaoCobranca FTipo = TTipoImpressaoCobranca::ticBoleto;
    std::unique_ptr<TDmBoleto> FBoleto;
    std::unique_ptr<TCobrancaImpressao> FImpressao;
    int FQtBoletosEmitidos = 0;
};
