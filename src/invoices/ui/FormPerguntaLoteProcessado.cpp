/*
 * Asks a yes or no question with two radio buttons and returns the answer as a bool. Perguntar
 * reads the answer only after the dialog was accepted and throws EAbort otherwise, so a cancel
 * cannot be mistaken for "Não". ValidarEntradas insists on one of the two buttons.
 */
#include "invoices/ui/FormPerguntaLoteProcessado.h"

#include "data/ValidationError.h"
#include "platform/DataSetTypes.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include <memory>

using namespace Qt::StringLiterals;

TFormPerguntaLoteProcessado::TFormPerguntaLoteProcessado(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"FormPerguntaLoteProcessado"_s);
    setWindowTitle(u"Processamento de lote na prefeitura"_s);
    auto* grupo = new QGroupBox(u"O lote selecionado foi processado com sucesso pela Prefeitura?"_s, TabDetalhes());
    grupo->setObjectName(u"RadioGroupProcessado"_s);
    auto* colunas = new QHBoxLayout(grupo);
    FSim = new QRadioButton(u"&Sim"_s, grupo);
    FSim->setObjectName(u"RadioSim"_s);
    FNao = new QRadioButton(u"&Não"_s, grupo);
    FNao->setObjectName(u"RadioNao"_s);
    // Neither is checked at first: the user has to say.
    auto* botoes = new QButtonGroup(grupo);
    botoes->addButton(FSim);
    botoes->addButton(FNao);
    colunas->addWidget(FSim);
    colunas->addWidget(FNao);
    LayoutDetalhes()->addRow(grupo);
    resize(Escalar(420), Escalar(140));
}

bool TFormPerguntaLoteProcessado::Perguntar()
{
    const std::unique_ptr<TFormPerguntaLoteProcessado> dialogo(Criar<TFormPerguntaLoteProcessado>());
    if (dialogo->exec() != QDialog::Accepted)
        throw EAbort(QString());
    return dialogo->LoteProcessadoComSucesso();
}

// False stands for "Não" and also for no answer yet, so the value means something only once
// ValidarEntradas has passed.
bool TFormPerguntaLoteProcessado::LoteProcessadoComSucesso() const { return FSim->isChecked(); }

void TFormPerguntaLoteProcessado::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    // The error points at the first button, as the group itself is not kept in a field.
    if (!FSim->isChecked() && !FNao->isChecked())
        throw EValidationError(u"Selecione uma opção para informar se o lote foi processado com sucesso."_s, FSim);
}
