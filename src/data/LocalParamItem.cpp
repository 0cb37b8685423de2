/*
 * Reads, writes and clears one setting in an INI file, opening a fresh TIniFile on each call.
 * Changes are made in that object and reach the disk only through UpdateFile.
 */
#include "data/LocalParamItem.h"

#include "data/ParamManager.h"
#include "data/ParamValue.h"
#include "platform/IniFile.h"

#include <QFileInfo>

QString TLocalParamItem::FilePath() const
{
    return ParamManager().AppDataFolder() + FileName();
}

QVariant TLocalParamItem::DoGetValue(const QString& name, const QVariant&) const
{
    const TIniFile ini(FilePath());
    const QString text = ini.ReadString(SectionName(), name);
    return text.isEmpty() ? DefaultValue() : QVariant(text);
}

void TLocalParamItem::DoSetValue(const QString& name, const QVariant& value)
{
    TIniFile ini(FilePath());
    const QString text = TParamValue::ToText(value);
    // Name and text are both checked before WriteString, so a refused setting does not touch the
    // file's content.
    for (const QString& reason : {ini.CheckKey(name), ini.CheckValue(text)}) {
        if (!reason.isEmpty())
            RaiseNotStorable(reason);
    }
    ini.WriteString(SectionName(), name, text);
    // The existence test makes the first save create the file even when Modified reports no
    // change.
    if (ini.Modified() || !QFileInfo::exists(ini.FileName()))
        ini.UpdateFile();
}

void TLocalParamItem::DoClearValue(const QString& name)
{
    TIniFile ini(FilePath());
    ini.DeleteKey(SectionName(), name);
    if (ini.Modified())
        ini.UpdateFile();
}
