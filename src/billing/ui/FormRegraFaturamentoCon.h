#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaCadastro.h"

class QMenu;
class TImageComboBox;

// "Regras de Faturamento": the person-rule records by person and kind, filtered by kind. "Novo"
// offers a client's, a supplier's or a representative's rules (the Insert key: a client's).
class TFormRegraFaturamentoCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormRegraFaturamentoCon(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* Value) override;
    bool NovoRegistro() override;
    // A new person-rule record of the kind ("C", "F" or "R") in the module's editor.
    bool NovaRegra(const QString& PessoaTipo);
    void ActionNovaRegraClienteExecute() { NovaRegra(QStringLiteral("C")); }
    void ActionNovaRegraFornecedorExecute() { NovaRegra(QStringLiteral("F")); }
    void ActionNovaRegraRepresentanteExecute() { NovaRegra(QStringLiteral("R")); }

    TImageComboBox* ComboTipo = nullptr;
    QAction* ActionNovaRegraCliente = nullptr;
    QAction* ActionNovaRegraFornecedor = nullptr;
    QAction* ActionNovaRegraRepresentante = nullptr;
    QMenu* MenuNovo = nullptr;

protected:
    void AdicionarCondicoes() override;
    void LimparFiltros() override;
};
