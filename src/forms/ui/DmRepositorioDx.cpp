/*
 * Creates and holds the shared editors, cell styles, layout looks and edit defaults that forms
 * take from one repository. Instance builds it on first use, and the constructor fills it in three
 * steps: items, styles, looks. Callers reach an entry through its public member or by its name as
 * text, so each entry's name must equal its member's name. The items are QObject children found by
 * object name, while styles and looks are plain members found through the tables in Style and
 * LayoutLook. ItemPadrao chooses an editor from a field's type, and AtualizarEstilos takes the
 * palette colours again.
 */
#include "forms/ui/DmRepositorioDx.h"

#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/EditItemCheckGroup.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/EditItemCorCombo.h"
#include "forms/ui/EditItemData.h"
#include "forms/ui/EditItemHora.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/EditItemMascara.h"
#include "forms/ui/EditItemMemo.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/EditItemTexto.h"
#include "platform/Field.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Returns the pointer itself by reference, so that Instance can set it and the exit routine can
// clear it.
TDmRepositorioDx*& instancia()
{
    static TDmRepositorioDx* i = nullptr;
    return i;
}

// The list counts from 0, so month m stands at m - 1.
QStringList meses()
{
    return {u"Janeiro"_s, u"Fevereiro"_s, u"Março"_s, u"Abril"_s, u"Maio"_s, u"Junho"_s,
            u"Julho"_s, u"Agosto"_s, u"Setembro"_s, u"Outubro"_s, u"Novembro"_s, u"Dezembro"_s};
}

// A small picture of one sign in a colour (the program's images for sex and validity).
QIcon icone(const QString& sinal, const QColor& cor)
{
    QPixmap p(16, 16);
    // A new pixmap has undefined content, so it is cleared before the sign is drawn.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QFont f = QApplication::font();
    f.setPixelSize(14);
    f.setBold(true);
    g.setFont(f);
    g.setPen(cor);
    g.drawText(p.rect(), Qt::AlignCenter, sinal);
    return QIcon(p);
}

// Only a style with some font trait gets a font. texto(azul) carries just the colour, while
// texto(azul, true) also carries the application font in bold.
TGridStyle texto(const QColor& cor, bool negrito = false, bool riscado = false, bool sublinhado = false)
{
    TGridStyle s;
    s.SetTextColor(cor);
    if (negrito || riscado || sublinhado) {
        QFont f = QApplication::font();
        f.setBold(negrito);
        f.setStrikeOut(riscado);
        f.setUnderline(sublinhado);
        s.SetFont(f);
    }
    return s;
}

// The counterpart of texto for styles that change the font and set no colour.
TGridStyle fonte(bool negrito, bool riscado)
{
    QFont f = QApplication::font();
    f.setBold(negrito);
    f.setStrikeOut(riscado);
    TGridStyle s;
    s.SetFont(f);
    return s;
}

} // namespace

// The first call needs a running QApplication, because the constructor draws pixmaps and reads the
// application's font and palette. Nothing here locks, so calls belong in the GUI thread.
TDmRepositorioDx& TDmRepositorioDx::Instance()
{
    if (!instancia()) {
        instancia() = new TDmRepositorioDx;
        // Freed with the application, while its fonts and pictures can still be released.
        qAddPostRoutine([] {
            // Clearing the pointer after the delete keeps instancia() from pointing at freed
            // memory.
            delete instancia();
            instancia() = nullptr;
        });
    }
    return *instancia();
}

// The item pointers have no initial value in the class, so criarItens must assign each of them; a
// newly declared item is unusable until it is created there.
TDmRepositorioDx::TDmRepositorioDx()
{
    setObjectName(u"DmRepositorioDx"_s);
    criarItens();
    criarEstilos();
    criarLooks();
    cxDefaultEditStyleController.Fonte = QFont(u"Tahoma"_s, 8);
    cxDefaultEditStyleController.CorTextoDesabilitado = QColor(128, 128, 128);
    dxPSEngineController.PreviewDialogStyle = u"Advanced"_s;
}

// The items need no delete here: nomear made them children of this object, and QObject frees its
// children.
TDmRepositorioDx::~TDmRepositorioDx() = default;

