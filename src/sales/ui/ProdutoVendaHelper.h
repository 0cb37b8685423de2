#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class TDmBaseVendaClient;

// Opens the edit form of a sale's product line by its type: the form registered for the type, the
// generic form with or without passengers for "OP", unknown types and any "OU" product other than
// the built-in "Outros"; the base product form while those are not registered. One per sale data
// module, owned by the sale screen.
class TProdutoVendaHelper : public QObject
{
    Q_OBJECT

public:
    TProdutoVendaHelper(QObject* AOwner, TDmBaseVendaClient* Venda);

    // The class name of the form for a type of the current line.
    QString NomeFormulario(const QString& Tipo) const;
    // The class of the form for a type: the registered class of NomeFormulario, else the base.
    const QMetaObject* GetProdutoManFormClass(const QString& Tipo) const;
    // The form of the current line, new-record mode for a line being inserted, else edit mode,
    // never applying; true when closed with OK.
    bool EditarProduto();

    // The forms of the type table and the generic ones, which the helper finds by exact class name.
    static QList<const QMetaObject*> Formularios();
    static void RegistrarFormularios();
    static void RegistrarForm(const QMetaObject& Classe);
    static void RemoverForm(const QMetaObject& Classe);

    // The type table, in its order.
    const QList<QPair<QString, QString>>& Tabela() const { return FTabela; }

private:
    QString tipoDoProduto() const;

    TDmBaseVendaClient* FVenda;
    QList<QPair<QString, QString>> FTabela; // type code → edit-form class name
};
