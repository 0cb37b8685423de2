#pragma once

#include "imports/DmBaseIntegracaoAereo.h"
#include "suppliers/ReserveExportacao.h"

#include <memory>

// The import of the Reserve portal's booking export: one HTTPS GET per query brings the agency's
// bookings of the period (by its PIN); each booking is listed once and becomes one product of the
// sale (air, hotel, car rental, insurance or ground transport) with its passengers, values,
// commission, representative and, for the card payment forms, a supplier card payment.
class TDmReserveIntegracao : public TDmBaseIntegracaoAereo
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmReserveIntegracao(QObject* owner = nullptr);
    ~TDmReserveIntegracao() override;

    // Extra trust anchors (PEM) of the download; empty: the system's.
    QString ArquivoAutoridades;

    // The export of the last query; null before one.
    const Reserve::TReserveExportacao* Exportacao() const { return FXML.get(); }

    // The address of the export for the period, PIN and dates percent-encoded.
    QByteArray EnderecoReservas(const QDate& Inicio, const QDate& Fim) const;
    static QString CategoriaQuarto(const QString& Codigo);
    static QString CategoriaVeiculo(const QString& Codigo);
    static QString TipoAcomodacao(const QString& Codigo);

protected:
    void ImportarPagamentos() override;
    QString ObterProdutoID() override;
    void VincularFornecedorRepresentante() override;
    void DefinirComissao() override;
    void DoConsultarVendas(const QDateTime& DataInicio, const QDateTime& DataFim) override;
    void DoImportar() override;
    void CarregarProdutos() override;
    bool FimProdutos() override;

    // The answer of the export for the period.
    virtual QByteArray BaixarReservas(const QDate& Inicio, const QDate& Fim);

private:
    void ConsultarWebService(const QDate& Inicio, const QDate& Fim);
    void ListarReservas();
    QString NomePassageiros(int Indice) const;
    void DefinirProduto();
    void PreencherDadosProduto();
    void ImportarAereo();
    static QString ObterNumeroVoo(const Reserve::TXMLAereoType& Aereo);
    void ImportarServico(const Reserve::TXMLServicoType& Servico);
    void ImportarHotel();
    void ImportarCarro();
    void ImportarSeguro();
    void ImportarRodoviario();
    void ImportarPassageiros();
    void ImportarPassageirosHotel();
    // Appends and fills steps 1-5 of a passenger; the caller sets the values and posts.
    void AdicionarPassageiro(const Reserve::TXMLPaxType& Pax);
    static QString NomePassageiro(const Reserve::TXMLPaxType& Pax);
    static QString MontarObservacoes(const Reserve::TXMLInfoType& Info);
    Currency ValorTotal() const;
    Currency Valor(const QString& Texto) const { return Reserve::LerValor(Texto, FFormato); }
    QString PIN() const;

    std::unique_ptr<Reserve::TReserveExportacao> FXML;
    Reserve::TXMLReservasType FVendas;
    Reserve::TXMLReservaType FVenda;
    QString FProduto;
    QString FLocalizador;
    Reserve::TFormatoExportacao FFormato;
};
