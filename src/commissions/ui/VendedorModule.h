#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "forms/ui/FormBaseEditDx.h"
#include "shell/EntityModule.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TFrameSelecaoCliente;

// The salesperson situation picker: "[ Todos ]", "Ativo", "Inativo".
struct TConfiguradorComboVendedorAtivo
{
    static void Configurar(QComboBox* Combo);
};

// "Vendedores": the persons acting as salespeople, by situation.
class TFormVendedorCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendedorCon(QWidget* parent = nullptr);

    QComboBox* ComboVendedorAtivo = nullptr;

    void AdicionarCondicoes() override;

protected:
    void DoShow() override;
};

// "Vendedor": a natural person made salesperson, switched on or off. An existing salesperson keeps
// his person.
class TFormVendedorMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendedorMan(QWidget* parent = nullptr);

    TFrameSelecaoCliente* FrameVendedor = nullptr;
    QCheckBox* CheckBoxAtivo = nullptr;
    QLabel *LabelCadastradoPor = nullptr, *LabelCadastradoEm = nullptr;
    QWidget* LayoutItemCadastradoEm = nullptr;

    void SetDataSet(TQueryDataSet* ADataSet) override;

protected:
    void IniciarInclusao() override;
    void IniciarEdicao() override;
    void BeforePost() override;

private:
    void preparar(bool Inserindo);
};

// "Vendedores" of "&Cadastros" (TFormVendedorCon, TFormVendedorMan over TDmVendedor).
class TVendedorModule : public TEntityModule
{
public:
    TVendedorModule();

    static void Registrar();
};
