#pragma once

#include <QObject>
#include <vector>

class TField;

// Shows phone fields formatted ("(11) 3456-7890", "0800 123 4567") wherever they are displayed,
// while editing shows the stored value as it is. Owned by the data module whose fields it
// formats; it installs itself as each field's get-text handler.
class TFormatadorNumeroTelefone : public QObject
{
    Q_OBJECT

public:
    // At least one field, none with a get-text or a validation handler yet (asserted).
    TFormatadorNumeroTelefone(QObject* Owner, const std::vector<TField*>& Fields);

    const std::vector<TField*>& Fields() const { return FFields; }

private:
    std::vector<TField*> FFields;
};
