#pragma once

#include "commissions/ui/FormCustomDualGridConsulta.h"

class QComboBox;
class QLineEdit;
class TCheckComboBox;
class TConfiguradorComboMarcador;
class TCurrencyEdit;
class TDisplayEmptyLookupComboBox;
class TDmEtiquetaReport;
class TPeriodoFrame;

// The filters a purchase search shares: period, product value range, product, city, package,
// transport, ship, ship destination, with "[ Todos ]" in the text combos.
struct TFiltrosCompra
{
    TPeriodoFrame* Periodo = nullptr;
    TCurrencyEdit* EditValorInicial = nullptr;
    TCurrencyEdit* EditValorFinal = nullptr;
    TDisplayEmptyLookupComboBox* ComboProduto = nullptr;
    TDisplayEmptyLookupComboBox* ComboCidade = nullptr;
    QComboBox* ComboPacote = nullptr;
    QComboBox* ComboTransporte = nullptr;
    QComboBox* ComboNavio = nullptr;
    QComboBox* ComboDestinoNavio = nullptr;
};

// "E-mail por Pessoa": persons by city and tag; "Enviar" e-mails the chosen rows.
class TFormEmailPorPessoa : public TFormCustomDualGridConsulta
{
    Q_OBJECT

public:
    static inline const QString ModuleID = QStringLiteral("{1D49AB22-9B5A-44C5-86B4-5B31281F6E5E}");
    Q_INVOKABLE explicit TFormEmailPorPessoa(QWidget* parent = nullptr);

    TDisplayEmptyLookupComboBox* ComboCidade = nullptr;
    TCheckComboBox* ComboMarcador = nullptr;
    QAction* ActionEnviar = nullptr;
    void Enviar();

protected:
    void AdicionarCondicoes() override;

private:
    TConfiguradorComboMarcador* FMarcador = nullptr;
};

// "E-mail por Cliente": clients by what they bought, in the companies where the user may use
// the module.
class TFormEmailPorCliente : public TFormCustomDualGridConsulta
{
    Q_OBJECT

public:
    static inline const QString ModuleID = QStringLiteral("{DAD23099-1BCF-42D0-A926-2C2BE915EFBD}");
    Q_INVOKABLE explicit TFormEmailPorCliente(QWidget* parent = nullptr);

    TFiltrosCompra Filtros;
    TCheckComboBox* ComboMarcador = nullptr;
    QAction* ActionEnviar = nullptr;
    void Enviar();

protected:
    void LimparFiltros() override;
    void AdicionarCondicoes() override;

private:
    TConfiguradorComboMarcador* FMarcador = nullptr;
};

// "Etiquetas": the chosen rows printed as mailing labels in the chosen grid's order.
class TFormCustomEtiquetaCon : public TFormCustomDualGridConsulta
{
    Q_OBJECT

public:
    using TClasseReport = std::function<TDmEtiquetaReport*(QObject* Owner)>;
    TFormCustomEtiquetaCon(TClasseDataModule ClasseDataModule, TClasseReport ClasseReport, QWidget* parent = nullptr);

    QAction* ActionImprimirEtiquetas = nullptr;
    void ImprimirEtiquetas();

protected:
    // Binds the report to the chosen rows and their eight label fields.
    virtual void ConfigurarEtiqueta(TDmEtiquetaReport& Report);
    void ActionListUpdate() override;

private:
    TClasseReport FClasseReport;
};

// "Etiqueta por Cliente".
class TFormEtiquetasPorCliente : public TFormCustomEtiquetaCon
{
    Q_OBJECT

public:
    static inline const QString ModuleID = QStringLiteral("{84442389-A48F-4DBA-A816-4CE7A3CE3C4C}");
    Q_INVOKABLE explicit TFormEtiquetasPorCliente(QWidget* parent = nullptr);

    QLineEdit* EditNome = nullptr;
    TFiltrosCompra Filtros;
    TCheckComboBox* ComboMarcador = nullptr;

protected:
    void LimparFiltros() override;
    void AdicionarCondicoes() override;

private:
    TConfiguradorComboMarcador* FMarcador = nullptr;
};

// "Etiquetas por Pessoa".
class TFormEtiquetaPessoa : public TFormCustomEtiquetaCon
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormEtiquetaPessoa(QWidget* parent = nullptr);

    QLineEdit* EditNome = nullptr;
    TDisplayEmptyLookupComboBox* ComboCidade = nullptr;
    QComboBox* ComboTipo = nullptr;
    TCheckComboBox* ComboMarcador = nullptr;

protected:
    void AdicionarCondicoes() override;

private:
    TConfiguradorComboMarcador* FMarcador = nullptr;
};
