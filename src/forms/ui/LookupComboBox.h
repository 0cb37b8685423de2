#pragma once

#include "forms/ui/VinculoCampo.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>

class QStandardItemModel;
class TDataSet;

// How a lookup combo lists its source; set by the configurators, read when the list loads.
struct TLookupComboBoxProperties
{
    TDataSet* ListSource = nullptr;
    QString KeyFieldName;
    QStringList ListFieldNames;
    // Column the list is sorted by (-1: source order) and whether ascending.
    int SortColumn = -1;
    bool SortAscending = true;
    // Replaces the text order of the sort column when set: below, at or above zero as the row
    // of key A goes before, with or after the row of key B.
    std::function<int(const QVariant& ChaveA, const QString& TextoA, const QVariant& ChaveB, const QString& TextoB)>
        Comparar;
    // Whether the source's current row is listed (every row when unset).
    std::function<bool()> Listar;
    bool CaseInsensitiveSearch = true;
    int DropDownRows = 8;
    bool DropDownAutoSize = false;
    bool GridLines = false;
    bool ClearWithDelete = false;
    bool EditableList = false;
    // With exactly one record listed, that record's key is taken at once (and written to the
    // bound field).
    bool SelectWhenOnlyOne = false;
};

// Picker over a dataset: each row shows one or more fields of a record and the value is the
// record's key. The rows are copied when the list loads, so the picker does not follow the
// source's cursor. It may be bound to a field of another dataset, which receives the key the
// user picks (null when cleared).
class TLookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TLookupComboBox(QWidget* parent = nullptr);

    TLookupComboBoxProperties& Properties() { return m_props; }
    const TLookupComboBoxProperties& Properties() const { return m_props; }

    // Reads the source again (keeps the value when its key is still listed).
    void Recarregar();

    QVariant Value() const { return m_value; }
    void setValue(const QVariant& key);

    void setDataBinding(TDataSet* dataSet, const QString& fieldName);
    // The bound field's value into the picker.
    void LerCampo();

    // Key of the row at a list index (null for the empty row).
    QVariant KeyAt(int row) const;
    int RowOf(const QVariant& key) const;

    void showPopup() override;

signals:
    void valueChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Display-empty combos put their row first here.
    virtual void PrepararLista() {}
    QStandardItemModel* Lista() const { return m_model; }
    void MostrarValor();

private:
    void escolhido(int row);
    void atribuir(const QVariant& key, bool doUsuario);

    TLookupComboBoxProperties m_props;
    QStandardItemModel* m_model;
    QVariant m_value;
    TVinculoCampo m_vinculo;
    bool m_carregando = false;
};

// A lookup combo that shows a chosen text while it holds no value, and offers that text as the
// first row of its list; picking the row leaves the combo without a value.
class TDisplayEmptyLookupComboBox : public TLookupComboBox
{
    Q_OBJECT

public:
    explicit TDisplayEmptyLookupComboBox(QWidget* parent = nullptr);

    QString DisplayEmptyValue() const { return m_displayEmpty; }
    void setDisplayEmptyValue(const QString& text);

protected:
    void PrepararLista() override;

private:
    QString m_displayEmpty;
};
