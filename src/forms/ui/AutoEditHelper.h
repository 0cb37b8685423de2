#pragma once

#include <QObject>

class QFormLayout;
class QWidget;
class TDataSet;
class TDataSource;
class TField;
class TGrid;

// Builds editors from a dataset's fields: the generated editor's fields and details, and the
// custom fields of every record editor. Each editor is named "Edit" + field name and bound to
// the field through the data source; the dataset is always the source's current one. Field
// tags pick special editors: 10 a "1"/"0" text as a check box, 30 a custom field with a list of
// choices as a combo, 15 a date-time shown as a date.
class TAutoEditHelper : public QObject
{
    Q_OBJECT

public:
    static constexpr int TagCheckBox = 10;
    static constexpr int TagEscolhas = 30;
    static constexpr int TagSomenteData = 15;

    TAutoEditHelper(QObject* AOwner, TDataSource* DataSource);

    TDataSource* DataSource() const { return FDataSource; }
    TDataSet* DataSet() const;

    // The field's editor in a row of the group captioned with its display label + ":"; texts
    // and memos span the group's width, the others keep their own. Null (and no row) for a
    // field type without an editor.
    QWidget* CriarLayoutItemPorField(QFormLayout* LayoutGroup, TField* Field);
    // A row per visible field, in field order; then, for a server dataset, its details fetched
    // for the current record, each as a grid filling the group.
    void CriarEdits(QFormLayout* LayoutGroup);
    // The editor alone (not laid out), bound to the field; null when its type has none.
    QWidget* CriarEditor(TField* Field, QWidget* Parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* criarEscolhas(TField* Field, QWidget* Parent);
    TGrid* criarGridDetalhe(TDataSet* Detalhe, QWidget* Parent);

    TDataSource* FDataSource;
};
