/*
 * Sends a report as a PDF attached to an e-mail. Registrar enters Executar in the export list;
 * Executar takes the recipient and texts from the report module, sets the hooks and calls Start.
 * Start writes the PDF, shows the compose form modally and deletes the file on its way out. The
 * hooks have to be set before Start, which calls them for the path, for the form set-up and after
 * a send.
 */
#include "registers/ui/MailExport.h"

#include "data/StringUtils.h"
#include "platform/Relatorio.h"
#include "registers/PDFFastReport.h"
#include "registers/ui/FormEnviarEmail.h"
#include "reports/CustomReportData.h"
#include "reports/ExportacoesRelatorio.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

TfrxMailExport::TfrxMailExport() = default;

QString TfrxMailExport::NomeArquivo(const TRelatorio& Report)
{
    const QString nome = TStringUtils::LimparNomeArquivo(Report.Nome.trimmed(), u'-');
    return nome.isEmpty() ? u"Anexo"_s : nome;
}

bool TfrxMailExport::Start(TRelatorio& Report, QWidget* Parent)
{
    // Only this user can read the folder, and its name is not known in advance.
    QTemporaryDir pasta(QDir::tempPath() + u"/zinvo-email-XXXXXX"_s);
    if (!pasta.isValid())
        throw Exception(u"Não foi possível criar a pasta temporária do anexo: %1"_s.arg(pasta.errorString()));
    // A report named "A/B" becomes "A-B.pdf" in the temporary folder; a path from OnNomeArquivo
    // may lie outside it.
    const QString base = OnNomeArquivo ? OnNomeArquivo() : pasta.filePath(NomeArquivo(Report));
    const QString caminho = base + u".pdf"_s;
    // Needed for a path chosen by the hook, which the temporary folder's own clean-up would not
    // reach. It also runs when the export fails or throws.
    const auto apagar = qScopeGuard([&] { QFile::remove(caminho); });
    if (!TPDFFastReport::Exportar(Report, caminho, PrepareReport))
        return false;
    TFormEnviarEmail form(Parent);
    form.Anexar(caminho);
    form.AdicionarDestinatario(Address, Name);
    form.SetAssunto(Report.Nome);
    form.SetCopiaRemetente(true);
    form.SetFecharAposEnvio(true);
    // Called after the defaults above, so whatever the hook sets wins; Executar replaces the
    // subject this way.
    if (OnConfigurarEmail)
        OnConfigurarEmail(form);
    form.exec();
    if (form.Enviado() && OnEmailEnviado)
        OnEmailEnviado();
    return false;
}

void TfrxMailExport::Executar(TCustomDmReport& Modulo, QWidget* Parent)
{
    // What the module puts in the compose form: the recipient, the texts of the usage event and
    // the subject.
    TDadosEmailRelatorio dados;
    dados.NomeDestinatario = Modulo.NomeEmail();
    dados.EnderecoDestinatario = Modulo.EnderecoEmail();
    dados.Assunto = Modulo.Report().Nome;
    Modulo.AjustarEmail(dados);
    TfrxMailExport e;
    e.Address = dados.EnderecoDestinatario;
    e.Name = dados.NomeDestinatario;
    // The preview shows the prepared pages: those are sent.
    e.PrepareReport = false;
    e.OnConfigurarEmail = [dados](TFormEnviarEmail& form) {
        form.SetAssunto(dados.Assunto);
        form.SetOrigem(dados.Origem);
        form.SetDescricao(dados.Descricao);
    };
    // Holding Modulo by reference works because Start returns only after the modal form has
    // closed.
    e.OnEmailEnviado = [&Modulo] { Modulo.AposEnviarEmail(); };
    e.Start(Modulo.Report(), Parent);
}

void TfrxMailExport::Registrar()
{
    // The caption is the key: a second call finds it and adds no second entry.
    for (const auto& r : TExportacoesRelatorio::Registradas())
        if (r.Legenda == Descricao)
            return;
    TExportacoesRelatorio::Registrar({Descricao, &TfrxMailExport::Executar});
}
