#pragma once

#include "data/QueryDataSetView.h"
#include "data/WhereDataSet.h"
#include "platform/Exception.h"
#include "platform/Params.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IClientConnection;
class QObject;
class TQueryDataSetCustomFields;

enum TQueryCondition {
    qcEqual, qcNotEqual, qcMajor, qcLess, qcMajorOrEqual, qcLessOrEqual, qcBetween, qcContaining,
    qcLike, qcIsNull, qcIsNotNull, qcIn, qcNotIn, qcAuto
};
enum TFilterCondition {
    fcEqual, fcNotEqual, fcMajor, fcLess, fcMajorOrEqual, fcLessOrEqual, fcLike, fcIsNull, fcIsNotNull
};
enum TQueryOperator { qoAND, qoOR };
enum TOrderDirection { odAsc, odDesc };
enum TGroupConditionsModifier { gcmNot, gcmNone };

ZINVO_DECLARE_EXCEPTION(EQueryDataSetError, Exception)
ZINVO_DECLARE_EXCEPTION(ERecordNotFoundError, EQueryDataSetError)

// The server-backed client dataset of every data client: bound to a provider of the application
// server, it fetches with its parameters, row limit and WHERE text, and builds that text from
// conditions that never let a value change the statement (every value becomes a TSQLUtils
// literal). Fields are referred to in the text as "#FIELD#", or by their Origin.
class TQueryDataSet : public TWhereDataSet
{
public:
    explicit TQueryDataSet(QObject* owner = nullptr);
    ~TQueryDataSet() override;

    QObject* Owner() const { return m_owner; }
    // "<owner class>.<name>", or the name alone without an owner.
    QString Identificacao() const;

    // --- fetch ----------------------------------------------------------------------------------
    TParams& Params() { return m_params; }
    const TParams& Params() const { return m_params; }
    // Rows of every fetch: -1 all, n at most n.
    int Limit() const { return FLimit; }
    void setLimit(int v) { FLimit = v; }
    // From the service registry on first use, then kept.
    std::shared_ptr<IClientConnection> ClientConnection();
    void setClientConnection(std::shared_ptr<IClientConnection> v) { FClientConnection = std::move(v); }

    // Open with the persistent fields and no rows, without asking the server.
    void OpenEmpty();
    void ReOpen();
    bool CanRefresh() const;
    void CloneCursor(TClientDataSet& source, bool reset, bool keepSettings = false) override;

    TField* PKField() const { return FPKField; }
    void setPKField(TField* v);
    TQueryDataSet* Master() const { return FMaster; }
    void setMaster(TQueryDataSet* v) { FMaster = v; }
    bool FilterDetails() const { return FFilterDetails; }
    void setFilterDetails(bool v) { FFilterDetails = v; }
    // Blob values travel in the delta (up to 20 MiB each) when set here or on the master.
    bool LogAtivo() const { return FLogAtivo; }
    void setLogAtivo(bool v) { FLogAtivo = v; }
    TDataSetNotifyEvent OnMasterBeforePost;

    // --- conditions -----------------------------------------------------------------------------
    TQueryOperator DefaultOperator = qoAND;
    bool InGroupOperation() const { return FInGroupOperation; }

    void AddCondition(const QString& ACondition);
    void AddCondition(const QString& FieldName, TQueryCondition Condition);
    void AddCondition(const QString& FieldName, TQueryCondition Condition, const QVariant& Value,
                      bool SkipIfEmptyValue = false);
    void AddCondition(TField* Field, TQueryCondition Condition);
    void AddCondition(TField* Field, TQueryCondition Condition, const QVariant& Value, bool SkipIfEmptyValue = false);
    // IN list of the values' literals.
    void AddCondition(TField* Campo, const QStringList& Valores, bool SkipIfEmptyValue = false);
    void AddCondition(TField* Campo, const QList<int>& Valores, bool SkipIfEmptyValue = false);
    // IN / NOT IN list of AField's values over the records of ADataSet.
    void AddCondition(TField* Field, TDataSet* ADataSet, TField* AField, bool SkipIfEmptyValue,
                      TQueryCondition Condition = qcIn);

