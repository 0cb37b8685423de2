#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QComboBox;
class TCurrencyEdit;
class TDmFuncaoPessoa;

// "Metas": one year of a person's monthly goals in a role. A year the person has already is
// refused here, against a copy of his goals taken when the editor was bound.
class TFormMetasMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormMetasMan(QWidget* parent = nullptr);
    ~TFormMetasMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;
    void ValidarEntradas() override;

    // The six years offered: last year to four years ahead.
    static QStringList Anos(int AnoAtual);

    QComboBox* ComboAno() const { return FComboAno; }
    TCurrencyEdit* EditMes(int Mes) const { return FEditMes[Mes - 1]; }
    TDmFuncaoPessoa* LookupMetas() const { return FLookupMetas; }

protected:
    void IniciarEdicao() override;
    void IniciarInclusao() override;

private:
    void copiarMetas();
    void seguirJaneiro();
    void janeiroDigitado();

    TDmFuncaoPessoa* FLookupMetas = nullptr;
    QComboBox* FComboAno = nullptr;
    TCurrencyEdit* FEditMes[12] = {};
    // The months that were empty when the record opened and that the user has not typed into:
    // they follow January while it is typed, not only its first digit.
    bool FSegueJaneiro[12] = {};
};
