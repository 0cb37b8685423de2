#pragma once

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

// A list laid out at a screen's width: what a clerk would find wrong with its filters (the list
// asking for more, a filter cut, squeezed below its own minimum or over another). Empty when fine.
inline QStringList FiltrosForaDaLargura(QWidget& Lista, int Largura)
{
    QStringList r;
    if (Lista.minimumSizeHint().width() > Largura)
        r << QStringLiteral("the list asks for %1 px").arg(Lista.minimumSizeHint().width());
    Lista.resize(Largura, Lista.height());
    QApplication::processEvents();
    QList<QPair<QWidget*, QRect>> itens;
    const QRegularExpression item(QStringLiteral("^LayoutItem"));
    for (QWidget* w : Lista.findChildren<QWidget*>(item)) {
        if (!w->isVisibleTo(&Lista))
            continue;
        const QRect g(w->mapTo(&Lista, QPoint(0, 0)), w->size());
        if (!Lista.rect().contains(g))
            r << w->objectName() + QStringLiteral(" cut off");
        if (w->width() < w->minimumSizeHint().width())
            r << w->objectName() + QStringLiteral(" squeezed");
        for (const auto& [outro, area] : itens)
            if (area.intersects(g) && !outro->isAncestorOf(w) && !w->isAncestorOf(outro))
                r << w->objectName() + QStringLiteral(" over ") + outro->objectName();
        itens.append({w, g});
    }
    if (itens.isEmpty())
        r << QStringLiteral("no filters found");
    return r;
}
