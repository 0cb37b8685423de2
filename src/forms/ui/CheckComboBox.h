#pragma once

#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

// A drop-down list of check boxes. The popup stays open while items are clicked; the closed
// combo shows the captions of the checked items. EditValue is one "0"/"1" per item.
class TCheckComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TCheckComboBox(QWidget* parent = nullptr);

    void LimparItens();
    void AdicionarItem(const QString& descricao);
    int QuantidadeItens() const;
    QString Descricao(int index) const;

    bool Marcado(int index) const;
    void setMarcado(int index, bool marcado);

    QString EditValue() const;
    void setEditValue(const QString& estados);

    // As if the user clicked the item: its check flips, then itemClicked is emitted.
    void ClicarItem(int index);

    QString TextoExibido() const;

    // Stays open after a click on an item, for the next one.
    void hidePopup() override;

signals:
    void itemClicked(int index);
    void marcacaoAlterada();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStandardItemModel* m_model;
    bool m_manterAberto = false;
};
