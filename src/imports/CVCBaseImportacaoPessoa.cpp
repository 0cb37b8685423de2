/*
 * Imports each file that matches a path pattern and removes it afterwards. For persons, a first
 * pass over the lines gathers documents and codes, one query loads the persons having any of them,
 * and a second pass finds or creates each line's person in the client dataset before everything is
 * applied together. FLinhaAtual holds the line being read and the current row of FPessoa is the
 * person being written, so both must be in place before the fill methods run.
 */
#include "imports/CVCBaseImportacaoPessoa.h"

#include "data/ApplyDataSetIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/CVCArquivoTexto.h"
#include "imports/CVCImportacaoHelper.h"
#include "imports/IndicePessoasCVC.h"
#include "platform/DataSetTypes.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/DmVendedor.h"
#include "registers/PessoaDataClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The code of a line: an integer, or the line's file is refused.
int codigoCVCPessoa(const TCVCPessoaImportacaoHelper& Linha)
{
    // The untrimmed text is kept for the message. " 123 " gives 123, while an empty text, "12a" or
    // a number beyond the int range raises the error.
    const QString texto = Linha.CodigoCVC();
    bool ok = false;
    const int codigo = texto.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(u"'%1' não é um valor inteiro válido."_s.arg(texto));
    return codigo;
}

} // namespace

// --- files --------------------------------------------------------------------------------------

void TCVCBaseImportacaoArquivo::Importar()
{
    // The last part of FCaminho serves as a name filter, so it may hold wildcards. The loop then
    // overwrites FCaminho with each file's real path, from which NomeArquivoAtual takes the name
    // for the messages.
    const QFileInfo padrao(FCaminho);
    const QDir pasta = padrao.dir();
    const QStringList nomes =
        pasta.entryList({padrao.fileName()}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& nome : nomes) {
        FCaminho = pasta.filePath(nome);
        FArquivoAtual = TCVCArquivoTexto::LerArquivo(FCaminho);
        if (FArquivoAtual.isEmpty())
            AdicionarLog(u"Aviso: O arquivo %1 está em branco e não foi importado."_s.arg(nome));
        else {
            AdicionarLog(u"Importando: "_s + nome);
            ImportarArquivo(FArquivoAtual);
        }
        FArquivoAtual.clear();
        // An exception from ImportarArquivo skips this, so the failing file and those after it
        // stay in the folder. A blank file is removed as well.
        QFile::remove(FCaminho);
    }
}

void TCVCBaseImportacaoArquivo::AdicionarLog(const QString& Texto)
{
    // The log is optional; without one the messages are dropped.
    if (FLog)
        FLog->append(Texto);
}

QString TCVCBaseImportacaoArquivo::NomeArquivoAtual() const { return QFileInfo(FCaminho).fileName(); }

// --- persons ------------------------------------------------------------------------------------

TCVCBaseImportacaoPessoa::TCVCBaseImportacaoPessoa() : FPessoa(TCustomDM::Criar<TDmPessoaClient>()) {}

TCVCBaseImportacaoPessoa::~TCVCBaseImportacaoPessoa() = default;


