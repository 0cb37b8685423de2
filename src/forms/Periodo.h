#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

class QObject;

// A start and an end date, either of which may be empty: the rules behind the period frame.
struct TPeriodo
{
    QDate inicio;      // null: empty
    QDate fim;         // null: empty
    QDate dataLimite;  // null: no limit

    bool InicioVazio() const { return inicio.isNull(); }
    bool FimVazio() const { return fim.isNull(); }
    bool Vazio() const { return InicioVazio() && FimVazio(); }

    // Days from start to end (in either order) plus one. An empty side counts as the no-date
    // day, 700 000 days before 30/12/1899, so an open period is very long.
    int Intervalo() const;
    // The distance is a year of 365.25 days or more: 365 days are not, 366 are.
    bool ExcedeUmAno() const;
    // " - 01/02/2024 a 29/02/2024", " - A partir de 01/02/2024", " - Até 29/02/2024" or "".
    QString PeriodoPorExtenso(const QLocale& locale = QLocale()) const;

    // EValidationError naming editInicio or editFim: an empty side (unless permitirVazios)
    // "Data inválida.", an end before the start, a date after the limit.
    void Validar(bool permitirVazios, QObject* editInicio = nullptr, QObject* editFim = nullptr) const;

    // A new start: the end follows it when empty or earlier. True when the end changed.
    bool DefinirInicio(const QDate& data);

    static qint64 DiaJuliano(const QDate& data);
};
