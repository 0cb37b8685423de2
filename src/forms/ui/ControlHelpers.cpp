/*
 * Helpers for reading, writing, checking and sizing widgets. TextoDoEditor and
 * DefinirTextoDoEditor hide the differences between editor classes, and the range check and the
 * reset to an initial value build on them. Numbers take their separators from the default QLocale,
 * both when read and when formatted. The initial value is kept on the widget itself as a dynamic
 * property, so MarcarValorInicial has to run before ResetarEditSemValidacao can do anything.
 */
#include "forms/ui/ControlHelpers.h"

#include "data/ValidationError.h"
#include "platform/Currency.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr const char* PropriedadeValorInicial = "zinvoValorInicial";
}

int LarguraTexto(const QString& texto, const QFont& fonte, const QWidget* janela)
{
    const QFontMetrics metricas = janela ? QFontMetrics(fonte, janela) : QFontMetrics(fonte);
    return metricas.horizontalAdvance(texto);
}

void AjustarLarguraBotao(QAbstractButton* botao)
{
    Q_ASSERT(botao);
    // With an 80 pixel caption and a 16 pixel icon this needs 80 + 24 + 16 = 120: a button 100
    // wide grows to 120, one 150 wide stays.
    int necessaria = LarguraTexto(botao->text(), botao->font(), botao) + 24;
    if (!botao->icon().isNull())
        necessaria += botao->iconSize().width();
    if (botao->width() < necessaria) {
        // The minimum keeps a layout from shrinking the button again; the resize works at once and
        // without a layout.
        botao->setMinimumWidth(necessaria);
        botao->resize(necessaria, botao->height());
    }
}

QString TextoDoEditor(const QWidget* edit)
{
    if (auto* line = qobject_cast<const QLineEdit*>(edit))
        return line->text();
    // cleanText, which leaves out prefix and suffix, exists only in the two numeric classes; other
    // spin boxes, such as date edits, give their whole text.
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(edit)) {
        if (auto* d = qobject_cast<const QDoubleSpinBox*>(edit))
            return d->cleanText();
        if (auto* i = qobject_cast<const QSpinBox*>(edit))
            return i->cleanText();
        return spin->text();
    }
    if (auto* combo = qobject_cast<const QComboBox*>(edit))
        return combo->currentText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(edit))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(edit))
        return rich->toPlainText();
    return {};
}

void DefinirTextoDoEditor(QWidget* edit, const QString& texto)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->setText(texto);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit)) {
        // Through the line edit, so the spin box reads it with its own prefix and locale.
        spin->findChild<QLineEdit*>()->setText(spin->property("prefix").toString() + texto
                                               + spin->property("suffix").toString());
        // Setting the line edit's text does not yet change the spin box's value; this makes it
        // parse the text now. A spin box without prefix or suffix properties gets the bare text,
        // as a missing property reads as an empty string.
        spin->interpretText();
    }
    else if (auto* combo = qobject_cast<QComboBox*>(edit))
        combo->setCurrentText(texto);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->setPlainText(texto);
    else if (auto* rich = qobject_cast<QTextEdit*>(edit))
        rich->setPlainText(texto);
}

std::optional<Currency> LerNumeroLocal(const QString& texto)
{
    const QLocale locale;
    const QChar decimal = locale.decimalPoint().isEmpty() ? u'.' : locale.decimalPoint().at(0);
    const QChar grupo = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().at(0);
    // A symbol before the number ("R$ ") or after it ("%") is not part of it; a sign may sit
    // before the symbol ("-R$ 5,00"). A separator is part of the number, so ".5" or "1.234." is
    // refused instead of read as 5 or 1.234.
    QString numero = texto.trimmed();
    // The sign must be read before the ends are cut, because the cut removes it. With a decimal
    // comma, "-R$ 5,00" sets negativo, is cut to "5,00" and is negated after parsing.
    const bool negativo = numero.startsWith(u'-') || numero.startsWith(locale.negativeSign());
    const auto parteDoNumero = [&](QChar c) { return c.isDigit() || c == decimal || c == grupo; };
    // Only the two ends are cut. A stray character between digits stays in and is left for
    // Currency::parse to judge.
    qsizetype inicio = 0;
    while (inicio < numero.size() && !parteDoNumero(numero.at(inicio)))
        ++inicio;
    qsizetype fim = numero.size();
    while (fim > inicio && !parteDoNumero(numero.at(fim - 1)))
        --fim;
    numero = numero.mid(inicio, fim - inicio);
    // Text such as "R$" has nothing left here.
    if (numero.isEmpty())
        return std::nullopt;
    std::optional<Currency> valor = Currency::parse(numero, decimal, grupo);
    if (valor && negativo)
        valor = -*valor;
    return valor;
}