// Runs both passes over one file. Linhas needs at least one element, which Importar ensures by
// turning blank files away.
void TCVCBaseImportacaoPessoa::ImportarArquivo(const QStringList& Linhas)
{
    FArquivo = &Linhas;
    // The first line goes to the helper's constructor and is not imported as a person; both loops
    // therefore start at index 1.
    FLinhaAtual = std::make_unique<TCVCPessoaImportacaoHelper>(Linhas.first(), NomeArquivoAtual());
    FIndice = std::make_unique<TIndicePessoasCVC>();
    FAgora = QDateTime::currentDateTime();
    FPessoa->BeginImport();
    try {
        // This pass changes no person. It collects the keys by which carregarPessoas will query,
        // so that the second pass needs no query per line.
        for (qsizetype i = 1; i < Linhas.size(); ++i) {
            if (Linhas.at(i).trimmed().isEmpty())
                continue;
            FLinhaAtual->SetText(Linhas.at(i), int(i + 1));
            // Read before the person type is checked, so a bad code refuses the whole file even on
            // a line that would otherwise be skipped, and does so before any person is touched.
            const int codigo = codigoCVCPessoa(*FLinhaAtual);
            if (FLinhaAtual->IsPessoaFisica()) {
                if (const QString cpf = FLinhaAtual->CPF(); !cpf.isEmpty())
                    FPessoasFisicas << cpf;
            } else if (FLinhaAtual->IsPessoaJuridica()) {
                if (const QString cnpj = FLinhaAtual->CNPJ(); !cnpj.isEmpty())
                    FPessoasJuridicas << cnpj;
            } else
                continue;
            FCodigosCVC << QString::number(codigo);
        }
        carregarPessoas();
        for (qsizetype i = 1; i < Linhas.size(); ++i) {
            if (Linhas.at(i).trimmed().isEmpty())
                continue;
            FLinhaAtual->SetText(Linhas.at(i), int(i + 1));
            processarLinha(int(i + 1));
        }
        gravar();
    } catch (...) {
        // The same clean-up as on the normal path: BeginImport must be matched by EndImport, and
        // FArquivo must not outlive the caller's list it points to.
        FIndice.reset();
        FPessoa->EndImport();
        FLinhaAtual.reset();
        FArquivo = nullptr;
        throw;
    }
    FIndice.reset();
    FPessoa->EndImport();
    FLinhaAtual.reset();
    FArquivo = nullptr;
}

// Loads the persons that match by CPF, CNPJ or code; a match on one of the three is enough. Rows
// found by code are needed even when the line brings a different document.
void TCVCBaseImportacaoPessoa::carregarPessoas()
{
    TQueryDataSet& ds = *FPessoa->cdsPessoa;
    ds.Close();
    ds.ClearConditions();
    // With no keys there would be no condition to limit the query, so the dataset is opened empty,
    // still ready to receive new persons.
    if (FPessoasFisicas.isEmpty() && FPessoasJuridicas.isEmpty() && FCodigosCVC.isEmpty())
        ds.OpenEmpty();
    else {
        // Every value goes into the query as its field's literal.
        ds.AddGroupConditionsOR([&] {
            if (!FPessoasFisicas.isEmpty())
                ds.AddCondition(FPessoa->CPF, FPessoasFisicas);
            if (!FPessoasJuridicas.isEmpty())
                ds.AddCondition(FPessoa->CNPJ, FPessoasJuridicas);
            if (!FCodigosCVC.isEmpty())
                ds.AddCondition(FPessoa->CODIGO_CVC, FCodigosCVC);
        });
        ds.Open();
    }
    // Indexed before the details come: a step of the walk would filter them by its row.
    for (ds.First(); !ds.Eof(); ds.Next())
        FIndice->Indexar(*FPessoa);
    // Every person's details at once, filtered locally: new persons wait in the same client.
    ds.FetchAllDetails(true);
}

bool TCVCBaseImportacaoPessoa::localizarPorCodigo(int Codigo)
{
    // The null test keeps a person without a code from being compared as a number.
    return IrParaPessoaCVC(*FPessoa, FIndice->Codigos, Codigo,
                           [&] { return !FPessoa->CODIGO_CVC->IsNull() && FPessoa->CODIGO_CVC->AsInteger() == Codigo; });
}

bool TCVCBaseImportacaoPessoa::cpfPessoaJaCadastrado(const QString& CPF)
{
    if (!DeveAtualizar() || CPF.isEmpty())
        return false;
    const TLugarPessoaCVC encontrada = LugarAtualPessoaCVC(*FPessoa);
    if (IrParaPessoaCVC(*FPessoa, FIndice->CPFs, CPF, [&] { return FPessoa->CPF->AsString() == CPF; }) &&
        !DeveAtualizar() && FPessoa->CODIGO_CVC->IsNull())
        return true;
    // On false the caller goes on to fill the person found by code, so the cursor has to return
    // there.
    IrParaLugarPessoaCVC(*FPessoa, encontrada);
    return false;
}

