#pragma once

#include <QFrame>
#include <QPointer>
#include <QVariant>
#include <vector>

class QLineEdit;
class QListView;
class TGridColumn;
class TGridTableView;

// The filter list of a column: its values (of the records the other columns' filters leave),
// "(Blanks)" and "(NonBlanks)" in the column's words, to be checked; OK filters the column by
// the checked entries, an empty check takes its filter away. A search box narrows the list.
class TGridFilterPopup : public QFrame
{
    Q_OBJECT

public:
    TGridFilterPopup(TGridTableView* view, TGridColumn* column, QWidget* parent = nullptr);
    ~TGridFilterPopup() override;

    // Entries: 0 "(Blanks)", 1 "(NonBlanks)", then the values.
    int EntryCount() const;
    QString EntryText(int entry) const;
    bool EntryChecked(int entry) const;
    void SetEntryChecked(int entry, bool checked);
    void SetSearchText(const QString& text);
    // The checked entries become the column's filter.
    void Aplicar();
    void LimparFiltro();

private:
    struct TEntrada
    {
        QVariant valor;
        QString texto;
        int tipo; // 0 blanks, 1 non-blanks, 2 value
        bool marcada;
    };
    void filtrarLista();

    QPointer<TGridTableView> m_view;
    QPointer<TGridColumn> m_column;
    std::vector<TEntrada> m_entradas;
    std::vector<int> m_visiveis; // entries the search leaves
    QLineEdit* m_busca;
    QListView* m_lista;
    class TModelo;
    TModelo* m_modelo;
};
