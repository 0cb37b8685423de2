#pragma once

#include "data/ParamItem.h"

// A setting kept in "Params.ini", section "Params", in the application-data folder: one line per
// setting, the value as text. Company and user are not told apart (the file is the user's own).
// Every access opens the file; nothing is cached.
class TLocalParamItem : public TParamItem
{
public:
    using TParamItem::TParamItem;

    static QString FileName() { return QStringLiteral("Params.ini"); }
    static QString SectionName() { return QStringLiteral("Params"); }

protected:
    // An empty line reads as the default.
    QVariant DoGetValue(const QString& name, const QVariant& companyId) const override;
    void DoSetValue(const QString& name, const QVariant& value) override;
    void DoClearValue(const QString& name) override;

private:
    QString FilePath() const;
};
