#pragma once

#include <QString>

class QLabel;
class QWidget;

// A required editor: empty (trimmed) text raises EValidationError "<caption> é obrigatório." on
// the editor, the caption without its ":" and without the "&" of its shortcut.
void ValidarObrigatorio(const QString& legenda, QWidget* edit);
// The same for a caption label and the editor it is the buddy of.
void ValidarObrigatorio(const QLabel* rotulo);
