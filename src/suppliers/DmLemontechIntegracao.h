#pragma once

#include "imports/DmBaseIntegracaoAereo.h"
#include "suppliers/LemontechWsSelfBooking.h"

#include <optional>
#include <variant>
#include <vector>

class TDmPessoaLookupClient;

// The import of the self-booking service's travel requests: a day's requests, a page of 50 at a
// time, or one by its number, are listed; the chosen one's hotels, then air bookings, then car
// rentals become products of the sale with their travellers, legs, values, supplier,
// representative and card payments.
class TDmLemontechIntegracao : public TDmBaseIntegracaoAereo
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmLemontechIntegracao(QObject* owner = nullptr);
    ~TDmLemontechIntegracao() override;

    static constexpr int TamanhoPagina = 50;

    // Greater than 0: the query asks for that request alone.
    int NumeroSV = 0;

    TField* cdsVendasLocalizador = nullptr;

    // The answer of the last query.
    const Lemontech::pesquisarSolicitacaoResponse& Resposta() const { return FResposta; }

protected:
    void ImportarPagamentos() override;
    QString ObterProdutoID() override;
    void DoConsultarVendas(const QDateTime& DataInicio, const QDateTime& DataFim) override;
    void DoImportar() override;
    void DoVincularPagante() override;
    void GravarVinculoPagante() override;
    void CarregarProdutos() override;
    bool FimProdutos() override;
    TField* ObterCampoDocumento() override;

private:
    using TObjeto = std::variant<const Lemontech::aereo*, const Lemontech::hotel*, const Lemontech::carro*>;
    struct TProduto
    {
        QString ID;
        TObjeto Objeto;
    };
    struct TPagamento
    {
        QString Autorizacao, NumeroCartao;
        Currency Valor;
        int Parcelas = 0;
        QString FormaPagamento;
    };

    void ConsultarWebService(const QDateTime& DataInicio, const QDateTime& DataFim);
    void ConfigurarCabecalhos(Lemontech::WsSelfBooking& Servico) const;
    void AdicionarSolicitacoes();
    static QString ObterNomePassageiros(const Lemontech::solicitacao& Solicitacao);
    void DefinirLocalizador(const Lemontech::solicitacao& Solicitacao);
    void VerificarResultado() const;
    void PreencherDadosProduto();
    void ImportarAereo(const Lemontech::aereo& Aereo);
    void ImportarHotel(const Lemontech::hotel& Hotel);
    void ImportarCarro(const Lemontech::carro& Carro);
    // The passengers of a booking; the first one carries the values Valores writes.
    void ImportarPassageiros(const QList<int>& Referencias, const std::function<void(int Indice)>& Valores);
    const Lemontech::passageiro& LocalizarPassageiro(int ID) const;
    void DefinirPessoaPassageiro(const Lemontech::passageiro& Passageiro);
    void DefinirFornecedorHotel(int HotelID);
    void DefinirConsolidadora(const Lemontech::TOpcional<Lemontech::consolidadora>& Consolidadora);
    void AdicionarPagamento(const Lemontech::formaPagamento& Forma);
    // Hotel guests and car drivers: the first one carries the daily count times the rate, the tax
    // and, for cars, the agency's fee.
    void ImportarPassageirosDiarias(const QList<int>& Referencias, const Lemontech::TOpcional<Currency>& Diaria, Currency Taxa,
                                    std::optional<Currency> Fee);
    void EditarProduto();

    static QString ObterDescricaoClasse(const Lemontech::TOpcional<Lemontech::aereoTarifa>& Tarifa);
    static QString ObterClasseVoo(int IdClasse);
    static QString ObterTipoAcomodacao(const Lemontech::TOpcional<Lemontech::tipoApartamento>& Tipo);

    Lemontech::pesquisarSolicitacaoResponse FResposta;
    const Lemontech::solicitacao* FSolicitacao = nullptr;
    std::vector<TProduto> FProdutos;
    std::vector<TPagamento> FPagamentos;
    size_t FProdutoAtual = 0;
    QString FNumeroExterno;
    TDmPessoaLookupClient* FPessoaLookup = nullptr;
};