void TDmRepositorioDx::criarItens()
{
    // Gives an item its owner and its name, and returns it with its own type so that it fits the
    // typed member. Item finds it by exactly this name, so the text must match the member's name.
    auto nomear = [this](auto* item, const char* nome) {
        item->setParent(this);
        item->setObjectName(QString::fromLatin1(nome));
        return item;
    };
    cxEditRepositoryDateItem = nomear(new TEditItemData, "cxEditRepositoryDateItem");

    cxEditRepositoryCurrencyItemDinheiro = nomear(new TEditItemMoeda(TFormatoNumero::Moeda()), "cxEditRepositoryCurrencyItemDinheiro");

    cxEditRepositoryCurrencyItemPercentual =
        nomear(new TEditItemMoeda(TFormatoNumero::PercentualDuasDecimais()), "cxEditRepositoryCurrencyItemPercentual");
    // The number format and the display format are set separately, so a change in the number of
    // decimals has to be made in both.
    cxEditRepositoryCurrencyItemPercentual->SetDisplayFormat(u"0.00%"_s);
    cxEditRepositoryCurrencyItemPercentual->SetMaxValue(Currency::fromUnits(100));
    // Of the three percentage items only this one also uses its display format while editing.
    cxEditRepositoryCurrencyItemPercentual->SetUseDisplayFormatWhenEditing(true);

    // This item works with the texts "1" and "0"; cxEditRepositoryCheckBoxItemBoolean works with
    // true and false. Which one fits depends on what the column stores.
    cxEditRepositoryCheckBoxItem = nomear(new TEditItemCheckBox(u"1"_s, u"0"_s), "cxEditRepositoryCheckBoxItem");

    cxEditRepositoryColorComboBox = nomear(new TEditItemCorCombo, "cxEditRepositoryColorComboBox");
    cxEditRepositoryColorComboBox->SetShowDescriptions(false);

    cxEditRepositoryMemoLog = nomear(new TEditItemMemo, "cxEditRepositoryMemoLog");
    cxEditRepositoryMemoLog->SetReadOnly(true);

    cxEditRepositoryComboBoxItemMeses = nomear(new TEditItemComboBox(meses()), "cxEditRepositoryComboBoxItemMeses");
    cxEditRepositoryComboBoxItemMeses->SetDropDownRows(12);
    cxEditRepositoryComboBoxItemMeses->SetImmediatePost(true);

    QStringList horas;
    // Two digits for each hour, from "00" to "23": 7 becomes "07".
    for (int h = 0; h < 24; ++h)
        horas << QString::number(h).rightJustified(2, u'0');
    cxEditRepositoryComboBoxItemHoras = nomear(new TEditItemComboBox(horas), "cxEditRepositoryComboBoxItemHoras");
    cxEditRepositoryComboBoxItemHoras->SetFixedList(false);
    cxEditRepositoryComboBoxItemHoras->SetDropDownRows(24);

    cxEditRepositoryMaskItemHora = nomear(new TEditItemMascara(u"!00:00;0;_"_s), "cxEditRepositoryMaskItemHora");

    cxEditRepositoryCheckGroupSemanaAbreviada = nomear(
        new TEditItemCheckGroup({u"Dom"_s, u"Seg"_s, u"Ter"_s, u"Qua"_s, u"Qui"_s, u"Sex"_s, u"Sáb"_s}),
        "cxEditRepositoryCheckGroupSemanaAbreviada");
    // Seven columns put the whole week in one row, starting on Sunday.
    cxEditRepositoryCheckGroupSemanaAbreviada->SetColumns(7);

    cxEditRepositoryTimeHHMM = nomear(new TEditItemHora, "cxEditRepositoryTimeHHMM");

    // The doubled backslash is C++ escaping; the mask itself receives a single one before the
    // hyphen.
    cxEditRepositoryMaskItemCEP = nomear(new TEditItemMascara(u"!99999\\-999;0; "_s), "cxEditRepositoryMaskItemCEP");

    cxEditRepositoryMaskItemEMAIL =
        nomear(new TEditItemMascara(QString(), TEditItemMascara::tmNenhuma), "cxEditRepositoryMaskItemEMAIL");

    // Both pictures are drawn once and used for the two items for sex, the one with descriptions
    // and the one with the picture only.
    const QIcon feminino = icone(u"♀"_s, QColor(200, 40, 120));
    const QIcon masculino = icone(u"♂"_s, QColor(30, 90, 200));
    cxEditRepositoryImageComboBoxItemSexo = nomear(new TEditItemImageComboBox, "cxEditRepositoryImageComboBoxItemSexo");
    cxEditRepositoryImageComboBoxItemSexo->AddItem(u"F"_s, u"Feminino"_s, feminino);
    cxEditRepositoryImageComboBoxItemSexo->AddItem(u"M"_s, u"Masculino"_s, masculino);

    cxEditRepositoryCurrencyItemPercentual4CasasDecimais = nomear(
        new TEditItemMoeda(TFormatoNumero::PercentualQuatroDecimais()), "cxEditRepositoryCurrencyItemPercentual4CasasDecimais");
    cxEditRepositoryCurrencyItemPercentual4CasasDecimais->SetDisplayFormat(u"00.0000%"_s);
    cxEditRepositoryCurrencyItemPercentual4CasasDecimais->SetMaxValue(Currency::fromUnits(100));

    cxEditRepositoryImageComboBoxItemMeses = nomear(new TEditItemImageComboBox, "cxEditRepositoryImageComboBoxItemMeses");
    // The key is the month's number and the name is only what is shown: key 3 appears as "Março".
    // cxEditRepositoryComboBoxItemMeses is built from the names alone.
    for (int m = 1; m <= 12; ++m)
        cxEditRepositoryImageComboBoxItemMeses->AddItem(m, meses()[m - 1]);
    cxEditRepositoryImageComboBoxItemMeses->SetClearKey(true);

    cxEditRepositoryComboBoxItemPeriodicidade = nomear(
        new TEditItemComboBox({u"Semanal"_s, u"Quinzenal"_s, u"Mensal"_s, u"Bimestral"_s, u"Trimestral"_s, u"Semestral"_s,
                               u"Anual"_s}),
        "cxEditRepositoryComboBoxItemPeriodicidade");

    // Shared with the NotNull item further down, so a change here reaches both.
    TFormatoNumero duasCasas{2, QString(), QString(), false};
    cxEditRepositoryCurrencyItem2CasasDecimais = nomear(new TEditItemMoeda(duasCasas), "cxEditRepositoryCurrencyItem2CasasDecimais");
    cxEditRepositoryCurrencyItem2CasasDecimais->SetDisplayFormat(u"0.00;-0.00"_s);

    cxEditRepositoryMaskItemTelefone =
        nomear(new TEditItemMascara(u"!\\(99\\) 99999-9999;0; "_s), "cxEditRepositoryMaskItemTelefone");

    TFormatoNumero dinheiro4 = TFormatoNumero::Moeda();
    // Starts from the ordinary money format and changes only the decimals of this copy. The
    // display format set below spells out four decimals as well, and the two have to agree.
    dinheiro4.casas = 4;
    cxEditRepositoryCurrencyItemDinheiro4CasasDecimais =
        nomear(new TEditItemMoeda(dinheiro4), "cxEditRepositoryCurrencyItemDinheiro4CasasDecimais");
    cxEditRepositoryCurrencyItemDinheiro4CasasDecimais->SetDisplayFormat(u"R$ ,0.0000;-R$ ,0.0000"_s);

    cxEditRepositoryCheckBoxItemBoolean = nomear(new TEditItemCheckBox(true, false), "cxEditRepositoryCheckBoxItemBoolean");

    // The pattern is \d+, one or more digits: "123" fits it as a whole, "12-3" does not.
    cxEditRepositoryMaskItemApenasNumerosSemPontuacao = nomear(
        new TEditItemMascara(u"\\d+"_s, TEditItemMascara::tmExpressaoRegular), "cxEditRepositoryMaskItemApenasNumerosSemPontuacao");

    cxEditRepositoryCheckBoxItemReadOnly = nomear(new TEditItemCheckBox(u"1"_s, u"0"_s), "cxEditRepositoryCheckBoxItemReadOnly");
    // Same values as cxEditRepositoryCheckBoxItem, but a separate object, since setting read-only
    // on the shared one would affect every column that uses it.
    cxEditRepositoryCheckBoxItemReadOnly->SetReadOnly(true);
    cxEditRepositoryCheckBoxItemReadOnly->SetImmediatePost(false);

    TFormatoNumero percentual6{6, QString(), u"%"_s, false};
    cxEditRepositoryCurrencyItemPercentual6CasasDecimais =
        nomear(new TEditItemMoeda(percentual6), "cxEditRepositoryCurrencyItemPercentual6CasasDecimais");
    cxEditRepositoryCurrencyItemPercentual6CasasDecimais->SetDisplayFormat(u"00.000000%"_s);
    cxEditRepositoryCurrencyItemPercentual6CasasDecimais->SetMaxValue(Currency::fromUnits(100));

    cxEditRepositoryImageComboBoxItemValidacao =
        nomear(new TEditItemImageComboBox, "cxEditRepositoryImageComboBoxItemValidacao");
    // The keys are Booleans, not texts. Descriptions are switched off below, leaving the coloured
    // sign to tell the two apart.
    cxEditRepositoryImageComboBoxItemValidacao->AddItem(true, u"Válido"_s, icone(u"✔"_s, QColor(0, 140, 40)));
    cxEditRepositoryImageComboBoxItemValidacao->AddItem(false, u"Inválido"_s, icone(u"✖"_s, QColor(200, 30, 30)));
    cxEditRepositoryImageComboBoxItemValidacao->SetShowDescriptions(false);

    cxEditRepositoryImageComboBoxItemSexoSomenteImagem =
        nomear(new TEditItemImageComboBox, "cxEditRepositoryImageComboBoxItemSexoSomenteImagem");
    cxEditRepositoryImageComboBoxItemSexoSomenteImagem->AddItem(u"F"_s, u"Feminino"_s, feminino);
    cxEditRepositoryImageComboBoxItemSexoSomenteImagem->AddItem(u"M"_s, u"Masculino"_s, masculino);
    cxEditRepositoryImageComboBoxItemSexoSomenteImagem->SetShowDescriptions(false);

    // Built like cxEditRepositoryCurrencyItemDinheiro and different only in not being nullable.
    // The two-decimals item below has a twin of the same kind.
    cxEditRepositoryCurrencyItemDinheiroNotNull =
        nomear(new TEditItemMoeda(TFormatoNumero::Moeda()), "cxEditRepositoryCurrencyItemDinheiroNotNull");
    cxEditRepositoryCurrencyItemDinheiroNotNull->SetNullable(false);

    cxEditRepositoryCurrencyItem2CasasDecimaisNotNull =
        nomear(new TEditItemMoeda(duasCasas), "cxEditRepositoryCurrencyItem2CasasDecimaisNotNull");
    cxEditRepositoryCurrencyItem2CasasDecimaisNotNull->SetDisplayFormat(u"0.00;-0.00"_s);
    cxEditRepositoryCurrencyItem2CasasDecimaisNotNull->SetNullable(false);

    // Editors of columns without a kind of their own.
    m_texto = nomear(new TEditItemTexto, "ItemPadraoTexto");
    // The names of these three standard editors lack the "cxEditRepository" prefix, which keeps
    // them out of Item and NomesItens. They are still children and are freed with the rest.
    m_memo = nomear(new TEditItemMemo, "ItemPadraoMemo");
    TFormatoNumero decimal{2, QString(), QString(), true};
    m_decimal = nomear(new TEditItemMoeda(decimal), "ItemPadraoDecimal");
    m_decimal->SetDisplayFormat(u",0.00##"_s);
}

