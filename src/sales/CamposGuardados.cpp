#include "sales/CamposGuardados.h"

#include "platform/Field.h"

#include <QString>

namespace {

// The name exactly as written, unit by unit, or else as FieldByName finds it (case aside).
bool mesmoNome(const QString& Nome, const char* Latin1)
{
    qsizetype i = 0;
    for (; i < Nome.size(); ++i)
        if (Latin1[i] == 0 || Nome[i].unicode() != char16_t(uchar(Latin1[i])))
            return Nome.compare(QLatin1StringView(Latin1), Qt::CaseInsensitive) == 0;
    return Latin1[i] == 0;
}

} // namespace

void TCamposGuardados::validar(TDataSet& DataSet)
{
    if (FDataSet == &DataSet && FVersao == DataSet.FieldsVersion())
        return;
    FEntradas.assign(FEntradas.empty() ? 256 : FEntradas.size(), TEntrada());
    FUsadas = 0;
    FDataSet = &DataSet;
    FVersao = DataSet.FieldsVersion();
}

TCamposGuardados::TEntrada& TCamposGuardados::procurar(TDataSet& DataSet, const char* Nome, uint32_t Hash, bool Fixo)
{
    validar(DataSet);
    // Kept at most half full, so a probe ends at an empty entry.
    if (2 * (FUsadas + 1) > FEntradas.size()) {
        std::vector<TEntrada> antigas(FEntradas.size() * 2);
        antigas.swap(FEntradas);
        for (const TEntrada& e : antigas)
            if (e.Campo) {
                size_t i = e.Hash & (FEntradas.size() - 1);
                while (FEntradas[i].Campo)
                    i = (i + 1) & (FEntradas.size() - 1);
                FEntradas[i] = e;
            }
    }
    const size_t mascara = FEntradas.size() - 1;
    size_t i = Hash & mascara;
    for (; FEntradas[i].Campo; i = (i + 1) & mascara) {
        TEntrada& e = FEntradas[i];
        if (e.Hash != Hash)
            continue;
        if (Fixo) {
            // Each address of a name keeps its own entry, so that each is found at a glance.
            if (e.Fixo == Nome)
                return e;
            if (!e.Fixo && mesmoNome(e.Campo->FieldName(), Nome)) {
                e.Fixo = Nome;
                return e;
            }
        } else if (mesmoNome(e.Campo->FieldName(), Nome)) {
            return e;
        }
    }
    TEntrada& nova = FEntradas[i];
    nova.Campo = &DataSet.FieldByName(QString::fromLatin1(Nome));
    nova.Hash = Hash;
    nova.Fixo = Fixo ? Nome : nullptr;
    ++FUsadas;
    return nova;
}

TField& TCamposGuardados::CampoPorNome(TDataSet& DataSet, const char* Nome)
{
    return *procurar(DataSet, Nome, TNomeCampo::hash(Nome), false).Campo;
}
