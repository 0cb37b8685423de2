#pragma once

class TImageComboBox;

// The code combos of the billing-rule editors, with the codes and captions of the rules.
struct TConfiguradorComboPessoaFornecedorRepresentante
{
    // "[ Todos ]" (null value) first when asked, then "C" Cliente, "F" Fornecedor, "R" Representante.
    static void Configurar(TImageComboBox* Combo, bool ExibirTodos);
};

struct TConfiguradorComboFechamento
{
    // "Avulso" only while supplier invoices are automatic (the setting AutomaticVendorInvoice).
    static void Configurar(TImageComboBox* Combo);
    static void Configurar(TImageComboBox* Combo, bool FaturaFornecedorAutomatica);
};

struct TConfiguradorComboDiasDaSemana
{
    static void Configurar(TImageComboBox* Combo);
};

// The reference dates of the periodic closings (DV, DI, DF).
struct TConfiguradorComboFaturarPorData
{
    static void Configurar(TImageComboBox* Combo);
};

// The five reference dates of the one-product and daily closings.
struct TConfiguradorComboFaturarPorDataAvulso
{
    static void Configurar(TImageComboBox* Combo);
};

struct TConfiguradorComboVencimentoSabadoDomingo
{
    static void Configurar(TImageComboBox* Combo);
};

struct TConfiguradorImageComboBoxRegraFaturamentoMovimento
{
    static void Configurar(TImageComboBox* Combo);
};