// Looks for the person by code first, then by document, and creates one when neither matches. The
// later steps work on whichever row the search or the insertion left current.
void TCVCBaseImportacaoPessoa::processarLinha(int NumeroLinha)
{
    const TCVCPessoaImportacaoHelper& l = *FLinhaAtual;
    TDmPessoaClient& p = *FPessoa;
    const int codigo = codigoCVCPessoa(l);
    const bool fisica = l.IsPessoaFisica();
    if (!fisica && !l.IsPessoaJuridica()) {
        AdicionarLog(u"Aviso: A linha %1 do arquivo %2 não foi importada: tipo de pessoa \"%3\" desconhecido."_s
                         .arg(NumeroLinha)
                         .arg(NomeArquivoAtual(), l.GetValue(u"ID_CNPJ"_s)));
        return;
    }
    const QString documento = fisica ? l.CPF() : l.CNPJ();
    bool achou = localizarPorCodigo(codigo);
    if (achou && cpfPessoaJaCadastrado(l.CPF()))
        throw EValidationError(u"CPF \"%1\" já cadastrado.\r\n\r\nPara realizar a importação, é necessário unificar o "
                               u"cadastro da pessoa \"%2\", com a pessoa \"%3\"."_s.arg(l.CPF(), l.CodigoCVC(),
                                                                                          p.NOME->AsString()));
    // An empty document matches nobody: such a line is only ever found by its code.
    if (!achou && !documento.isEmpty())
        achou = fisica ? IrParaPessoaCVC(p, FIndice->CPFs, documento, [&] { return p.CPF->AsString() == documento; })
                       : IrParaPessoaCVC(p, FIndice->CNPJs, documento,
                                         [&] { return p.CNPJ->AsString() == documento; });
    // Without a document a new person could not be matched by one later, so the line is logged and
    // skipped rather than inserted.
    if (!achou && documento.isEmpty()) {
        AdicionarLog(u"Aviso: A linha %1 do arquivo %2 não foi importada: a pessoa %3 não tem %4 e não está cadastrada."_s
                         .arg(NumeroLinha)
                         .arg(NomeArquivoAtual(), l.CodigoCVC(), fisica ? u"CPF"_s : u"CNPJ"_s));
        return;
    }
    if (achou) {
        // A found person whose data must not change still receives the code below. This includes a
        // legal person that is the system's own company, whatever DeveAtualizar says.
        if (DeveAtualizar() && (fisica || !p.EmpresaDoSistema()))
            fisica ? preencherFisica() : preencherJuridica();
    } else if (fisica) {
        p.NovoVendedor(QString());
        preencherFisica();
    } else {
        p.Novo(tpJuridica);
        preencherJuridica();
    }
    // A found person that was not filled is still in browse state, and a field can be set only
    // while editing or inserting.
    if (p.cdsPessoa->State() == TDataSetState::dsBrowse)
        p.cdsPessoa->Edit();
    p.CODIGO_CVC->setAsInteger(codigo);
    p.cdsPessoa->Post();
    // Indexed again after the post, so a later line with the same code or document finds this
    // person instead of creating a second one.
    FIndice->Indexar(p);
}

void TCVCBaseImportacaoPessoa::preencherFisica()
{
    const TCVCPessoaImportacaoHelper& l = *FLinhaAtual;
    TDmPessoaClient& p = *FPessoa;
    if (p.cdsPessoa->State() == TDataSetState::dsBrowse)
        p.cdsPessoa->Edit();
    // A document the file lacks leaves the registered one in place.
    if (const QString cpf = l.CPF(); !cpf.isEmpty())
        p.CPF->setAsString(cpf);
    // Lines below version 2 leave these fields as they are registered.
    if (l.Versao() >= 2) {
        p.RG->setAsString(l.GetValue(u"RG"_s));
        p.TELEFONE->setAsString(l.Fone());
    }
    preencherComuns();
    // Last: with a birth date every field set after it works the age out again from today's date.
    if (l.Versao() >= 2) {
        // FAgora is taken once per file, so every line's date is worked out against the same
        // moment. An invalid date clears the registered one.
        if (const QDate nascimento = l.DataNascimento(FAgora); nascimento.isValid())
            p.DATA_NASCIMENTO->setAsDate(nascimento);
        else
            p.DATA_NASCIMENTO->Clear();
    }
}

