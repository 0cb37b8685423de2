#pragma once

#include "platform/DataSet.h"

#include <cstdint>
#include <vector>

// A field name written in the code. Its text lives as long as the program, so its address names
// it for good; its hash is taken when the program is built.
class TNomeCampo
{
public:
    consteval TNomeCampo(const char* Nome) : FNome(Nome), FHash(hash(Nome)) {}
    const char* Texto() const { return FNome; }
    uint32_t Hash() const { return FHash; }
    static constexpr uint32_t hash(const char* Nome)
    {
        uint32_t h = 2166136261u;
        for (; *Nome; ++Nome)
            h = (h ^ uint8_t(*Nome)) * 16777619u;
        return h;
    }

private:
    const char* FNome;
    uint32_t FHash;
};

// The fields of one dataset found by name and held while its fields stay the same: the sale's
// rules read dozens of them at every change. Fields created, removed or rebuilt on open drop
// everything held.
class TCamposGuardados
{
public:
    TField& Campo(TDataSet& DataSet, TNomeCampo Nome);
    // A name built at run time: its text is compared at every ask, as its address may come
    // back with another name.
    TField& CampoPorNome(TDataSet& DataSet, const char* Nome);

private:
    struct TEntrada
    {
        TField* Campo = nullptr;
        const char* Fixo = nullptr; // the address of a name written in the code, once seen
        uint32_t Hash = 0;
    };
    void validar(TDataSet& DataSet);
    TEntrada& procurar(TDataSet& DataSet, const char* Nome, uint32_t Hash, bool Fixo);
    std::vector<TEntrada> FEntradas;
    size_t FUsadas = 0;
    const TDataSet* FDataSet = nullptr;
    int FVersao = -1;
};

inline TField& TCamposGuardados::Campo(TDataSet& DataSet, TNomeCampo Nome)
{
    // The usual ask: same fields, and the name met before at its first probe.
    if (FDataSet == &DataSet && !FEntradas.empty()) {
        const TEntrada& e = FEntradas[Nome.Hash() & (FEntradas.size() - 1)];
        if (e.Fixo == Nome.Texto() && DataSet.FieldsVersion() == FVersao)
            return *e.Campo;
    }
    return *procurar(DataSet, Nome.Texto(), Nome.Hash(), true).Campo;
}