// The name must match exactly, including case. The item stays owned by the repository and is
// shared, so a caller must not delete it, and a change to it reaches every user of that item.
TEditItem* TDmRepositorioDx::Item(const QString& nome) const
{
    auto* item = findChild<TEditItem*>(nome, Qt::FindDirectChildrenOnly);
    // The prefix test hides the internal standard editors: "ItemPadraoMemo" is found as a child
    // but still answered with null.
    return item && nome.startsWith(u"cxEditRepository"_s) ? item : nullptr;
}

// Lists the names in the order criarItens gave the items their parent, as children are kept in
// that order.
QStringList TDmRepositorioDx::NomesItens() const
{
    QStringList nomes;
    for (TEditItem* item : findChildren<TEditItem*>(QString(), Qt::FindDirectChildrenOnly))
        if (item->objectName().startsWith(u"cxEditRepository"_s))
            nomes << item->objectName();
    return nomes;
}

// Types with an editor of their own are matched first, then memo types, and whatever is left gets
// the text editor. A null field gets it too, so the result is not null. An integer field, for
// example, has no case here and falls through to the later tests.
TEditItem* TDmRepositorioDx::ItemPadrao(const TField* field) const
{
    if (!field)
        return m_texto;
    switch (field->DataType()) {
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp: return cxEditRepositoryDateItem;
    case TFieldType::ftCurrency: return cxEditRepositoryCurrencyItemDinheiro;
    // Decimal fields get the standard editor without a currency sign; only ftCurrency gets the
    // money one.
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: return m_decimal;
    case TFieldType::ftBoolean: return cxEditRepositoryCheckBoxItemBoolean;
    case TFieldType::ftTime: return cxEditRepositoryTimeHHMM;
    default: break;
    }
    // Asked after the switch because isMemoType decides which types count as long text; a type
    // with a case above does not get this far.
    if (isMemoType(field->DataType()))
        return m_memo;
    return m_texto;
}

