#pragma once

#include "data/CustomDataModule.h"
#include "platform/Currency.h"
#include "sales/PagamentoReferente.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class TDmBaseVendaClient;
class TDmCartaoCredito;
class TDmPassageiroVenda;
class TDmPessoaIntegracaoDataClient;
class TField;
class THTTPRIO;

// Shows a warning and lets the import go on.
using TAlertaFunc = std::function<void(const QString& Mensagem)>;
// A yes/no question; true for yes.
using TPerguntaFunc = std::function<bool(const QString& Pergunta)>;

// Base of every supplier integration that brings an outside booking into the sale open in the
// sale editor. A provider fills cdsVendas with the bookings it finds (DoConsultarVendas through
// AdicionarVenda) and writes the chosen one into the sale's current line (DoImportar); the base
// runs the import in its fixed order, fills persons from the remembered links, asks the user
// through the three confirmation callbacks and saves the links at once. Everything written to
// the sale stays pending for the editor to save.
//
// A refusal of the user cancels the pending line and passenger changes and ends with EAbort.
class TDmBaseIntegracao : public TCustomDM
{
    Q_OBJECT

public:
    explicit TDmBaseIntegracao(QObject* owner = nullptr);
    ~TDmBaseIntegracao() override;

    // The "Alterar data da venda" right.
    static constexpr const char* PermissaoAlterarDataVenda = "{3D66EE94-323C-4130-9B25-DF712B9BDC8D}";

    void ConsultarVendas(const QDateTime& DataInicio, const QDateTime& DataFim);
    void ConsultarVendas(const QString& Documento);
    // The booking on which cdsVendas stands, into Venda.
    void Importar();
    void VincularPagante(const QString& PaganteID, const QString& Nome);
    // Some found booking names a passenger; the cursor goes to the first that does.
    bool ExibirPassageiros();
    bool RegistroJaImportado() const;
    bool RegistroCadastradoManualmente() const;
    // The passengers of the sale's current line.
    TDmPassageiroVenda* Passageiro() const;
    TDmPessoaIntegracaoDataClient* PessoaIntegracao() const { return FPessoaIntegracao; }

    // Runs after every query: statuses of the found bookings.
    virtual void MarcarRegistrosJaImportados() {}

    QString PessoaID;
    QString Senha;
    QString Usuario;
    QString URL;
    QString NomeIntegracao;
    QString IntegracaoID;
    QString DadosAdicionais;
    TDmBaseVendaClient* Venda = nullptr; // not owned
    int Pagina = 1;
    std::function<bool()> OnEditarProduto;
    std::function<bool()> OnVincularPassageiros;
    std::function<bool()> OnVincularPagante;
    TAlertaFunc OnAlerta;
    TPerguntaFunc OnPergunta;
    std::function<void(const QByteArray& Resposta)> OnRetornoWebService;

    // The bookings of the last query (in memory).
    TQueryDataSet* cdsVendas = nullptr;
    TField *VendasDocumento = nullptr, *VendasData = nullptr, *VendasXmlIndex = nullptr,
           *VendasPassageiro = nullptr, *VendasStatus = nullptr;
    TQueryDataSet* cdsPessoaPorCPF = nullptr;
    TField* PessoaPorCPF_PESSOA_ID = nullptr;

protected:
    // The hooks, in the order of the import; those with a body here are called by overrides.
    virtual void ImportarPagamentos() {}
    virtual QString ObterProdutoID() = 0;
    virtual void VincularFornecedorRepresentante() {}
    virtual void DefinirComissao() {}
    virtual void DoConsultarVendas(const QDateTime& DataInicio, const QDateTime& DataFim);
    virtual void DoConsultarVendas(const QString& Documento);
    virtual void DoImportar() = 0;
    virtual void DoVincularPagante() {}
    virtual void GravarVinculoPagante() {}
    virtual void GravarVinculosPessoas();
    virtual void CarregarProdutos() {}
    virtual bool FimProdutos() { return true; }
    virtual void FinalizarProduto() {}
    virtual void ImportarProduto();
    virtual void DefinirFornecedorVinculado();
    virtual void DoVincularPassageiros();

    // A found booking; one whose document is listed already is skipped.
    void AdicionarVenda(int XmlIndex, const QString& Documento, const QDateTime& Data, const QString& Passageiro);
    // A card payment of the current line straight to the supplier; nothing for a value of zero
    // or less.
    void AdicionarPagamentoCartaoFornecedor(const QString& CartaoNumero, const QString& Autorizacao, Currency Valor,
                                            int Parcelas, TPagamentoReferente Referente);
    // Queue an outside id for the link lookup and keep it on the current passenger, or on the
    // current line as its representative or supplier.
    void DefinirPassageiroIntegracao(const QString& ID);
    void DefinirRepresentanteIntegracao(const QString& ID);
    void DefinirFornecedorIntegracao(const QString& ID);
    void AbrirVinculosPessoas();
    // Empty for a text that is no valid CPF, without asking the server.
    QString ObterPessoaIDPorCPF(const QString& CPF);
    // The program's SOAP caller whose node hands each raw answer to OnRetornoWebService.
    std::unique_ptr<THTTPRIO> CriarHTTPRIO();
    void RegistrarRetornoWebService(const QString& Texto);
    void AtualizarStatus(int Status);
    void CancelarAlteracoes();
    [[noreturn]] void CancelarImportacao();

    TField& CampoProduto(const char* Nome) const;

private:
    void consultar(const std::function<void()>& Consulta);
    void definirDataVenda();
    void vincularPagante();
    void passageirosPorVinculo();

    TDmPessoaIntegracaoDataClient* FPessoaIntegracao = nullptr;
    TDmCartaoCredito* FCartaoCredito = nullptr;
    // The documents listed by the running query: a long page checks each new one at once.
    QSet<QString> FDocumentos;
};