    void StartGroupConditions(TGroupConditionsModifier Modifier = gcmNone);
    void EndGroupConditions();
    void ClearConditions();

    // One text over every searchable field, joined by OR.
    void AddConditionForAllFields(const QString& Texto);
    void SearchAllFields(const QString& Texto);
    void AddContainingOrder(TField* Field, const QString& Value);

    void AddOrder(const QString& Order);
    void AddOrder(TField* Field, TOrderDirection Direction);
    bool ContainsSorting() const { return !FOrderBy.isEmpty(); }
    const QStringList& OrderBy() const { return FOrderBy; }

    static QString GetSQLOperator(TQueryCondition Condition);

    void DefinirCamposNaoPesquisaveis(const std::vector<TField*>& Campos);
    void DefinirCamposInternalCalcPesquisaveis(const std::vector<TField*>& Campos);
    void DefinirCamposNaoOrdenaveis(const std::vector<TField*>& Campos);
    std::vector<TField*> CamposPesquisaveis() const;

    // How the text names a field: its Origin, the JSON access of a custom field, or "#NAME#".
    QString FieldReference(const TField& field) const;
    // The literal of a typed value text for a field; empty when the text does not read as a
    // value of the field's type. keepNumber keeps a number as typed; filterDates gives dates in
    // the local filter's form.
    static QString ValueLiteral(const TField& field, const QString& text, bool keepNumber = false,
                                bool filterDates = false);
    // The text of a value as typed in the Brazilian settings ("dd/mm/yyyy", "," decimals).
    static QString ValueText(const QVariant& value);

    // Custom fields: the memo field whose JSON holds the value of a field, null for an ordinary
    // field. Set by the custom-field support of the dataset.
    std::function<TField*(const TField&)> CustomFieldMemo;
    // The users' extra fields of this dataset's modules (inert until Configurar).
    TQueryDataSetCustomFields& CamposCustomizaveis() const { return *FCamposCustomizaveis; }

    // --- full-text match ------------------------------------------------------------------------
    void setFTSFieldName(const QString& v) { FFTSFieldName = v; }
    bool SupportsFTS() const { return !FFTSFieldName.isEmpty(); }
    bool UsesFTSRanking = false;
    void AddMatchCondition(const QString& Value);

    // --- client filters (they build Filter; only SetFilter and the list filters switch it on) -----
    TQueryDataSet& AddFilter(TField* Field, TFilterCondition Condition, const QVariant& Value,
                             TQueryOperator FilterOperator = qoAND);
    TQueryDataSet& AddFilter(TField* Field, TFilterCondition Condition, const QString& Value,
                             TQueryOperator FilterOperator = qoAND)
    {
        return AddFilter(Field, Condition, QVariant(Value), FilterOperator);
    }
    // Also keeps a literal 0 from reading as a null field pointer.
    TQueryDataSet& AddFilter(TField* Field, TFilterCondition Condition, int Value, TQueryOperator FilterOperator = qoAND)
    {
        return AddFilter(Field, Condition, QVariant(Value), FilterOperator);
    }
    TQueryDataSet& AddFilter(TField* Field, TFilterCondition Condition, TQueryOperator FilterOperator = qoAND);
    TQueryDataSet& AddFilter(TField* Field1, TFilterCondition Condition, TField* Field2,
                             TQueryOperator FilterOperator = qoAND);
    TQueryDataSet& AddFilter(TField* Field, TFilterCondition Condition, const QStringList& Values,
                             TQueryOperator FilterOperator = qoAND);
    TQueryDataSet& StartGroupFilter(TQueryOperator FilterOperator = qoAND);
    TQueryDataSet& EndGroupFilter();
    void ClearFilters();
    void SetFilter(TField* Field, TFilterCondition Condition, const QVariant& Value);
    void SetFilter(TField* Field, TFilterCondition Condition);
    static QString GetFilterOperator(TFilterCondition Condition);