// Sets the font and the disabled text colour, and keeps the rest of the editor's palette. A null
// editor is ignored.
void TDmRepositorioDx::TDefaultEditStyle::Aplicar(QWidget* editor) const
{
    if (!editor)
        return;
    editor->setFont(Fonte);
    QPalette p = editor->palette();
    // Input widgets draw their text with Text and labels with WindowText, so both roles get the
    // colour. Only the disabled group changes; enabled editors keep theirs.
    p.setColor(QPalette::Disabled, QPalette::Text, CorTextoDesabilitado);
    p.setColor(QPalette::Disabled, QPalette::WindowText, CorTextoDesabilitado);
    editor->setPalette(p);
}

// Sets the styles with fixed colours once, then leaves those that depend on the palette to
// AtualizarEstilos. Fonts are copied from the application font at this moment.
void TDmRepositorioDx::criarEstilos()
{
    const QColor vermelho(Qt::red), azul(Qt::blue), cinza(128, 128, 128), verde(0, 128, 0);
    cxStyleNegrito = fonte(true, false);
    cxStyleVermelho = texto(vermelho);
    // Deliberately empty, so that "no style" can be asked for by name like the others.
    cxStyleSemEstilo = TGridStyle();
    cxStyleAzul = texto(azul);
    cxStyleVermelhoNegrito = texto(vermelho, true);
    cxStyleCinza = texto(cinza);
    cxStyleCinzaNegrito = texto(cinza, true);
    cxStyleNegritoRiscado = fonte(true, true);
    // The flags are positional: bold, struck out, underlined. Here the text is struck out but not
    // bold.
    cxStyleCinzaRiscado = texto(cinza, false, true);
    cxStyleRiscado = fonte(false, true);
    cxStyleVerde = texto(verde);
    cxStyleVerdeNegrito = texto(verde, true);
    cxStyleAzulNegrito = texto(azul, true);
    // Only the family changes; the size follows the application font.
    cxStyleCourierNew.SetFont(QFont(u"Courier New"_s, QApplication::font().pointSize()));
    // Sky blue: the background of cells the user may edit.
    cxStyleEdicaoGrid.SetColor(QColor(166, 202, 240));
    AtualizarEstilos();
}

