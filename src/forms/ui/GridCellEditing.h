#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TEditItem;
class TGridColumn;
class TGridSite;
class QWidget;

// The editor of one grid cell at a time: placed over the focused cell with the value of its
// record, it writes what the user typed to the dataset (Edit, set, Post) and goes away. Enter
// writes and posts, Tab writes and moves on, Esc cancels; items that post at once post with each
// change. A refused value stays in the editor, shown by the screens' exception handler.
class TGridCellEditing : public QObject
{
    Q_OBJECT

public:
    explicit TGridCellEditing(TGridSite* site);
    ~TGridCellEditing() override;

    bool Ativo() const { return m_editor != nullptr; }
    QWidget* Editor() const { return m_editor; }
    TGridColumn* Coluna() const { return m_coluna; }
    int Registro() const { return m_registro; }

    // Opens the editor on the focused cell of the site's view; typed starts it with that text.
    bool Abrir(const QString& typed);
    // Writes the editor's value to the field; post: and posts the record. False when refused.
    bool Gravar(bool post);
    // Closes the editor; commit writes first (and stays open when that is refused).
    bool Fechar(bool commit);
    void Reposicionar();

    // The item that edits a column: its own, or the default for its field's type.
    static TEditItem* ItemDaColuna(const TGridColumn* coluna);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void escreverCampo(bool post);
    TGridSite* m_site;
    QPointer<QWidget> m_editor;
    QPointer<TGridColumn> m_coluna;
    TEditItem* m_item = nullptr;
    int m_registro = -1;
    bool m_gravando = false;
    bool m_alterado = false;
};
