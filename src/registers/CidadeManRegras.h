#pragma once

class TDmCidadeClient;
class TDmEstadoClient;
class QString;

// What the city editor shows for the chosen country.
struct TVisibilidadeCidade
{
    bool EstadoECodigos = true; // "Estado:", "Código IBGE:", "Código SIAFI:"
    bool Nota = false;          // how to type a foreign city's state
};

// The rules of the city editor, apart from its window: the states offered follow the country,
// Brazil shows the state and the codes and requires a state, other countries show the note; a
// state combo left empty clears the state.
class TCidadeManRegras
{
public:
    // Estados: the editor's own copy of the state lookup, filtered here.
    TCidadeManRegras(TDmCidadeClient& Cidade, TDmEstadoClient& Estados);

    static QString Caption();
    static QString Nota();

    // After every change of PAIS_ID: the states of that country, and what to show.
    TVisibilidadeCidade PaisAlterado();
    bool Brasil() const;
    // Brazil without a state: EValidationError "Selecione o Estado.".
    void ValidarEntradas() const;
    // Before the save: the state combo shows no text.
    void AntesDeGravar(bool EstadoSemTexto);

private:
    TDmCidadeClient& FCidade;
    TDmEstadoClient& FEstados;
};
