#pragma once

#include "forms/GridSite.h"
#include "forms/GridTypes.h"

#include <QAbstractScrollArea>
#include <functional>
#include <memory>
#include <vector>

class TGridCardView;
class TGridCardViewRow;

// A card grid: the window that shows a card view (which it owns) and turns the mouse and the
// keyboard into the view's focus and clicks. Cards are painted only while in sight; their
// heights follow their texts and are measured again when the records or the width change.
class TGridCard : public QAbstractScrollArea, public IGridSite
{
    Q_OBJECT

public:
    // Hit codes: a point on a card (107, as the platform's card views answer), elsewhere none.
    enum THitCode : int { htNone = 0, htCard = 107 };
    struct THitTest
    {
        int HitCode = htNone;
        int RowIndex = -1;    // the card's row of the data controller
        int RecordIndex = -1; // the card's record
        TGridCardViewRow* Row = nullptr; // the card row under the point (null in the card's margins)
        QRect CardRect;       // in the viewport
    };

    explicit TGridCard(QWidget* parent = nullptr);
    ~TGridCard() override;

    TGridCardView* CardView() const { return m_view.get(); }

    // IGridSite.
    void SetRedraw(bool on) override;
    bool Redraw() const override { return m_redraw; }
    int VisibleRowCount() const override;
    QWidget* SiteWidget() const override { return const_cast<TGridCard*>(this); }

    THitTest HitTest(const QPoint& pos) const;
    // The card of a data-controller row, in the viewport (empty when out of sight).
    QRect CardRect(int rowIndex) const;
    int CardHeight(int rowIndex) const;
    // Brings the card into sight.
    void MakeCardVisible(int rowIndex);

    std::function<void(TGridCard* Sender, QMouseEvent* Event)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct TLinhaCartao
    {
        TGridCardViewRow* row;
        QRect rect; // relative to the card
        QString texto;
        QString caption;
    };
    void invalidar();
    void garantirAlturas() const;
    std::vector<TLinhaCartao> linhasCartao(int rowIndex, int largura) const;
    int larguraCartao() const;
    int topoCartao(int rowIndex) const; // in the content
    int linhaNoTopo(int y) const;       // the card at content y
    void atualizarScroll();

    std::unique_ptr<TGridCardView> m_view;
    bool m_redraw = true;
    mutable std::vector<int> m_alturas;   // per row
    mutable std::vector<int> m_inicios;   // content y of each card, and the total at the end
    mutable bool m_alturasValidas = false;
    mutable int m_larguraMedida = -1;
};
