#pragma once

#include "forms/GridColumn.h"
#include "forms/GridTableView.h"

#include <QIcon>
#include <functional>

class TGridCardView;

// How a card row shows its value: as text, or as the image of that index in the view's images.
enum TGridCardRowKind : int { crTexto = 0, crImagem };

// A row of a card: one field of the card's record, with or without its caption. Text rows sit one
// under the other (word-wrapped when asked, aligned and styled as a column); image rows sit at the
// card's left edge, Width pixels wide, beside the text rows.
class TGridCardViewRow : public TGridColumn
{
    Q_OBJECT

public:
    explicit TGridCardViewRow(TGridCardView* view);

    TGridCardRowKind Kind() const { return m_kind; }
    void SetKind(TGridCardRowKind v);
    bool CaptionVisible() const { return m_captionVisible; }
    void SetCaptionVisible(bool v);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v);

private:
    TGridCardRowKind m_kind = crTexto;
    bool m_captionVisible = true;
    bool m_wordWrap = false;
};

// A card view: one card per record, laid out top to bottom, each as wide as the view, as tall as
// its rows need (auto height). The rows are its columns, so sorting, filtering, focus and the
// data controller work as in a table view. Card views keep no stored layout.
class TGridCardView : public TGridTableView
{
    Q_OBJECT

public:
    struct TOptionsCard
    {
        int CardIndent = 6;     // space around each card
        int CardPadding = 6;    // space inside a card around its rows
        int RowSpacing = 2;     // between the rows of a card
        bool CellAutoHeight = true;
    };

    explicit TGridCardView(QObject* owner = nullptr);
    ~TGridCardView() override;

    TGridCardViewRow* CreateRow();
    int RowCount() const { return ColumnCount(); }
    TGridCardViewRow* Rows(int i) const;
    TGridCardViewRow* GetRowByFieldName(const QString& fieldName) const;

    TOptionsCard OptionsCard;
    // The image of an index (image rows); null: no image.
    std::function<QIcon(int index)> Images;

protected:
    TGridColumn* novaColuna() override;
};
