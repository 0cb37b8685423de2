#pragma once

#include <QChar>
#include <QString>

#include <bitset>
#include <vector>

enum TAlinhamento {
    aDireita, // padded on the left
    aEsquerda // padded on the right
};

// One fixed-width record line of an RPS upload file, built from named fields. The layout is
// guarded: no field before position 1, no two fields over each other, and the finished line has
// exactly the record's length.
class TMontadorLinhaRPSTXT
{
public:
    TMontadorLinhaRPSTXT();
    // The unit's field record (the engine's checks have a TCampo of their own).
    struct TCampo
    {
        int Fim = 0;    // last position, Inicio + Tamanho - 1
        int Inicio = 0; // first position, 1-based
        int Tamanho = 0;
        QChar Filler = u' ';
        QString Valor;
        TAlinhamento Alinhamento = aEsquerda;
    };

    // "Posição inicial não pode menor que 1." / "Posição selecionada já em uso por outro campo."
    // (only the new field's ends are tested against the fields held); a name already used is a
    // programming error. A refused field leaves the others as they were.
    void Adicionar(const QString& Nome, int Inicio, int Tamanho, const QString& Valor, QChar Filler = u' ',
                   TAlinhamento Alinhamento = aEsquerda);
    // Every value cut to its size and padded with its fill character; a field past the end of the
    // line raises "Tamanho da linha diferente do tamanho especificado: ...".
    QString MontarLinha(int TamanhoLinha) const;

    int Count() const { return int(FCampos.size()); }

private:
    std::vector<TCampo> FCampos;
    std::vector<QString> FNomes;
    std::vector<quint32> FChaves;
    std::bitset<1024> FChavesVistas; // a name is looked for only when its key's bit is set
    int FMaiorFim = 0;
    bool FEmOrdem = true; // every field after the ones before it
};
