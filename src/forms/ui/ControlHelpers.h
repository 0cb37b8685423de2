#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class QAbstractButton;
class QComboBox;
class QFont;
class QTabWidget;
class QWidget;
class Currency;

// Width in pixels of texto drawn with fonte on the screen of janela (the primary screen when none).
int LarguraTexto(const QString& texto, const QFont& fonte, const QWidget* janela = nullptr);

// Widens the button to its caption (+24 pixels, + the icon when it has one); never narrows it.
void AjustarLarguraBotao(QAbstractButton* botao);

// Raises EValidationError "Valor inválido." on the edit when its number is outside
// [minimo, maximo] or is no number at all.
void ValidarValorEntreLimites(QWidget* edit, int64_t minimo, int64_t maximo);

// Remembers the edit's current text as the value to go back to (done when editing begins).
void MarcarValorInicial(QWidget* edit);
// Puts the edit back to the value kept by MarcarValorInicial without emitting its change signals,
// so its own checks do not run again. Nothing when none was kept.
void ResetarEditSemValidacao(QWidget* edit);

// An item with a value and a description in a combo whose items carry values.
void AdicionarItem(QComboBox* combo, const QVariant& value, const QString& descricao);

// The text an editor shows (line edit, spin box without prefix/suffix, combo, plain text);
// a null QString for a widget that is no editor.
QString TextoDoEditor(const QWidget* edit);
// Writes text back into an editor of the kinds TextoDoEditor reads.
void DefinirTextoDoEditor(QWidget* edit, const QString& texto);

// A number typed in the locale's format ("1.234,56", "R$ 10,00", "-5"); symbols and spaces around
// the digits are ignored. nullopt when it is no number.
std::optional<Currency> LerNumeroLocal(const QString& texto);
// A value in the locale's number format with two decimals and group separators ("1.234,56").
QString FormatarNumeroLocal(const Currency& valor, int decimais = 2);

// Keeps the tab bar from sliding its tabs to the right when a tab already in view is chosen while
// the bar's last tab is hidden (the toolkit then measures the bar's end from that hidden tab).
void CorrigirRolagemAbas(QTabWidget* abas);