QString FormatarNumeroLocal(const Currency& valor, int decimais)
{
    const QLocale locale;
    const QChar decimal = locale.decimalPoint().isEmpty() ? u'.' : locale.decimalPoint().at(0);
    const QChar grupo = (locale.numberOptions() & QLocale::OmitGroupSeparator) || locale.groupSeparator().isEmpty()
        ? QChar()
        : locale.groupSeparator().at(0);
    return valor.toString(decimais, decimal, grupo);
}

// Both limits are valid values. An empty edit is refused too, so a caller that allows empty must
// test for it first.
void ValidarValorEntreLimites(QWidget* edit, int64_t minimo, int64_t maximo)
{
    const std::optional<Currency> valor = LerNumeroLocal(TextoDoEditor(edit));
    if (!valor || *valor < Currency::fromUnits(minimo) || *valor > Currency::fromUnits(maximo))
        throw EValidationError(u"Valor inválido."_s, edit);
}

void MarcarValorInicial(QWidget* edit)
{
    edit->setProperty(PropriedadeValorInicial, TextoDoEditor(edit));
}

void ResetarEditSemValidacao(QWidget* edit)
{
    const QVariant inicial = edit->property(PropriedadeValorInicial);
    // Only an edit that was never marked stops here; one marked while empty has a valid property
    // and is emptied again.
    if (!inicial.isValid())
        return;
    // Blocks the edit's own signals only. The line edit inside a spin box still signals to it, so
    // the new text is taken in.
    const QSignalBlocker bloqueio(edit);
    DefinirTextoDoEditor(edit, inicial.toString());
}

void AdicionarItem(QComboBox* combo, const QVariant& value, const QString& descricao)
{
    // The value is stored as the item's user data, where currentData and findData look by default.
    combo->addItem(descricao, value);
}

void CorrigirRolagemAbas(QTabWidget* abas)
{
    QTabBar* barra = abas->tabBar();
    // With the bar as context object the connection ends with it, so the captured pointer stays
    // valid.
    QObject::connect(barra, &QTabBar::currentChanged, barra, [barra](int atual) {
        const int ultima = barra->count() - 1;
        if (atual < 0 || ultima <= 0 || barra->isTabVisible(ultima) || !barra->usesScrollButtons())
            return;
        int primeira = 0;
        while (primeira < ultima && !barra->isTabVisible(primeira))
            ++primeira;
        // The first visible tab is at or beyond the left edge, so the tabs have not slid to the
        // right and nothing needs undoing.
        if (barra->tabRect(primeira).left() <= 0)
            return;
        // Laying the tabs out again brings the bar back to its start; then it is scrolled forward
        // with its own button until the chosen tab is whole.
        const QSignalBlocker bloqueio(barra);
        // Showing and hiding the last tab serves only to force the new layout; with the bar's
        // signals blocked it cannot call this handler again.
        barra->setTabVisible(ultima, true);
        barra->setTabVisible(ultima, false);
        auto* direita = barra->findChild<QToolButton*>(u"ScrollRightButton"_s);
        if (!direita)
            return;
        // The usable width ends where the scroll buttons begin: in a bar 300 wide with the left
        // button at 260, a tab ending at 280 is still partly covered.
        int fim = barra->width();
        if (auto* esquerda = barra->findChild<QToolButton*>(u"ScrollLeftButton"_s); esquerda && esquerda->isVisible())
            fim = qMin(fim, esquerda->geometry().left());
        // At most one click per tab, so the loop ends even if the chosen tab never fits.
        for (int i = 0; i < barra->count() && direita->isEnabled() && barra->tabRect(atual).right() > fim; ++i)
            direita->click();
    });
}
