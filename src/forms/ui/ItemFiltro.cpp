/*
 * Wraps a caption and an editor in a new widget without a parent, which takes the editor over as
 * its child; the caller must place or delete that widget.
 */
#include "forms/ui/ItemFiltro.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QWidget>

QWidget* NovoItemFiltro(const char* Nome, const QString& Legenda, QWidget* Editor)
{
    auto* item = new QWidget;
    item->setObjectName(QString::fromLatin1(Nome));
    auto* l = new QHBoxLayout(item);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* rotulo = new QLabel(Legenda, item);
    rotulo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    rotulo->setBuddy(Editor);
    Editor->setParent(item);
    l->addWidget(rotulo);
    // Spare width goes to the editor.
    l->addWidget(Editor, 1);
    return item;
}
