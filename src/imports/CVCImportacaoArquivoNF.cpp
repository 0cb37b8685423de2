/*
 * Turns a file of service invoices into invoice and item rows, ties each new invoice to a person
 * of the register and saves persons first, invoices after. Importar drives it: it parses the whole
 * file, opens two look-ups by receipt number, appends one invoice per line not yet imported, lets
 * Cadastrar fill in the person ids and then applies the invoices. Both importer classes work on
 * the caller's invoice module, whose datasets are the shared state between the steps. The person
 * module is also lent to that invoice module as a cache, so the destructor has to take it back.
 */
#include "imports/CVCImportacaoArquivoNF.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/CVCArquivoTexto.h"
#include "imports/CVCLinhaNotaFiscal.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString EmpresaAtualCVC() { return GetParamManager().CompanyID().toString(); }

// Closes, asks for the current company's rows of those receipts, opens (empty for no receipt).
void AbrirRecibosCVC(TQueryDataSet& ds, TField& Documento, const QStringList& Recibos)
{
    // The dataset is closed and its conditions dropped before new ones are set; otherwise the
    // receipts of an earlier call would still restrict the query.
    ds.Close();
    ds.ClearConditions();
    ds.Params().ParamByName(u"PEMPRESA_ID"_s).Value = EmpresaAtualCVC();
    if (Recibos.isEmpty()) {
        ds.OpenEmpty();
        return;
    }
    ds.AddCondition(&Documento, Recibos);
    ds.Open();
}

// On success the cursor stays on the row found, and callers read or edit its other fields right
// after. A dataset not yet opened answers false.
bool LocalizarReciboCVC(TQueryDataSet& ds, const QString& Recibo)
{
    return ds.Active() && ds.Locate(u"documento"_s, Recibo);
}

// An empty person field takes the invoice's value when it has one.
void CompletarCVC(TField* Destino, const QString& Valor)
{
    // Blanks count as empty on both sides: a register field holding "  " takes "Rua A", while one
    // holding "Rua B" keeps it. The value is stored as it came, untrimmed.
    if (Destino->AsString().trimmed().isEmpty() && !Valor.trimmed().isEmpty())
        Destino->setAsString(Valor);
}

} // namespace

TDmCVCImportacaoArquivoNF::TDmCVCImportacaoArquivoNF(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspCVCNFsImportadas"_s);
    nota_fiscal_id = cds->CreateField(u"nota_fiscal_id"_s, TFieldType::ftString, 36);
    documento = cds->CreateField(u"documento"_s, TFieldType::ftString, 40);
    vendas_produtos_id = cds->CreateField(u"vendas_produtos_id"_s, TFieldType::ftString, 36);
    // The key flag marks the row's identity for updates, which VincularAoProdutoDaVenda needs
    // because it edits rows of this dataset.
    nota_fiscal_id->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cds->setPKField(nota_fiscal_id);
    cds->Params().CreateParam(TFieldType::ftFixedChar, u"PEMPRESA_ID"_s, TParamType::ptInput);
    SetDataSet(cds);
}

void TDmCVCImportacaoArquivoNF::Abrir(const QStringList& Recibos) { AbrirRecibosCVC(*cds, *documento, Recibos); }

bool TDmCVCImportacaoArquivoNF::Importado(const QString& Recibo) { return LocalizarReciboCVC(*cds, Recibo); }

void TDmCVCImportacaoArquivoNF::VincularAoProdutoDaVenda(const QString& Recibo, const QString& VendasProdutosID)
{
    // The order of the two tests matters: Importado moves the cursor to the receipt's row, and
    // only then does vendas_produtos_id belong to that receipt. A link already present is never
    // replaced.
    if (!Importado(Recibo) || !vendas_produtos_id->AsString().trimmed().isEmpty())
        return;
    cds->Edit();
    vendas_produtos_id->setAsString(VendasProdutosID);
    // Post leaves the change in the dataset only; the caller has to apply the updates to save it.
    cds->Post();
}

