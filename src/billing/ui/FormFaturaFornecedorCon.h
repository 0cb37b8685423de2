#pragma once

#include "billing/ui/FormBaseFaturaCon.h"
#include "platform/Currency.h"

#include <functional>
#include <memory>

class TAlterarTaxasCCFornecedor;
class TDmFaturaFornecedorClient;
class TImageComboBox;

// "Fatura Fornecedor": the open supplier items by supplier or representative and supplier, with
// each product's passengers; searched by any of the dates ("por:"), by one of them, by supplier
// and company. The card fees of an item's product change from the row's menu.
class TFormFaturaFornecedorCon : public TFormBaseFaturaCon
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDFaturaFornecedor = "{EE356A82-2C2E-4AE8-8374-E131F69177BF}";
    // Items of "por:".
    enum TCampoPor { cpTodas = 0, cpDataVenda, cpVencimento, cpDataInicio, cpDataFim };

    Q_INVOKABLE explicit TFormFaturaFornecedorCon(QWidget* parent = nullptr);
    ~TFormFaturaFornecedorCon() override;

    TDmFaturaFornecedorClient* FaturaFornecedor() const;
    TAlterarTaxasCCFornecedor* AlterarTaxaCC() const { return FAlterarTaxaCC.get(); }

    QWidget* LayoutItemDestino = nullptr;
    TImageComboBox* ComboDestino = nullptr;
    QWidget* LayoutItemPor = nullptr;
    QComboBox* ComboPor = nullptr;
    TGridTableView* GridViewPassageiros = nullptr;
    TGridLevel* GridLevelPassageiros = nullptr;
    QAction* ActionAlterarTaxaCCDU = nullptr;
    QAction* ActionAlterarTaxaCCRAV = nullptr;

    void ActionAlterarTaxaCCDUExecute();
    void ActionAlterarTaxaCCRAVExecute();

    // The value asked of the user for a card fee; false when cancelled (the money dialog unless
    // replaced).
    std::function<bool(const QString& Titulo, Currency& Valor)> InformarValor;

    bool LimitarRegistros() override { return true; }
    void PreencherFiltroPadrao() override;
    void AposPesquisar() override;
    void ActionListUpdate() override;

    const QMetaObject& ClasseFatura() const override;
    void ConfigurarColunas() override;
    TField* CampoDataPeriodo() override;
    void AdicionarCondicoesPeriodo() override;
    bool UsarCondicoesPeriodo() override;
    QString DescricaoEventoFaturas() override;
    QString ModuloID() const override { return QString::fromLatin1(ModuleIDFaturaFornecedor); }

    // The bounds of the all-dates search; null for a bound not given.
    QVariant DataInicio() const { return FDataInicio; }
    QVariant DataFim() const { return FDataFim; }

protected:
    // Builds the screen over the generation module made by the descendant's ClasseFatura.
    explicit TFormFaturaFornecedorCon(QWidget* parent, bool Inicializar);
    void Inicializar();
    bool AbrirOrigem() override;

private:
    void alterarTaxaCC(bool DU);
    void recolherPassageiros();

    std::unique_ptr<TAlterarTaxasCCFornecedor> FAlterarTaxaCC;
    bool FIsAlterarTaxaCCDisponivel = true;
    QVariant FDataInicio, FDataFim;
};

// The same screen over the franchise-statement supplier-invoice module, which the franchise
// library registers by class name; without it the screen is not available.
class TFormFaturaFornecedorCVCCon : public TFormFaturaFornecedorCon
{
    Q_OBJECT

public:
    static inline const QString ClasseFaturaCVC = QStringLiteral("TDmFaturaFornecedorCVCClient");

    Q_INVOKABLE explicit TFormFaturaFornecedorCVCCon(QWidget* parent = nullptr);

    const QMetaObject& ClasseFatura() const override;
};

// Told instead of the screen while supplier invoices are generated automatically: a message with
// the help article's link, then a silent stop, so that no screen opens.
class TFormFaturaFornecedorInformacao : public QWidget
{
    Q_OBJECT

public:
    static inline const QString ArtigoAjuda = QStringLiteral("nova-fatura-fornecedor");

    Q_INVOKABLE explicit TFormFaturaFornecedorInformacao(QWidget* parent = nullptr);

    // The message shown (pictures of the screens and tests build it without showing it).
    static struct TInfoTela Informacao();
};
