#pragma once

class QObject;
class QString;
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
    // Open entries by a settlement or movement date are a contradiction: an error on the
    // situation combo.
    static void ValidarSituacao(const QString& DataDe, const QString& Situacao, QObject* ComboSituacao);
};
