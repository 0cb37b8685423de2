#pragma once

#include "registers/ui/PessoaCon.h"

#include <QDateTime>

class QCheckBox;
class QSpinBox;

// The persons list of the menu: besides the general list, salespeople as a type, clients whose
// first or last sale, departure, return or task update is older than a period, and paying
// clients only.
class TFormPessoaConZinvo : public TFormPessoaCon
{
    Q_OBJECT

public:
    enum TItemTipoData { tdTodos, tdPrimeiraVenda, tdUltimaVenda, tdUltimoEmbarque, tdUltimoRetorno, tdUltimaTarefa };
    enum TItemPeriodo { pe15Dias, pe30Dias, pe3Meses, pe6Meses, pe1Ano, pePersonalizado };

    Q_INVOKABLE explicit TFormPessoaConZinvo(QWidget* parent = nullptr);

    // The limit of "há mais de:" counted back from Agora; invalid without a period.
    QDateTime DataLimite(const QDateTime& Agora) const;
    int IndiceVendedor() const { return FIndiceVendedor; }

    QComboBox* ComboTipoData = nullptr;
    QComboBox* ComboPeriodo = nullptr;
    QSpinBox* SpinDias = nullptr;
    QCheckBox* CheckSomentePagante = nullptr;
    QWidget* LayoutItemPeriodo = nullptr;
    QWidget* LayoutItemDias = nullptr;

    void AdicionarCondicoes() override;
    void LimparFiltros() override;

private:
    void atualizarPeriodo();
    TField* campoData() const;

    int FIndiceVendedor = -1;
};
