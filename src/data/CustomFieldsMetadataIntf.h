#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

enum TCustomFieldKind { tpNumeric, tpCurrency, tpText, tpDate, tpChoices };

// One custom field as the users defined it. ID is also the name of the dataset field and the key
// of its value in the record's JSON memo.
struct TCustomFieldMetaData
{
    QString ID;
    QString ModuleID; // 36 lower-case characters, no braces
    QString Name;     // caption
    TCustomFieldKind Kind = tpNumeric;
    bool Required = false; // checked by the record editor, not by the dataset
    bool Active = true;    // inactive definitions give no field
    QStringList Choices;   // allowed values of a tpChoices field
    QDateTime CreatedAt;   // orders the fields
};

// The custom-field definitions of a feature module.
class ICustomFieldsMetadata
{
public:
    static constexpr const char* IID = "{9C39D475-FCF2-4675-A908-AD449D7C535A}";
    virtual ~ICustomFieldsMetadata() = default;

    // A braced GUID is found as its plain lower-case form. Raises EValidationError when the
    // definitions cannot be read.
    virtual QList<TCustomFieldMetaData> FromModule(const QString& ModuleID) = 0;
};