// The colours are copies, so this has to be called again after the palette changes. The styles are
// assigned in place, and pointers obtained earlier from Style stay valid and see the new values.
// The styles set directly in criarEstilos are not touched.
void TDmRepositorioDx::AtualizarEstilos()
{
    const QPalette p = QApplication::palette();
    cxStyleDefault = TGridStyle(p.color(QPalette::Base), p.color(QPalette::Text));
    cxStyleCinzaSublinhado = texto(QColor(128, 128, 128), false, false, true);
    cxStyleLink = texto(p.color(QPalette::Highlight), false, false, true);
}

// Searches a table of names and member addresses; an unknown name gives null. A new style must be
// added here as well, or it can be reached only through its member. The pointers are valid as long
// as the repository lives.
const TGridStyle* TDmRepositorioDx::Style(const QString& nome) const
{
    const std::pair<const char*, const TGridStyle*> estilos[] = {
        {"cxStyleNegrito", &cxStyleNegrito}, {"cxStyleVermelho", &cxStyleVermelho},
        {"cxStyleSemEstilo", &cxStyleSemEstilo}, {"cxStyleAzul", &cxStyleAzul},
        {"cxStyleVermelhoNegrito", &cxStyleVermelhoNegrito}, {"cxStyleCinza", &cxStyleCinza},
        {"cxStyleCinzaNegrito", &cxStyleCinzaNegrito}, {"cxStyleNegritoRiscado", &cxStyleNegritoRiscado},
        {"cxStyleCinzaRiscado", &cxStyleCinzaRiscado}, {"cxStyleRiscado", &cxStyleRiscado},
        {"cxStyleVerde", &cxStyleVerde}, {"cxStyleVerdeNegrito", &cxStyleVerdeNegrito},
        {"cxStyleAzulNegrito", &cxStyleAzulNegrito}, {"cxStyleCourierNew", &cxStyleCourierNew},
        {"cxStyleEdicaoGrid", &cxStyleEdicaoGrid}, {"cxStyleDefault", &cxStyleDefault},
        {"cxStyleCinzaSublinhado", &cxStyleCinzaSublinhado}, {"cxStyleLink", &cxStyleLink},
    };
    for (const auto& [n, s] : estilos)
        if (nome == QLatin1StringView(n))
            return s;
    return nullptr;
}

