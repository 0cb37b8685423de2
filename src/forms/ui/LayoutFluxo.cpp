/*
 * Arranges items in lines that wrap at the available width. One routine, dispor, does both the
 * measuring for heightForWidth and the placing for setGeometry, so the height promised to the
 * parent and the height used agree. Empty items, such as hidden widgets, take no room.
 */
#include "forms/ui/LayoutFluxo.h"

#include <QWidget>

#include <algorithm>

TLayoutFluxo::TLayoutFluxo(QWidget* parent, int EspacoHorizontal, int EspacoVertical)
    : QLayout(parent), FEspacoHorizontal(EspacoHorizontal), FEspacoVertical(EspacoVertical)
{
    setContentsMargins(0, 0, 0, 0);
}

TLayoutFluxo::~TLayoutFluxo()
{
    // QLayout does not delete its items; takeAt returns null on the empty list and ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TLayoutFluxo::addItem(QLayoutItem* item) { FItens.append(item); }

int TLayoutFluxo::count() const { return int(FItens.size()); }

QLayoutItem* TLayoutFluxo::itemAt(int index) const { return index >= 0 && index < FItens.size() ? FItens[index] : nullptr; }

QLayoutItem* TLayoutFluxo::takeAt(int index) { return index >= 0 && index < FItens.size() ? FItens.takeAt(index) : nullptr; }

Qt::Orientations TLayoutFluxo::expandingDirections() const { return {}; }

bool TLayoutFluxo::hasHeightForWidth() const { return true; }

int TLayoutFluxo::heightForWidth(int width) const { return dispor(QRect(0, 0, width, 0), false); }

QSize TLayoutFluxo::minimumSize() const
{
    // The widest single item: anything wider goes to lines of its own.
    QSize s;
    for (const QLayoutItem* item : FItens)
        if (!item->isEmpty())
            s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TLayoutFluxo::sizeHint() const
{
    // One line, as wide as all the items side by side.
    int largura = 0;
    int altura = 0;
    int n = 0;
    for (const QLayoutItem* item : FItens) {
        if (item->isEmpty())
            continue;
        const QSize h = item->sizeHint();
        // The gap goes before every item but the first: widths 100 and 50 with a gap of 12 give
        // 162.
        largura += h.width() + (n++ > 0 ? FEspacoHorizontal : 0);
        altura = std::max(altura, h.height());
    }
    const QMargins m = contentsMargins();
    return {largura + m.left() + m.right(), altura + m.top() + m.bottom()};
}

void TLayoutFluxo::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    dispor(rect, true);
}

// With an area 250 wide, a gap of 12 and three items of 100 by 20, the first two stand at x 0 and
// 112. The third would end at 324, so it moves to y 26 (20 plus a gap of 6), and the result is 46.
int TLayoutFluxo::dispor(const QRect& rect, bool aplicar) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int alturaLinha = 0;
    bool linhaVazia = true;
    for (QLayoutItem* item : FItens) {
        if (item->isEmpty())
            continue;
        // A preferred 300 with a minimum of 80 becomes 200 in an area of 200, and 80 in an area of
        // 50, where it runs past the edge.
        const int largura = std::max(item->minimumSize().width(), std::min(item->sizeHint().width(), area.width()));
        // The first item never wraps, however wide, or a blank line would stand above it.
        if (!linhaVazia && x + largura > area.x() + area.width()) {
            x = area.x();
            y += alturaLinha + FEspacoVertical;
            alturaLinha = 0;
        }
        const int altura = item->hasHeightForWidth() ? item->heightForWidth(largura) : item->sizeHint().height();
        if (aplicar)
            item->setGeometry(QRect(x, y, largura, altura));
        x += largura + FEspacoHorizontal;
        alturaLinha = std::max(alturaLinha, altura);
        linhaVazia = false;
    }
    const QMargins m = contentsMargins();
    // y already contains the top margin, so only the bottom one is added.
    return y + alturaLinha - rect.y() + m.bottom();
}
