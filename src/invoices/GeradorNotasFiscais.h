#pragma once

#include "data/BaseOperacaoComProgresso.h"
#include "invoices/NotaFiscalTipoTomador.h"
#include "platform/Currency.h"
#include "sales/VendaCamposReceitaDesconto.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class TDmNotaFiscal;
class TDmPessoaClient;
class TDmRegraNotaFiscal;
class TField;
class TDmVendasPorProduto;

// Turns sold products into proposed service invoices, one per taker part of the product's rule
// (supplier, representative, payer), less what earlier invoices of that taker kind already cover.
// The proposals stay unsaved in the invoice module; saving the ticked ones is the caller's.
class TGeradorNotasFiscais : public TBaseOperacaoComProgresso
{
public:
    struct TRegra
    {
        QString ID;
        QString Descricao;
        QString Formula;
        TTipoTomador TipoTomador = TTipoTomador::ttPagante;
        QString Tomador;
        QStringList Campos;
        bool NFComplementar = false;
        // The sold product's columns the value adds and takes away, found once per part, and the
        // message of each catalogue entry whose column is missing.
        std::vector<const TField*> Receitas;
        std::vector<const TField*> Descontos;
        QStringList CamposAusentes;
    };

    TGeradorNotasFiscais(TDmVendasPorProduto& Produto, TDmNotaFiscal& NotaFiscal);
    ~TGeradorNotasFiscais() override;
    TGeradorNotasFiscais(const TGeradorNotasFiscais&) = delete;
    TGeradorNotasFiscais& operator=(const TGeradorNotasFiscais&) = delete;

    // The proposals of every sold-product row shown; ListaIDsGerar holds their VENDAS_PRODUTOS_ID.
    void Gerar(const QStringList& ListaIDsGerar);
    // Rebuilds the unsaved proposals of one sale's products; saved invoices stay and count.
    void AtualizarNFsVenda(const QString& VendaID);

    bool DeveGerarNotaZerada() const { return FDeveGerarNotaZerada; }
    void setDeveGerarNotaZerada(bool v) { FDeveGerarNotaZerada = v; }

    // "first  e ACTE" for several passengers, the name alone for one.
    static QString TextoPassageiros(const QString& Passageiros);
    // The start date, or "start a end" when the end falls on another day.
    static QString TextoPeriodo(const QDate& Inicio, const QDate& Fim);

private:
    // The rule a product's key finds, read once per key in a run (the rules do not change
    // during one).
    struct TRegraLida
    {
        bool Encontrada = false;
        QString ID, Descricao, Fornecedor, Representante, Pagante, FornecedorTomador, RepresentanteTomador,
            PaganteTomador;
    };
    void carregarTomadores();
    void posicionarTomador(const QString& ID);
    const TRegraLida& localizarRegra();
    const TRegraLida& localizarRegra(const QString& Produto, const QString& Fornecedor, const QString& Representante,
                                     const QString& Pagante);
    void gerarNotasProduto();
    void prepararRegra(TTipoTomador Tipo, const QString& TomadorPadrao, const QString& TomadorFixo, const QString& Campos);
    void gerarNotaFiscal();
    void localizarCampos(const QStringList& Sinal, std::vector<const TField*>& Campos);
    static Currency somar(const std::vector<const TField*>& Campos);
    void calcularValorTotalNfAtual();
    void atualizarValorServicos();
    void adicionarErro(const QString& Erro);
    void gerarTodas();
    void indexarNotas();
    void contarNota(const QString& Produto, const QString& Tipo, Currency Valor);

    // The invoices of the run by product and taker kind, and by product: how many and their sum,
    // so that each new invoice does not walk all the others. A product has a few kinds: a short
    // list searched in place.
    struct TSomaNotas
    {
        QString Tipo;
        int Quantidade = 0;
        Currency Total;
    };
    struct TNotasProduto
    {
        std::vector<TSomaNotas> PorTipo;
        Currency Total;
        TSomaNotas& tipo(const QString& Tipo);
        const TSomaNotas* tipo(const QString& Tipo) const;
    };
    QHash<QString, TNotasProduto> FNotasProduto;
    // The product row being turned into invoices: its key and its sums, read once per row.
    QString FProdutoAtual;
    TNotasProduto* FNotasAtual = nullptr;
    // What each invoice of the row copies from it: the row does not change while its invoices
    // are made.
    QString FEmpresaAtual, FCodigoProdutoAtual, FDocumentoAtual;
    // The item text of the product row, built for its first invoice.
    QString FDescricaoItemAtual;
    bool FDescricaoItemLida = false;
    // Each product's rule, found while the takers are gathered.
    QHash<QString, TRegraLida> FRegraProduto;
    // The formula and change-log texts of a rule part, written alike on each of its invoices.
    struct TTextosRegra
    {
        QString Formula, FormulaComplementar, Log;
    };
    QHash<QString, TTextosRegra> FTextosRegra;
    const TTextosRegra& textosRegra();
    // The rule parts met in the run by their field list: fields, formula and columns.
    QHash<QString, TRegra> FPartesPreparadas;
    QHash<QString, TRegraLida> FRegrasLidas;
    // Each loaded taker's row in the ordered takers, found once per run instead of searched
    // for every invoice.
    QHash<QString, int> FLinhaTomador;

    TDmVendasPorProduto& FProduto;
    // The sold products' columns read for every invoice.
    const TField* FDocumento = nullptr;
    const TField* FNomeProduto = nullptr;
    const TField* FNomePacote = nullptr;
    const TField* FPassageiros = nullptr;
    const TField* FVendaNumero = nullptr;
    TDmNotaFiscal& FNotaFiscal;
    QStringList FListaIDsGerar;
    int FNotasGeradas = 0;
    int FNFSavePoint = 0;
    int FNFItemSavePoint = 0;
    TDmPessoaClient* FTomador = nullptr;
    TListaCampos FCamposReceitaDesconto;
    TRegra FRegra;
    TDmRegraNotaFiscal* FRegraNotaFiscal = nullptr;
    Currency FValorTotalNFAtual;
    QDateTime FDataGeracao;
    bool FDeveGerarNotaZerada = false;
    // Settings read once per run.
    bool FUsarDataVenda = false;
    bool FDataEmbarque = false;
    QString FModeloItem;
    // Errors of the invoice being generated (missing catalogue columns).
    QStringList FErrosNota;
};
