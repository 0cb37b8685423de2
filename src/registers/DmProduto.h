#pragma once

#include "data/CustomDataModule.h"

class TDmFornecedorClient;
class TField;

// The products (provider "dspProduto") with their supplies, and the shared product lookup of the
// program with the suppliers and representatives lookups. Changes made to the lookup in memory
// (reactivating a product) are never applied.
class TDmProduto : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDProduto = "{A73853B0-9180-453B-9B60-E68CB1FE688F}";

    Q_INVOKABLE explicit TDmProduto(QObject* owner = nullptr);

    void OpenLookups() override;
    // Client filter ATIVO = true, replacing any other.
    void FiltrarProdutosAtivos();
    // TIPO <> "OP", ANDed to the active filter (or alone).
    void FiltrarProdutosDiferenteDeOperacaoPropria();
    // Moves to the first active own operation; false, keeping the position, when there is none.
    bool ExisteProdutoAtivoOperacaoPropria();
    bool IsCambio() const;
    bool IsOperacaoPropria() const;
    bool IsPassagemAerea() const;
    bool LocalizarPorCodigoCVC(int Codigo);
    // Positions on the product; true when it exists and may carry the Lei Kandir retention.
    bool PossuiRetencaoLeiKandir(const QString& ProdutoID);
    // An inactive product becomes selectable in this lookup (in memory only).
    void AdicionarProdutoInativoLookup(const QString& ProdutoID);
    // What a product must satisfy before it or one of its supplies is changed.
    void ValidarEdicaoProduto();

    bool PermiteAlterarProdutoCVC() const { return FPermiteAlterarProdutoCVC; }
    void setPermiteAlterarProdutoCVC(bool v) { FPermiteAlterarProdutoCVC = v; }
    TDmFornecedorClient* Fornecedor() const { return FFornecedor; }

    TQueryDataSet *cdsProduto = nullptr, *cdsFornecedoresLookup = nullptr, *cdsRepresentantesLookup = nullptr,
                  *cdsFornecedorRepresentanteLookup = nullptr;
    TField *ID, *NOME, *DESCRICAO, *TIPO, *PASSAGEIROS, *NOME_NAVIO, *DESTINO_NAVIO, *SISTEMA, *NOME_PACOTE, *DESTINO,
        *TRANSPORTE, *CODIGO_CVC, *ATIVO;

private:
    void verificarPermissaoEdicao();

    TDmFornecedorClient* FFornecedor = nullptr;
    bool FPermiteAlterarProdutoCVC = false;
};
