#pragma once

#include "data/CustomDataModule.h"
#include "sales/VendaCamposReceitaDesconto.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TField;

// The service-invoice rules (provider "dspRegraNotaFiscal"): for the sold products of a key
// (product, supplier, representative, payer; each one value or any) the value fields of the
// invoice of each taker. Shared through the lookup registry; the generator asks it for the rule
// of every product line.
class TDmRegraNotaFiscal : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDRegraNotaFiscal = "{4549E5E9-25B9-4633-B87D-D78DDB2901D8}";

    // The search key of a sold product.
    struct TParametros
    {
        QString Produto;
        QString Fornecedor;
        bool ExisteRepresentante = false;
        QString Representante;
        QString Pagante;
    };

    // What each part of a rule may hold: the payer's revenues and deductions, and those of the
    // supplier's and representative's parts.
    static const QStringList& CamposReceitaNotaFiscal();
    static const QStringList& CamposDescontoNotaFiscal();
    static const QStringList& CamposReceitaFornecedorRepresentante();
    static const QStringList& CamposDescontoFornecedorRepresentante();

    static QString TextoTodos() { return QStringLiteral("[ Todos ]"); }
    static QString TextoNenhum() { return QStringLiteral("[ Nenhum ]"); }

    Q_INVOKABLE explicit TDmRegraNotaFiscal(QObject* owner = nullptr);
    ~TDmRegraNotaFiscal() override;

    static void Registrar();

    void OpenLookups() override;
    // Any change notice reloads the whole register.
    bool RefreshPersonalizado(const QString& ProviderName) override;

    // Puts cds on the rule of the key: the product's own rules first, then the payer's, the
    // supplier's and the representative's, each before the rules that leave it open; at last the
    // rule open in everything. False (cds where it was) when none applies.
    bool LocalizarRegra(const TParametros& Parametros);

    // The catalogue entries of the configured ids that are revenues (deductions) of an invoice,
    // in the configured order. cds must be open.
    const TListaCampos& ListaCamposReceita(const QStringList& CamposConfigurados);
    const TListaCampos& ListaCamposDesconto(const QStringList& CamposConfigurados);

    // A rule part as stored: ids sorted, unique, without blanks, joined by ";". For the supplier
    // and representative parts (Automaticos) the card fees follow their fee.
    static QString MontarRegra(const QStringList& Receitas, const QStringList& Descontos, bool Automaticos);

    TQueryDataSet* cds = nullptr;
    TField *REGRA_NOTA_FISCAL_ID, *DESCRICAO, *PRODUTO_ID, *PRODUTO_NOME, *FORNECEDOR_ID, *FORNECEDOR_NOME,
        *EXISTE_REPRESENTANTE, *REPRESENTANTE_ID, *REPRESENTANTE_NOME, *PAGANTE_ID, *PAGANTE_NOME, *REGRA_FORNECEDOR,
        *FORNECEDOR_TOMADOR_ID, *FORNECEDOR_TOMADOR_NOME, *REGRA_REPRESENTANTE, *REPRESENTANTE_TOMADOR_ID,
        *REPRESENTANTE_TOMADOR_NOME, *REGRA_PAGANTE, *PAGANTE_TOMADOR_ID, *PAGANTE_TOMADOR_NOME, *CADASTRADO_EM,
        *CADASTRADO_POR, *CADASTRADO_POR_NOME;

private:
    const TListaCampos& listaCampos(TListaCampos& Destino, const QStringList& CamposConfigurados,
                                    const QStringList& Permitidos);
    QString chaveLinhaAtual() const;
    void construirIndice();
    bool posicionar(const QString& Chave);

    TListaCampos FCamposReceitaDesconto;
    TListaCampos FCamposReceita;
    TListaCampos FCamposDesconto;
    // Key of a rule → its row, rebuilt after any change of the rows.
    QHash<QString, int> FIndice;
    bool FIndiceValido = false;
    int FObservador = -1;
};