TDmCVCImportacaoVendasImportadas::TDmCVCImportacaoVendasImportadas(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspCVCVendasImportadas"_s);
    vendas_produtos_id = cds->CreateField(u"vendas_produtos_id"_s, TFieldType::ftString, 36);
    documento = cds->CreateField(u"documento"_s, TFieldType::ftString, 40);
    // Only the company is a parameter. The receipts come in as a condition at each opening, so one
    // provider query serves lists of different lengths.
    cds->Params().CreateParam(TFieldType::ftFixedChar, u"PEMPRESA_ID"_s, TParamType::ptInput);
    SetDataSet(cds);
}

void TDmCVCImportacaoVendasImportadas::Abrir(const QStringList& Recibos) { AbrirRecibosCVC(*cds, *documento, Recibos); }

bool TDmCVCImportacaoVendasImportadas::Importado(const QString& Recibo) { return LocalizarReciboCVC(*cds, Recibo); }

TCadastrarPessoaNotaFiscal::TCadastrarPessoaNotaFiscal(TDmPessoaClient& Pessoa, TDmNotaFiscal& NotaFiscal)
    : FPessoa(Pessoa), FNotaFiscal(NotaFiscal)
{
    // The invoice module receives the address of a person module it does not own. Whoever destroys
    // that person module must first clear the pointer.
    FNotaFiscal.setCachePessoas(&FPessoa);
}