// Each look starts from the defaults of TLayoutLookAndFeel and sets only what differs. Looks do
// not inherit from each other, so dxLayoutSkinLookAndFeelMaiorNegrito repeats the size of
// dxLayoutSkinLookAndFeelMaior.
void TDmRepositorioDx::criarLooks()
{
    // Makes a default look that carries its name, which LayoutLook compares. Assigning the result
    // replaces the whole member, so it has to come before the lines that set single fields.
    auto look = [](const char* nome) {
        TLayoutLookAndFeel l;
        l.Nome = QString::fromLatin1(nome);
        return l;
    };
    dxLayoutSkinLookAndFeel = look("dxLayoutSkinLookAndFeel");
    dxLayoutSkinLookAndFeelSemMargem = look("dxLayoutSkinLookAndFeelSemMargem");
    dxLayoutSkinLookAndFeelSemMargem.SemMargemRaiz = true;
    dxLayoutCxLookAndFeelFundoBranco = look("dxLayoutCxLookAndFeelFundoBranco");
    dxLayoutCxLookAndFeelFundoBranco.Fundo = QColor(Qt::white);
    dxLayoutSkinLookAndFeelGroupRedFontWhiteBold = look("dxLayoutSkinLookAndFeelGroupRedFontWhiteBold");
    dxLayoutSkinLookAndFeelGroupRedFontWhiteBold.FundoGrupo = QColor(192, 0, 0);
    dxLayoutSkinLookAndFeelGroupRedFontWhiteBold.CorTextoGrupo = QColor(Qt::white);
    dxLayoutSkinLookAndFeelGroupRedFontWhiteBold.Negrito = true;
    dxLayoutCxLookAndFeelBold = look("dxLayoutCxLookAndFeelBold");
    dxLayoutCxLookAndFeelBold.Negrito = true;
    dxLayoutCxLookAndFeelRed = look("dxLayoutCxLookAndFeelRed");
    dxLayoutCxLookAndFeelRed.CorTexto = QColor(Qt::red);
    // The spelling in the text is the same as in the member's name, and lookups must use it letter
    // for letter.
    dxLayoutCxLookAndFeelFundoBrancoTextoVermlehoNegrito = look("dxLayoutCxLookAndFeelFundoBrancoTextoVermlehoNegrito");
    dxLayoutCxLookAndFeelFundoBrancoTextoVermlehoNegrito.Fundo = QColor(Qt::white);
    dxLayoutCxLookAndFeelFundoBrancoTextoVermlehoNegrito.CorTexto = QColor(Qt::red);
    dxLayoutCxLookAndFeelFundoBrancoTextoVermlehoNegrito.Negrito = true;
    dxLayoutSkinLookAndFeelMaior = look("dxLayoutSkinLookAndFeelMaior");
    dxLayoutSkinLookAndFeelMaior.TamanhoFonte = 10;
    dxLayoutSkinLookAndFeelMaiorNegrito = look("dxLayoutSkinLookAndFeelMaiorNegrito");
    dxLayoutSkinLookAndFeelMaiorNegrito.TamanhoFonte = 10;
    dxLayoutSkinLookAndFeelMaiorNegrito.Negrito = true;
}

// Unlike Style, the table holds only addresses, and the names come from the looks themselves. A
// new look therefore needs both its Nome in criarLooks and an entry here; an unknown name gives
// null.
const TLayoutLookAndFeel* TDmRepositorioDx::LayoutLook(const QString& nome) const
{
    const TLayoutLookAndFeel* looks[] = {
        &dxLayoutSkinLookAndFeel, &dxLayoutSkinLookAndFeelSemMargem, &dxLayoutCxLookAndFeelFundoBranco,
        &dxLayoutSkinLookAndFeelGroupRedFontWhiteBold, &dxLayoutCxLookAndFeelBold, &dxLayoutCxLookAndFeelRed,
        &dxLayoutCxLookAndFeelFundoBrancoTextoVermlehoNegrito, &dxLayoutSkinLookAndFeelMaior,
        &dxLayoutSkinLookAndFeelMaiorNegrito,
    };
    for (const TLayoutLookAndFeel* l : looks)
        if (l->Nome == nome)
            return l;
    return nullptr;
}
