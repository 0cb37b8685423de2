#include "billing/CampoRelatorio.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"

TField* CampoRelatorio(TQueryDataSet* DataSet, const char* Nome, TFieldType Tipo, int Tamanho, const char* Rotulo,
                       bool Visivel, TFieldKind Tipocampo)
{
    TField* f = DataSet->CreateField(QString::fromLatin1(Nome), Tipo, Tamanho, Tipocampo);
    if (Rotulo)
        f->setDisplayLabel(QString::fromUtf8(Rotulo));
    f->setVisible(Visivel);
    return f;
}
