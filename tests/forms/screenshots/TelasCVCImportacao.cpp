// "Importação CVC" after a run: files fetched, persons, movement types and statements imported,
// one statement already processed; the log as the run writes it, no server.
#include "ScreenshotRegistry.h"

#include "imports/ui/FormCVCImportacao.h"

using namespace Qt::StringLiterals;

ZINVO_SCREENSHOT(CVCImportacao, "cvc-importacao")
{
    TFormCVCImportacao::CNPJEmpresa = [] { return u"11.222.333/0001-81"_s; };
    auto f = std::make_unique<TFormCVCImportacao>();
    TFormCVCImportacao::CNPJEmpresa = nullptr;
    for (const QString& l :
         {u"Conectando ao servidor FTP..."_s, u"Consultando arquivos..."_s, u"5 arquivo(s) encontrado(s)."_s,
          u"Baixando Extrato_20240105.txt..."_s, u"Baixando Extrato_20240106.txt..."_s, u"Baixando Pax_20240105.txt..."_s,
          u"Baixando TipoMovimento_20240105.txt..."_s, u"Baixando Vendedor_20240105.txt..."_s, u"Desconectando..."_s,
          u"Importando: Vendedor_20240105.txt"_s, u"Importando: TipoMovimento_20240105.txt"_s,
          u"Aviso: O arquivo Extrato_20240105.txt já foi processado anteriormente e não será importado."_s,
          u"Importando: Extrato_20240106.txt"_s, u"Processo de importação concluído."_s, QString()})
        f->AdicionarLog(l);
    return f;
}