void TCVCBaseImportacaoPessoa::preencherJuridica()
{
    const TCVCPessoaImportacaoHelper& l = *FLinhaAtual;
    TDmPessoaClient& p = *FPessoa;
    if (p.cdsPessoa->State() == TDataSetState::dsBrowse)
        p.cdsPessoa->Edit();
    // The company name comes straight from the column, while NOME is set from the helper's Nome()
    // in preencherComuns.
    p.RAZAO_SOCIAL->setAsString(l.GetValue(u"NM_PESSOA"_s));
    if (const QString cnpj = l.CNPJ(); !cnpj.isEmpty())
        p.CNPJ->setAsString(cnpj);
    if (l.Versao() >= 2) {
        p.IE->setAsString(l.GetValue(u"IE"_s));
        p.TELEFONE->setAsString(l.Fone());
    }
    preencherComuns();
}

void TCVCBaseImportacaoPessoa::preencherComuns()
{
    const TCVCPessoaImportacaoHelper& l = *FLinhaAtual;
    TDmPessoaClient& p = *FPessoa;
    p.NOME->setAsString(l.Nome());
    // A version 1 line supplies just the name; going on would overwrite the registered address.
    if (l.Versao() < 2)
        return;
    // Type and name are joined by a space: "RUA" and "XV" give "RUA XV". From here on, values are
    // written even when empty, unlike the documents.
    p.ENDERECO->setAsString(l.GetValue(u"TP_ENDERECO"_s) + u' ' + l.GetValue(u"NM_ENDERECO"_s));
    p.NUMERO->setAsString(l.GetValue(u"NR_ENDERECO"_s));
    p.BAIRRO->setAsString(l.GetValue(u"NM_BAIRRO"_s));
    p.COMPLEMENTO->setAsString(l.GetValue(u"DS_COMPLEMENTO"_s));
    p.CIDADE_NOME->setAsString(l.GetValue(u"NM_CIDADE"_s));
    p.CIDADE_UF->setAsString(l.GetValue(u"UF"_s));
    p.CEP->setAsString(l.CEP());
    p.EMAIL->setAsString(l.GetValue(u"EMAIL"_s));
}

// Sends the person and seller datasets in one call with 0 errors tolerated. Any failure leaves as
// an exception, which also keeps Importar from removing the file.
void TCVCBaseImportacaoPessoa::gravar()
{
    TQueryDataSet& ds = *FPessoa->cdsPessoa;
    // Logs the general message and raises EAbort with no text, since the log already tells the
    // user what happened.
    const auto falhou = [this] {
        AdicionarLog(u"Erro: Não foi possível importar o cadastro de Intermediários."_s);
        throw EAbort(QString());
    };
    int erros = 0;
    try {
        erros = ds.ClientConnection()->ApplyCDS({ds.ApplyDataSet(), FPessoa->Vendedor()->cds->ApplyDataSet()}, 0);
    } catch (const EAbort&) {
        // An abort passes on without adding lines to the log.
        throw;
    } catch (const Exception& e) {
        AdicionarLog(e.message());
        falhou();
    }
    if (erros != 0)
        falhou();
}

bool TCVCImportacaoVendedor::DeveAtualizar() const
{
    // A person counts as updatable while the name is still the bare code, as with "123" for code
    // 123. Once a real name is registered, the import leaves the data alone. The texts are
    // compared exactly, so "0123" and "123" differ.
    return Pessoa().NOME->AsString() == LinhaAtual().CodigoCVC();
}
