#pragma once

class QString;
class QWidget;

// A filter of a list's filter row, named Nome: its caption (the editor's buddy) beside the editor.
QWidget* NovoItemFiltro(const char* Nome, const QString& Legenda, QWidget* Editor);
