#pragma once

#include "forms/ui/FormBaseEditDx.h"

#include <memory>

class QLabel;
class QLineEdit;
class TCidadeManRegras;
class TDmEstadoClient;
class TDmPaisClient;
class TLookupComboBox;

// The city editor: name, state (Brazil), country, the IBGE and SIAFI codes (Brazil) and the
// SETEC code. A foreign city shows how its state is typed instead of the state and codes.
// The state and country lists are the editor's own cursors over the shared lookups, so the
// states filtered to the chosen country leave every other screen's list alone.
class TFormCidadeMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormCidadeMan(QWidget* parent = nullptr);
    ~TFormCidadeMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;

    QLineEdit* EditNome() const { return FEditNome; }
    TLookupComboBox* ComboEstado() const { return FComboEstado; }
    TLookupComboBox* ComboPais() const { return FComboPais; }
    QLineEdit* EditIBGE() const { return FEditIBGE; }
    QLineEdit* EditSIAFI() const { return FEditSIAFI; }
    QLineEdit* EditSETEC() const { return FEditSETEC; }
    QLabel* LabelNota() const { return FLabelNota; }
    TDmEstadoClient* Estados() const { return FEstados; }
    TDmPaisClient* Paises() const { return FPaises; }
    // Whether the state and code rows are shown (false abroad), and the note.
    bool EstadoECodigosVisiveis() const;
    bool NotaVisivel() const;
    // The rules after a change of the country (the country combo calls it).
    void PaisAlterado();

protected:
    void ValidarEntradas() override;
    void GravarAlteracoes() override;
    void IniciarEdicao() override;
    void IniciarInclusao() override;

private:
    void criarEditores();
    void vincularMascara(QLineEdit* Edit, TField* Campo);

    TDmEstadoClient* FEstados = nullptr;
    TDmPaisClient* FPaises = nullptr;
    std::unique_ptr<TCidadeManRegras> FRegras;
    QLineEdit* FEditNome = nullptr;
    TLookupComboBox* FComboEstado = nullptr;
    TLookupComboBox* FComboPais = nullptr;
    QLineEdit* FEditIBGE = nullptr;
    QLineEdit* FEditSIAFI = nullptr;
    QLineEdit* FEditSETEC = nullptr;
    QLabel* FLabelNota = nullptr;
};
