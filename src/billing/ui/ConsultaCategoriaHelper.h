#pragma once

class QWidget;
class TImageComboBox;

// The date kind of the finance reports: "EMISSAO" "Emissão", "VENCIMENTO" "Vencimento",
// "LIQUIDACAO" "Liquidação", "MOVIMENTACAO" "Movimentação".
struct TComboPesquisaDataDeFinanceiro
{
    static void Configurar(TImageComboBox* Combo);
};

// The same after "TODAS" "[ Todas ]".
struct TComboPesquisaDataDeFinanceiroTodas
{
    static void Configurar(TImageComboBox* Combo);
};

// The situation: empty "[ Todas ]", "A" "Em Aberto", "L" "Liquidado".
struct TComboPesquisaSituacaoTodas
{
    static void Configurar(TImageComboBox* Combo);
};

struct TConsultaCategoriaHelper
{
    // The filters' combos, named "ComboDataDe" (with "[ Todas ]" first when asked) and "ComboSituacao".
    static TImageComboBox* NovoComboDataDe(bool Todas);
    static TImageComboBox* NovoComboSituacao();
    // A settlement or movement date means a settled entry: the situation becomes "Liquidado" and its
    // item hides; another date kind shows the item again, back on "[ Todas ]" when it was hidden.
    static void ConfigurarVisibilidadeFiltrosData(TImageComboBox* ComboDataDe, TImageComboBox* ComboSituacao,
                                                  QWidget* LayoutItemSituacao);
};
