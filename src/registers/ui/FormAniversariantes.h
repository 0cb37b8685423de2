#pragma once

#include "forms/ui/BaseConsultaGrid.h"

class QAction;
class QMenu;
class TCheckComboBox;
class TConfiguradorComboMarcador;
class TDmAniversariantes;
class TEnviadorDeEmail;
class TPeriodoFrame;

// "Aniversariantes": persons whose birthday falls in a period of at most 31 days, by tag; e-mail
// to the rows, the list printed or as mailing labels, a double click opens the person.
class TFormAniversariantes : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static constexpr int MaximoDias = 31;

    Q_INVOKABLE explicit TFormAniversariantes(QWidget* parent = nullptr);
    ~TFormAniversariantes() override;

    TDmAniversariantes* Aniversariantes() const { return FDataModule; }

    TPeriodoFrame* Periodo = nullptr;
    TCheckComboBox* ComboMarcador = nullptr;
    QAction* ActionEnviarEmail = nullptr;
    QAction* ActionRelatorio = nullptr;
    QAction* ActionEtiquetas = nullptr;
    QMenu* MenuImprimir = nullptr;

    void EnviarEmail();
    void ImprimirEtiquetas();

protected:
    void PreencherFiltroPadrao() override;
    void ValidarFiltros() override;
    void AdicionarCondicoes() override;
    void ActionListUpdate() override;
    void AbrirRegistro(QObject* Sender) override;
    void TituloPadraoRelatorio(QString& Titulo) override;

private:
    TDmAniversariantes* FDataModule = nullptr;
    TConfiguradorComboMarcador* FMarcador = nullptr;
};
