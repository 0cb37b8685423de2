#pragma once

#include "forms/Periodo.h"

#include <QFrame>
#include <functional>

class TDateEditNulo;

// A start and an end date side by side (206 x 21, no captions). The end follows the start:
// it can not be set earlier, and it takes the start when empty or earlier.
class TPeriodoFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TPeriodoFrame(QWidget* parent = nullptr);

    TDateEditNulo* EditInicio;
    TDateEditNulo* EditFim;

    std::function<void()> OnDataInicioChanged;
    std::function<void()> OnDataFimChanged;

    QDate DataInicio() const;
    void SetDataInicio(const QDate& data);
    QDate DataFim() const;
    void SetDataFim(const QDate& data);
    QDate DataLimite() const { return m_dataLimite; }
    void SetDataLimite(const QDate& data) { m_dataLimite = data; }  // null: no limit

    bool InicioVazio() const;
    bool FimVazio() const;
    bool Vazio() const;
    int Intervalo() const;
    bool ExcedeUmAno() const;
    QString PeriodoPorExtenso() const;
    // EValidationError naming the edit to focus.
    void Validar(bool permitirVazios) const;

    TPeriodo Periodo() const;

private:
    void inicioAlterado();
    QDate m_dataLimite;
};
