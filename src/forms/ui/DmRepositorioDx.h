#pragma once

#include "forms/GridStyle.h"
#include "forms/ui/LayoutLookAndFeel.h"

#include <QObject>
#include <QPalette>

class TEditItem;
class TEditItemCheckBox;
class TEditItemCheckGroup;
class TEditItemComboBox;
class TEditItemCorCombo;
class TEditItemData;
class TEditItemHora;
class TEditItemImageComboBox;
class TEditItemMascara;
class TEditItemMemo;
class TEditItemMoeda;
class TEditItemTexto;
class TField;

// What the forms share: the editor kinds of grid columns and editors (repository items), the
// default edit style, the looks of layout areas, the text styles of cells and the print
// settings. One instance for the process, made on first use and freed with the application.
class TDmRepositorioDx : public QObject
{
    Q_OBJECT

public:
    static TDmRepositorioDx& Instance();

    // --- repository items -------------------------------------------------------------------------
    TEditItemData* cxEditRepositoryDateItem;
    TEditItemMoeda* cxEditRepositoryCurrencyItemDinheiro;
    TEditItemMoeda* cxEditRepositoryCurrencyItemPercentual;
    TEditItemCheckBox* cxEditRepositoryCheckBoxItem;
    TEditItemCorCombo* cxEditRepositoryColorComboBox;
    TEditItemMemo* cxEditRepositoryMemoLog;
    TEditItemComboBox* cxEditRepositoryComboBoxItemMeses;
    TEditItemComboBox* cxEditRepositoryComboBoxItemHoras;
    TEditItemMascara* cxEditRepositoryMaskItemHora;
    TEditItemCheckGroup* cxEditRepositoryCheckGroupSemanaAbreviada;
    TEditItemHora* cxEditRepositoryTimeHHMM;
    TEditItemMascara* cxEditRepositoryMaskItemCEP;
    TEditItemMascara* cxEditRepositoryMaskItemEMAIL;
    TEditItemImageComboBox* cxEditRepositoryImageComboBoxItemSexo;
    TEditItemMoeda* cxEditRepositoryCurrencyItemPercentual4CasasDecimais;
    TEditItemImageComboBox* cxEditRepositoryImageComboBoxItemMeses;
    TEditItemComboBox* cxEditRepositoryComboBoxItemPeriodicidade;
    TEditItemMoeda* cxEditRepositoryCurrencyItem2CasasDecimais;
    TEditItemMascara* cxEditRepositoryMaskItemTelefone;
    TEditItemMoeda* cxEditRepositoryCurrencyItemDinheiro4CasasDecimais;
    TEditItemCheckBox* cxEditRepositoryCheckBoxItemBoolean;
    TEditItemMascara* cxEditRepositoryMaskItemApenasNumerosSemPontuacao;
    TEditItemCheckBox* cxEditRepositoryCheckBoxItemReadOnly;
    TEditItemMoeda* cxEditRepositoryCurrencyItemPercentual6CasasDecimais;
    TEditItemImageComboBox* cxEditRepositoryImageComboBoxItemValidacao;
    TEditItemImageComboBox* cxEditRepositoryImageComboBoxItemSexoSomenteImagem;
    TEditItemMoeda* cxEditRepositoryCurrencyItemDinheiroNotNull;
    TEditItemMoeda* cxEditRepositoryCurrencyItem2CasasDecimaisNotNull;

    // An item by its name (null when there is none).
    TEditItem* Item(const QString& nome) const;
    QStringList NomesItens() const;

    // The editor of a column without a kind of its own, after its field's type: dates, money,
    // Booleans, long texts, other texts and numbers.
    TEditItem* ItemPadrao(const TField* field) const;

    // --- default edit style -------------------------------------------------------------------------
    struct TDefaultEditStyle
    {
        QFont Fonte;
        QColor CorTextoDesabilitado;
        void Aplicar(QWidget* editor) const;
    };
    TDefaultEditStyle cxDefaultEditStyleController;

    // --- layout looks ---------------------------------------------------------------------------------
    TLayoutLookAndFeel dxLayoutSkinLookAndFeel;
    TLayoutLookAndFeel dxLayoutSkinLookAndFeelSemMargem;
    TLayoutLookAndFeel dxLayoutCxLookAndFeelFundoBranco;
    TLayoutLookAndFeel dxLayoutSkinLookAndFeelGroupRedFontWhiteBold;
    TLayoutLookAndFeel dxLayoutCxLookAndFeelBold;
    TLayoutLookAndFeel dxLayoutCxLookAndFeelRed;
    TLayoutLookAndFeel dxLayoutCxLookAndFeelFundoBrancoTextoVermlehoNegrito;
    TLayoutLookAndFeel dxLayoutSkinLookAndFeelMaior;
    TLayoutLookAndFeel dxLayoutSkinLookAndFeelMaiorNegrito;
    const TLayoutLookAndFeel* LayoutLook(const QString& nome) const;

    // --- text styles ------------------------------------------------------------------------------------
    TGridStyle cxStyleNegrito, cxStyleVermelho, cxStyleSemEstilo, cxStyleAzul, cxStyleVermelhoNegrito, cxStyleCinza,
        cxStyleCinzaNegrito, cxStyleNegritoRiscado, cxStyleCinzaRiscado, cxStyleRiscado, cxStyleVerde,
        cxStyleVerdeNegrito, cxStyleAzulNegrito, cxStyleCourierNew, cxStyleEdicaoGrid, cxStyleDefault,
        cxStyleCinzaSublinhado, cxStyleLink;
    const TGridStyle* Style(const QString& nome) const;
    // The styles that follow the palette (the link's highlight colour) are taken again.
    void AtualizarEstilos();

    // --- print engine ---------------------------------------------------------------------------------
    struct TPrintEngine
    {
        bool Active = true;
        QString PreviewDialogStyle;
        bool StoreFormPositions = false;
    };
    TPrintEngine dxPSEngineController;

private:
    TDmRepositorioDx();
    ~TDmRepositorioDx() override;
    void criarItens();
    void criarEstilos();
    void criarLooks();

    TEditItemTexto* m_texto;
    TEditItemMemo* m_memo;
    TEditItemMoeda* m_decimal;
};