    TField* FieldToFilter() const { return FFieldToFilter; }
    const QStringList& FilterList() const { return FFilterList; }
    void FilterByList(TField* FieldToFilter, const QStringList& Values);
    void FilterByFieldValues(TField* FieldToFilter, TField* FieldToGetValues);
    void FilterByKeyList(const QStringList& KeyList);
    void setFiltered(bool v) override;

    // Run with a temporary filter; Filter, Filtered and the current record come back afterwards.
    void ForEachComFiltro(const std::function<void()>& Proc, TField* Field, TFilterCondition Condition,
                          const QVariant& Value);
    Currency SumComFiltro(TField* SumField, TField* ConditionField, TFilterCondition Condition, const QVariant& Value);

    // --- views ----------------------------------------------------------------------------------
    // The dataset owns its views; names need not be unique (the first of a name is found).
    TQueryDataSetView* CreateView(const QString& AViewName, bool SetView);
    TQueryDataSetView* CreateView(const QString& AViewName, const std::vector<TField*>& Fields, bool SetView);
    // "Padrão" with every visible field, made current.
    void CriarViewPadrao();
    // Never null: the default view is created when there is none.
    TQueryDataSetView* CurrentView();
    void setCurrentView(TQueryDataSetView* v) { FCurrentView = v; }
    int ViewCount() const { return int(FViewList.size()); }
    QStringList ViewNames() const;
    TQueryDataSetView* GetView(int Index) const;
    TQueryDataSetView* GetViewByName(const QString& AViewName) const;
    void RemoveViewByName(const QString& ViewName);
    void ClearViews();

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeRefresh() override;
    void DoOpenCursor() override;
    void InternalOpen() override;
    QByteArray DoGetRecords(int count, int& recsOut) override;
    QByteArray DoRowRequest(const QByteArray& row, int requestType) override;
    void FillOwnerData(QVariant& ownerData) override;
    // OnCalcFields, then the custom fields from their memos.
    void DoOnCalcFields() override;

private:
    void coreCondition(TField* Field, TQueryCondition Condition, const QVariant& Value, bool SkipIfEmptyValue);
    void addContaining(TField* Field, const QString& V1);
    void addInList(TField* Field, const QStringList& literals, bool SkipIfEmptyValue, TQueryCondition Condition);
    bool isCustomField(const TField& f) const;
    void applyBlobRule();
    void cutOrderBy();
    void checkOwnField(const TField* f) const;
    void logDataSet(const QString& title);
    void appendFilter(const QString& term, TQueryOperator op);
    void withTemporaryFilter(const std::function<void()>& work);

    QPointer<QObject> m_owner;
    std::unique_ptr<TQueryDataSetCustomFields> FCamposCustomizaveis;
    TParams m_params;

    std::vector<TField*> FCamposNaoPesquisaveis;
    std::vector<TField*> FCamposInternalCalcPesquisaveis;
    std::vector<TField*> FCamposNaoOrdenaveis;
    TField* FPKField = nullptr;
    TQueryDataSet* FMaster = nullptr;
    bool FFilterDetails = false;
    bool FLogAtivo = false;
    bool FFirstGroupCondition = false;
    bool FInGroupOperation = false;
    std::vector<qsizetype> m_groupStarts; // Where length before each open group's operator
    std::shared_ptr<IClientConnection> FClientConnection;
    bool FOpenedEmpty = false;
    int FLimit = -1;
    QString FFTSFieldName;
    QStringList FOrderBy;
    std::optional<QString> m_whereBeforeOrder;
    std::vector<std::pair<QString, std::unique_ptr<TQueryDataSetView>>> FViewList;
    TQueryDataSetView* FCurrentView = nullptr;
    TField* FFieldToFilter = nullptr;
    QStringList FFilterList; // Where as it was before the open added ORDER BY
};
