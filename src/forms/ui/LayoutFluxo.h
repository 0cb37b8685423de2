#pragma once

#include <QLayout>
#include <QList>

// Lays its items out left to right and moves to a new line when the width runs out, so a row of
// filters never makes its window wider than the screen. Each item keeps its preferred width while
// it fits a line alone, and its minimum width below that.
class TLayoutFluxo : public QLayout
{
public:
    explicit TLayoutFluxo(QWidget* parent = nullptr, int EspacoHorizontal = 12, int EspacoVertical = 6);
    ~TLayoutFluxo() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int dispor(const QRect& rect, bool aplicar) const;

    QList<QLayoutItem*> FItens;
    int FEspacoHorizontal;
    int FEspacoVertical;
};
