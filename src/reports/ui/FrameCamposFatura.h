#pragma once

#include <QWidget>
#include <memory>

class IFaturaClienteRelatorio;
class QListWidget;
class TDataSet;
class TFaturaPersonalizadaData;

// The fields of the custom client invoice as a check list in three columns, sorted by label.
class TCamposFaturaFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TCamposFaturaFrame(QWidget* parent = nullptr);
    ~TCamposFaturaFrame() override;

    // One item per field of the catalogue but the two amounts that always print.
    void CriarCampos(IFaturaClienteRelatorio& Fatura, TDataSet& Financeiro);
    // The checked ids separated by ";".
    QString Selected() const;
    // Checks the items of the ids; none is ever unchecked, and an empty text changes nothing.
    void SetSelected(const QString& Ids);

    QListWidget* ListBox() const { return FListBox; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QListWidget* FListBox = nullptr;
    std::unique_ptr<TFaturaPersonalizadaData> FFaturaPersonalizada;
};
