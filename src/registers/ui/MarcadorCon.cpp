#include "registers/ui/MarcadorCon.h"

#include "registers/MarcadorDataClient.h"

using namespace Qt::StringLiterals;

TFormMarcadorCon::TFormMarcadorCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setWindowTitle(u"Marcadores"_s);
    // A short register: every tag shows when the list opens.
    SetPesquisarOnShow(true);
}

void TFormMarcadorCon::TextoConfirmacaoExclusao(QString& Texto) { Texto = TDmMarcador::PerguntaExclusao(); }
