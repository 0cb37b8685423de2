#pragma once

#include "forms/GridSummaryItem.h"

#include <QObject>
#include <memory>
#include <vector>

class TGridDataController;

enum TGridSummaryOption : unsigned {
    // With two or more records selected, the footer sums the selected records only.
    soMultipleSelectedRecords = 1,
};
using TGridSummaryOptions = unsigned;

// The footer and group summaries of a view. Values are computed when first read and kept until
// the records, the filter, the grouping or (for selection summaries) the selection change.
// Money is summed as Currency, exactly; averages of money round half away from zero.
class TGridSummary : public QObject
{
    Q_OBJECT

public:
    explicit TGridSummary(TGridDataController* controller);
    ~TGridSummary() override;

    TGridDataController* DataController() const { return m_controller; }

    TGridSummaryOptions Options() const { return m_options; }
    void SetOptions(TGridSummaryOptions v);

    // Footer.
    int FooterSummaryItemCount() const { return int(m_footer.size()); }
    TGridSummaryItem* FooterSummaryItem(int i) const { return m_footer[size_t(i)].get(); }
    TGridSummaryItem* AddFooterSummaryItem(TGridColumn* column, TGridSummaryKind kind, const QString& format = {});
    void RemoveFooterSummaryItem(TGridSummaryItem* item);
    void ClearFooterSummaryItems();
    int FooterSummaryItemIndex(const TGridSummaryItem* item) const;
    QVariant FooterSummaryValue(int i) const;
    QString FooterSummaryText(int i) const;
    // True when the footer shows the selected records only (option on, two or more selected).
    bool FooterSobreSelecionados() const;

    // Default group summaries (of every grouping level).
    int DefaultGroupSummaryItemCount() const { return int(m_group.size()); }
    TGridSummaryItem* DefaultGroupSummaryItem(int i) const { return m_group[size_t(i)].get(); }
    TGridSummaryItem* AddDefaultGroupSummaryItem(TGridColumn* column, TGridSummaryKind kind, const QString& format = {});
    void RemoveDefaultGroupSummaryItem(TGridSummaryItem* item);
    void ClearDefaultGroupSummaryItems();
    // The value of item i over the records of the group row at rowIndex.
    QVariant GroupSummaryValue(int rowIndex, int i) const;
    QString GroupSummaryText(int rowIndex, int i) const;

    // The summary of kind over the values of column in the records given by a walker.
    QVariant Calcular(TGridSummaryKind kind, TGridColumn* column,
                      const std::function<void(const std::function<void(int)>&)>& registros,
                      const TGridSummaryItem* item = nullptr) const;
    QString FormatarValor(const TGridSummaryItem& item, const QVariant& value) const;

    // The items of a column that was removed go with it.
    void ColunaRemovida(const TGridColumn* column);
    void Invalidar();
    void InvalidarSelecao();

signals:
    void changed();

private:
    void garantirGrupos() const;
    void alterado();
    TGridDataController* m_controller;
    TGridSummaryOptions m_options = 0;
    std::vector<std::unique_ptr<TGridSummaryItem>> m_footer;
    std::vector<std::unique_ptr<TGridSummaryItem>> m_group;
    mutable std::vector<QVariant> m_footerValues;
    mutable bool m_footerValido = false;
    mutable std::vector<QVariant> m_groupValues; // group id * items + item
    mutable bool m_gruposValidos = false;
};