// Makes two passes over the invoices. The first gathers the distinct documents so that one query
// loads the persons already registered; the second finds or creates each person and writes the id
// into the invoice. New persons join the same dataset, so a later invoice with the same CPF or
// CNPJ finds the one just created.
void TCadastrarPessoaNotaFiscal::Cadastrar()
{
    TDmNotaFiscal& nf = FNotaFiscal;
    TQueryDataSet& notas = *nf.cdsNotaFiscal;
    TQueryDataSet& pessoas = *FPessoa.cdsPessoa;
    FPessoa.BeginImport();
    try {
        QStringList cpfs, cnpjs;
        notas.First();
        while (!notas.Eof()) {
            const int tipo = nf.TIPO_DOCUMENTO->AsInteger();
            const QString doc = nf.CPF_CNPJ->AsString().trimmed();
            // Types 1 and 2 with a blank or repeated document fall through to the last test and
            // pass it, adding nothing. Only a type outside 1 to 3 raises, and it does so before
            // any person is changed.
            if (tipo == 1 && !doc.isEmpty() && !cpfs.contains(doc))
                cpfs << doc;
            else if (tipo == 2 && !doc.isEmpty() && !cnpjs.contains(doc))
                cnpjs << doc;
            else if (tipo < 1 || tipo > 3)
                throw EValidationError(u"Tipo de pessoa inválido."_s);
            notas.Next();
        }
        pessoas.Close();
        pessoas.ClearConditions();
        // The dataset must be open even with nothing to look up, because the second pass inserts
        // new persons into it.
        if (cpfs.isEmpty() && cnpjs.isEmpty())
            pessoas.OpenEmpty();
        else {
            QStringList partes;
            // Only digits reach the query text: a document is never SQL.
            const auto lista = [](const QStringList& v) {
                QStringList q;
                // A document with any other character, such as "123.456", is left out of the
                // query, so no registered person is loaded on its account.
                for (const QString& s : v)
                    if (std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                        q << u"'"_s + s + u"'"_s;
                return q.join(u", "_s);
            };
            const QString cpfsSql = lista(cpfs), cnpjsSql = lista(cnpjs);
            if (!cpfsSql.isEmpty())
                partes << u"p.cpf IN (%1)"_s.arg(cpfsSql);
            if (!cnpjsSql.isEmpty())
                partes << u"p.cnpj IN (%1)"_s.arg(cnpjsSql);
            // Both lists can be empty here although documents were gathered, when none was made of
            // digits only. Opening without a condition would not limit the persons loaded.
            if (partes.isEmpty())
                pessoas.OpenEmpty();
            else {
                // With one CPF and one CNPJ the condition reads (p.cpf IN ('...') OR p.cnpj IN
                // ('...')). The outer parentheses keep the OR together beside other conditions of
                // the query.
                pessoas.AddCondition(u"(%1)"_s.arg(partes.join(u" OR "_s)));
                pessoas.Open();
            }
        }
        ConfigurarProgresso(u"Cadastrando Notas Fiscais"_s, notas.RecordCount() - 1, 0);
        int n = 0;
        notas.First();
        while (!notas.Eof()) {
            const int tipo = nf.TIPO_DOCUMENTO->AsInteger();
            const QString doc = nf.CPF_CNPJ->AsString().trimmed();
            // A blank document is not searched for, since it could match any person lacking one;
            // that invoice gets a new person, as does type 3. When Locate succeeds, the cursor is
            // on the person that Edit then changes.
            const bool achou = (tipo == 1 && !doc.isEmpty() && pessoas.Locate(u"CPF"_s, doc)) ||
                               (tipo == 2 && !doc.isEmpty() && pessoas.Locate(u"CNPJ"_s, doc));
            if (achou)
                pessoas.Edit();
            else
                FPessoa.Novo(tipo == 2 ? tpJuridica : tpFisica);
            CompletarCVC(FPessoa.NOME, nf.NOME_RAZAO_SOCIAL->AsString());
            CompletarCVC(FPessoa.ENDERECO, nf.ENDERECO->AsString());
            CompletarCVC(FPessoa.NUMERO, nf.ENDERECO_NUMERO->AsString());
            CompletarCVC(FPessoa.COMPLEMENTO, nf.COMPLEMENTO->AsString());
            CompletarCVC(FPessoa.BAIRRO, nf.BAIRRO->AsString());
            CompletarCVC(FPessoa.CIDADE_NOME, nf.CIDADE->AsString());
            CompletarCVC(FPessoa.CIDADE_UF, nf.UF->AsString());
            CompletarCVC(FPessoa.CEP, nf.CEP->AsString());
            CompletarCVC(FPessoa.EMAIL, nf.EMAIL->AsString());
            CompletarCVC(FPessoa.TELEFONE, nf.TELEFONE->AsString());
            if (tipo == 1 && !doc.isEmpty())
                FPessoa.CPF->setAsString(doc);
            else if (tipo == 2) {
                // For a company the invoice's single name fills both NOME above and RAZAO_SOCIAL
                // here, each only where it is still empty.
                CompletarCVC(FPessoa.RAZAO_SOCIAL, nf.NOME_RAZAO_SOCIAL->AsString());
                CompletarCVC(FPessoa.CNPJ, doc);
                CompletarCVC(FPessoa.IE, nf.INSCRICAO_ESTADUAL->AsString());
            } else if (tipo == 3)
                FPessoa.ESTRANGEIRO->setAsBoolean(true);
            pessoas.Post();
            notas.Edit();
            // The id is read from the person row just posted, so nothing may move the cursor of
            // pessoas between that Post and these reads.
            nf.PESSOA_ID->setAsString(FPessoa.PESSOA_ID->AsString());
            // A person without a city id leaves the invoice's own CIDADE_ID as it was.
            if (!FPessoa.CIDADE_ID->IsNull())
                nf.CIDADE_ID->setAsString(FPessoa.CIDADE_ID->AsString());
            notas.Post();
            Progresso(++n);
            notas.Next();
        }
        // Persons are applied before the invoices that refer to them. A result above zero counts
        // as failure and raises, so Importar does not go on to save the invoices.
        if (pessoas.ChangeCount() > 0 && pessoas.ApplyUpdates(0) > 0)
            throw EValidationError(pessoas.ReconcileMessage());
    } catch (...) {
        // EndImport must match BeginImport on the failing path too, before the error travels on.
        FPessoa.EndImport();
        throw;
    }
    FPessoa.EndImport();
}

TCVCImportacaoArquivoNF::TCVCImportacaoArquivoNF(TDmNotaFiscal& NotaFiscal, QStringList& Log)
    : FNotaFiscal(NotaFiscal), FPessoa(TCustomDM::Criar<TDmPessoaClient>()),
      FNFsImportadas(TCustomDM::Criar<TDmCVCImportacaoArquivoNF>()),
      FVendasImportadas(TCustomDM::Criar<TDmCVCImportacaoVendasImportadas>()), FLog(Log)
{
    // Built in the body because it needs the person module already created. Its constructor also
    // registers that module as the invoice module's cache.
    FCadastrarPessoa = std::make_unique<TCadastrarPessoaNotaFiscal>(*FPessoa, FNotaFiscal);
}

TCVCImportacaoArquivoNF::~TCVCImportacaoArquivoNF()
{
    // The invoice module outlives this object, so its pointer is cleared while FPessoa still
    // exists. The comparison leaves alone a cache that someone else has set since.
    if (FNotaFiscal.CachePessoas() == FPessoa.get())
        FNotaFiscal.setCachePessoas(nullptr);
}

QString TCVCImportacaoArquivoNF::Importar(const QString& CaminhoArquivo, bool ExcluirArquivo)
{
    // The callbacks are copied at each call, as the caller can set them after construction; the
    // person step then reports through the same ones.
    FCadastrarPessoa->OnProgresso = OnProgresso;
    FCadastrarPessoa->OnMensagemProgresso = OnMensagemProgresso;
    FCadastrarPessoa->OnConfigurarProgresso = OnConfigurarProgresso;
    const QString prefixo = GetParamManager().ValorOuPadrao(u"CVC_PrefixoArquivoNF"_s, QString()).toString().trimmed();
    const QString nome = QFileInfo(CaminhoArquivo).fileName();
    if (prefixo.isEmpty())
        throw EValidationError(u"Prefixo do arquivo de Notas Fiscais não configurado."_s);
    // The whole file is read and checked before any invoice is touched.
    const TCVCArquivoNotaFiscal arquivo =
        TCVCArquivoNotaFiscal::Ler(nome, TCVCArquivoTexto::LerArquivo(CaminhoArquivo), prefixo);
    // Returning here leaves the invoice module as it was and the file in place, even with
    // ExcluirArquivo set.
    if (!arquivo.Aviso.isEmpty())
        return arquivo.Aviso;

    TDmNotaFiscal& nf = FNotaFiscal;
    // Both datasets start empty, so the record count, the person step and the save below concern
    // this file's invoices only.
    nf.cdsNotaFiscal->OpenEmpty();
    nf.cdsNotaFiscalItem->OpenEmpty();
    nf.BeginImport();
    nf.cdsNotaFiscal->setFilterDetails(true);
    // Undoes the import mode and the detail filter. It has to run on both the normal and the
    // failing path, or the invoice module would stay in import state for its next user.
    const auto terminar = [&] {
        nf.EndImport();
        nf.cdsNotaFiscal->setFilterDetails(false);
        FNFsImportadas->cds->Close();
    };
    try {
        ConfigurarProgresso(u"Importado: "_s + nome, int(arquivo.Linhas.size()) - 1, 0);
        // Each receipt goes into the list once, so a single opening of each look-up serves the
        // whole loop.
        QStringList recibos;
        for (const TCVCLinhaNotaFiscal& l : arquivo.Linhas)
            if (!recibos.contains(l.Recibo))
                recibos << l.Recibo;
        FNFsImportadas->Abrir(recibos);
        FVendasImportadas->Abrir(recibos);
        int indice = 0;
        for (const TCVCLinhaNotaFiscal& l : arquivo.Linhas) {
            if (FNFsImportadas->Importado(l.Recibo)) {
                FLog << u"Aviso: Nota Fiscal do Recibo Nº %1 já importada. Não será importada novamente."_s.arg(l.Recibo);
                Progresso(indice++);
                continue;
            }
            nf.cdsNotaFiscal->Append();
            nf.DATA_EMISSAO->setAsDate(l.DataEmissao);
            nf.NOME_RAZAO_SOCIAL->setAsString(l.NomeRazaoSocial);
            nf.ENDERECO->setAsString(l.Endereco);
            nf.ENDERECO_NUMERO->setAsString(l.EnderecoNumero);
            nf.BAIRRO->setAsString(l.Bairro);
            nf.COMPLEMENTO->setAsString(l.Complemento);
            nf.CIDADE->setAsString(l.Cidade);
            nf.UF->setAsString(l.UF);
            nf.CEP->setAsString(l.CEP);
            nf.EMAIL->setAsString(l.Email);
            nf.INSCRICAO_ESTADUAL->setAsString(l.InscricaoEstadual);
            nf.TIPO_DOCUMENTO->setAsInteger(l.TipoDocumento);
            nf.ESTRANGEIRO->setAsBoolean(l.Estrangeiro());
            nf.CPF_CNPJ->setAsString(l.CPFCNPJ);
            nf.INSCRICAO_MUNICIPAL->setAsString(l.InscricaoMunicipal);
            nf.VALOR_TOTAL->setAsCurrency(l.ValorTotal);
            nf.DOCUMENTO->setAsString(l.Recibo);
            // Importado has placed the cursor on the sale's row, so the id read belongs to this
            // receipt. Without a sale the link stays unset, and VincularAoProdutoDaVenda can fill
            // it later.
            if (FVendasImportadas->Importado(l.Recibo))
                nf.VENDAS_PRODUTOS_ID->setAsString(FVendasImportadas->vendas_produtos_id->AsString());
            // What CVC sent, as the invoice shows it, kept beside the invoice.
            QString dados;
            // Runs after the fields above are set, since it copies their displayed text as "label:
            // value" lines. A field assigned further down would be missing from the copy.
            for (int i = 0; i < nf.cdsNotaFiscal->FieldCount(); ++i) {
                const TField* f = nf.cdsNotaFiscal->Fields(i);
                if (!f->Visible() || f == nf.NUMERO || f == nf.IMPRESSA_GERADA_EM || f == nf.CADASTRADO_EM)
                    continue;
                dados += f->DisplayLabel() + u": "_s + f->AsString() + u'\n';
            }
            nf.DADOS_ORIGINAIS_CVC->setAsString(dados + u"Produto: "_s + l.Produto);

            nf.cdsNotaFiscalItem->Append();
            nf.ITEM_DESCRICAO->setAsString(TNotaFiscalUtils::DescricaoItem(l.Produto.trimmed(), l.Recibo.trimmed(),
                                                                          QString(), QString(), QString(), QString(),
                                                                          QString()));
            // The single item carries the whole amount, so the item and the invoice total agree.
            nf.ITEM_VALOR_TOTAL->setAsCurrency(l.ValorTotal);
            nf.cdsNotaFiscalItem->Post();
            nf.cdsNotaFiscal->Post();
            Progresso(indice++);
        }
        // When every line was skipped as already imported there is nothing to register or save,
        // and the file can still be deleted below.
        if (nf.cdsNotaFiscal->RecordCount() > 0) {
            FCadastrarPessoa->Cadastrar();
            bool gravou = false;
            QString erro;
            // A false result and a thrown Exception end in the same branch, so the pending rows
            // are cancelled and the user gets one message either way. The reconcile text is read
            // before the cancelling.
            try {
                gravou = nf.ApplyUpdates();
                erro = nf.cdsNotaFiscal->ReconcileMessage();
            } catch (const Exception& e) {
                erro = e.message();
            }
            if (!gravou) {
                nf.cdsNotaFiscal->CancelUpdates();
                nf.cdsNotaFiscalItem->CancelUpdates();
                // A refused save is no success: the file stays for the next try.
                throw EValidationError(u"As Notas Fiscais do arquivo %1 não foram gravadas.|%2"_s.arg(nome, erro));
            }
        }
        if (ExcluirArquivo)
            QFile::remove(CaminhoArquivo);
    } catch (...) {
        terminar();
        throw;
    }
    terminar();
    return {};
}
