#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QLineEdit;
class QTimeEdit;
class TDateEditNulo;
class TDmAeroporto;
class TField;
class TLookupComboBox;

// The editor of one air segment of a ticket: carrier, flight, class, the two airports picked from
// the register, departure and arrival. The arrival follows the departure date; an arrival missing
// or before the departure is asked about before the segment is kept.
class TFormTrechoMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormTrechoMan(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;

    QLineEdit* EditCiaAerea = nullptr;
    QLineEdit* EditVoo = nullptr;
    QLineEdit* EditClasse = nullptr;
    TLookupComboBox* ComboOrigem = nullptr;
    TDateEditNulo* EditDataSaida = nullptr;
    QTimeEdit* EditHorarioSaida = nullptr;
    TLookupComboBox* ComboDestino = nullptr;
    TDateEditNulo* EditDataChegada = nullptr;
    QTimeEdit* EditHorarioChegada = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void ValidarEntradas() override;

private:
    void configurarAeroportos();
    void lerDatas();
    void gravar(TField& Campo, const TDateEditNulo& Data, const QTimeEdit& Hora);
    void saidaAlterada();
    TField* campo(const char* Nome) const;

    TDmAeroporto* FAeroportos = nullptr;
    bool FLendo = false;
};
