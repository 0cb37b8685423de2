/*
 * Connects the NFS-e engine to the invoice data module, the parameters and the registers. The
 * constructor installs callbacks on the engine, which then decides when each one runs. On the way
 * in, the handlers copy the company, the invoices and the parameters into the engine's objects; on
 * the way out, they write errors, numbers, protocols and situations back to the invoice rows.
 * Saving depends on whether the city already holds the batch: before delivery a failed save is
 * undone, after it the changes are kept and tried again.
 */
#include "nfse/NFELoader.h"

#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"
#include "nfse/NFEBase.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "platform/Field.h"
#include "platform/SiLogger.h"
#include "registers/CidadeDataClient.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/PessoaDataClient.h"
#include "shell/EventosAnalytics.h"
#include "shell/IntegradorAnalytics.h"
#include "shell/LookupPorNome.h"

using namespace Qt::StringLiterals;

namespace {

// The id of Brazil in the countries table: a city of another country makes a foreign party.
const char16_t kBrasil[] = u"279a5150-ce40-4bf4-bfca-fc7c48b1c992";

QString texto(const char* nome, const QString& padrao = QString())
{
    return GetParamManager().ValorOuPadrao(QString::fromLatin1(nome), padrao).toString();
}

} // namespace

// The callbacks capture this object, so it must outlive their use by the engine. A null
// DmNotaFiscal is accepted only by the handlers that test it, those for the company data and the
// end of a return; the ones that read or write invoices need it.
TNFELoader::TNFELoader(TDmNotaFiscal* DmNotaFiscal, TNFEBase& NFE) : FDM(DmNotaFiscal), FNFE(NFE) { configurarEventosNFE(); }

void TNFELoader::configurarEventosNFE()
{
    FNFE.OnCarregarDadosPrestador = [this](TNFEPrestador& p) { carregarDadosPrestador(p); };
    FNFE.OnCarregarNotasFiscais = [this](TListaNotasFiscais& l) { preencherNotasFiscais(l); };
    FNFE.OnCarregarNotaFiscal = [this](TListaNotasFiscais& l) { preencherNotaFiscalAtual(l); };
    FNFE.OnNotasInvalidas = [this](TListaNotasFiscais& l) { gravarErrosDeValidacao(l); };
    FNFE.OnNotasFiscaisGeradas = [this](TListaNotasFiscais& l) { gravarNotasFiscais(l); };
    FNFE.OnCarregarParametros = [this](TNFEParametroConfig& p) { lerParametrosNFE(p); };
    FNFE.OnGravarParametros = [this](TNFEParametroConfig& p) { gravarParametrosNFE(p); };
    FNFE.OnAposProcessarRetorno = [this] { AposProcessarRetorno(); };
}

// The engine's batch event is hooked up only here, so until a handler is given the loader does not
// listen to it.
void TNFELoader::SetOnLoteGerado(std::function<void(const QStringList&)> Handler)
{
    FOnLoteGerado = std::move(Handler);
    FNFE.OnLotesGerados = [this](TNFELotes& l) { lotesGerados(l); };
}

void TNFELoader::lotesGerados(TNFELotes& Lotes)
{
    // Just the lines of the first batch reach the handler, even when the run made several; a run
    // without batches does not call it.
    if (FOnLoteGerado && Lotes.Count() > 0)
        FOnLoteGerado(Lotes.ObterLote(0).Lote());
}

QString TNFELoader::TextoErros(const TNFENotaFiscal& NF)
{
    // Each error goes in front of the earlier ones, so the last one found is shown first: "A" then
    // "B" gives "- B", then "- A", each ending in CR LF. Without errors the text built here is
    // empty.
    QString r;
    for (const QString& erro : NF.Erros())
        r = u"- "_s + erro + u"\r\n"_s + r;
    return TDmNotaFiscal::CortarErros(r);
}

void TNFELoader::carregarDadosPrestador(TNFEPrestador& Prestador)
{
    TDmPessoaClient* pessoa = TDmEmpresaLookupClient::Pessoa(GetParamManager().CompanyID().toString());
    Prestador.NomeFantasia = pessoa->NOME->AsString();
    Prestador.setRazaoSocial(pessoa->RAZAO_SOCIAL->AsString());
    Prestador.setInscricaoMunicipal(pessoa->INSCRICAO_MUNICIPAL->AsString());
    Prestador.setEndereco(pessoa->ENDERECO->AsString());
    Prestador.setEnderecoNro(pessoa->NUMERO->AsString());
    Prestador.setComplemento(pessoa->COMPLEMENTO->AsString());
    Prestador.setBairro(pessoa->BAIRRO->AsString());
    Prestador.setCidade(pessoa->CIDADE_NOME->AsString());
    Prestador.setCEP(pessoa->CEP->AsString());
    Prestador.UF = pessoa->CIDADE_UF->AsString();
    Prestador.setTelefone(pessoa->TELEFONE->AsString());
    Prestador.setEmail(pessoa->EMAIL->AsString());
    // When the engine works with taxes already calculated, the rates are those of the current
    // invoice row, so the cursor must stand on the right invoice. Otherwise, or without a data
    // module, they are the general parameters.
    if (FNFE.ImpostosPreCalculados() && FDM) {
        Prestador.AliquotaISS = FDM->PERCENTUAL_ISS->AsCurrency();
        Prestador.AliquotaPIS = FDM->PERCENTUAL_PIS->AsCurrency();
        Prestador.AliquotaCOFINS = FDM->PERCENTUAL_COFINS->AsCurrency();
    } else {
        Prestador.AliquotaISS = TNotaFiscalUtils::ParametroValor("ISS");
        Prestador.AliquotaPIS = TNotaFiscalUtils::ParametroValor("PIS");
        Prestador.AliquotaCOFINS = TNotaFiscalUtils::ParametroValor("COFINS");
    }
    // The kind of person decides which pair of documents is used: RG and CPF, or IE and CNPJ.
    if (pessoa->IsPessoaFisica()) {
        Prestador.Tipo = TNFETipoPessoa::tnpFisica;
        Prestador.setIE_RG(pessoa->RG->AsString());
        Prestador.setCPF_CNPJ(pessoa->CPF->AsString());
    } else {
        Prestador.setIE_RG(pessoa->IE->AsString());
        Prestador.Tipo = TNFETipoPessoa::tnpJuridica;
        Prestador.setCPF_CNPJ(pessoa->CNPJ->AsString());
    }
    preencherCodigosCidade(Prestador, pessoa->CIDADE_ID->AsString());
}

// Looks the city up in the shared city table and copies its codes. With an empty id, a table that
// is not open or a city not found, it leaves the party as it was, including Estrangeiro, and
// raises no error. The table is not opened here, and a successful search moves its cursor.
void TNFELoader::preencherCodigosCidade(TNFEPessoa& Pessoa, const QString& CidadeID)
{
    if (CidadeID.isEmpty())
        return;
    auto* cidades = qobject_cast<TDmCidadeClient*>(TLookupPorNome::Compartilhado(u"TDmCidadeClient"_s));
    if (!cidades || !cidades->cdsCidade->Active() || !cidades->cdsCidade->Locate(cidades->CIDADE_ID->FieldName(), CidadeID))
        return;
    Pessoa.setCodigo_IBGE(cidades->CODIGO_IBGE->AsString());
    Pessoa.setCodigo_SIAFI(cidades->CODIGO_SIAFI->AsString());
    // A null code becomes empty text, so it cannot be taken for a code 0.
    Pessoa.Codigo_SISBACEN = cidades->CODIGO_SISBACEN->IsNull() ? QString() : QString::number(cidades->CODIGO_SISBACEN->AsInteger());
    Pessoa.Codigo_SETEC = cidades->CODIGO_SETEC->AsString();
    // A city that is found overwrites the flag, so its country prevails over what the caller had
    // set.
    Pessoa.Estrangeiro = cidades->PAIS_ID->AsString() != QString::fromUtf16(kBrasil);
}

void TNFELoader::preencherNotasFiscais(TListaNotasFiscais& NFs)
{
    TQueryDataSet& cds = *FDM->cdsNotaFiscal;
    if (OnAtualizarMensagemProgresso)
        OnAtualizarMensagemProgresso(u"Preparando dados..."_s, cds.RecordCount() - 1, 0);
    // The list is emptied first, so repeated loads do not add the same invoices twice.
    NFs.Itens().clear();
    TDataSetHelper::ForEach(cds, [&] {
        preencherDadosNF(*NFs.Add());
        if (OnAtualizarProgresso)
            OnAtualizarProgresso(cds.RecNo());
    });
}

// Loads just the row under the cursor, without moving it, so the list ends with one note.
void TNFELoader::preencherNotaFiscalAtual(TListaNotasFiscais& NFs)
{
    TQueryDataSet& cds = *FDM->cdsNotaFiscal;
    if (OnAtualizarMensagemProgresso)
        OnAtualizarMensagemProgresso(u"Preparando dados..."_s, cds.RecordCount() - 1, 0);
    NFs.Itens().clear();
    preencherDadosNF(*NFs.Add());
    if (OnAtualizarProgresso)
        OnAtualizarProgresso(cds.RecNo());
}

// Copies the current invoice row and its items into a note. It reads through the cursor of
// cdsNotaFiscal, so the caller positions it first. Some steps depend on earlier ones: the
// approximate taxes need ValorTotal, the foreign document needs the city lookup, and the items
// need NFID.
void TNFELoader::preencherDadosNF(TNFENotaFiscal& NF)
{
    TDmNotaFiscal& d = *FDM;
    TNFETomador& t = NF.Tomador();
    NF.NFID = d.NOTA_FISCAL_ID->AsString();
    // Zero stands for "no number"; atualizarNotaFiscal turns it back into null when saving.
    NF.NumeroNF = d.NUMERO->IsNull() ? 0 : d.NUMERO->AsInteger();
    NF.SerieNF = d.SERIE->AsString();
    NF.NaturezaOperacao = d.NATUREZA_OPERACAO->AsString();
    NF.Cancelada = !d.CANCELADA_EM->IsNull();
    // The document field may hold the word itself, in any case, instead of a number.
    t.Estrangeiro = d.CPF_CNPJ->AsString().toUpper() == u"ESTRANGEIRO"_s;
    t.setRazaoSocial(d.NOME_RAZAO_SOCIAL->AsString());
    t.setCPF_CNPJ(d.CPF_CNPJ->AsString());
    t.setInscricaoMunicipal(d.INSCRICAO_MUNICIPAL->AsString());
    t.setIE_RG(d.INSCRICAO_ESTADUAL->AsString());
    NF.DataEmissao = d.DATA_EMISSAO->AsDateTime();
    t.setEndereco(d.ENDERECO->AsString());
    t.setEnderecoNro(d.ENDERECO_NUMERO->AsString());
    t.setComplemento(d.COMPLEMENTO->AsString());
    t.setBairro(d.BAIRRO->AsString());
    t.setCEP(d.CEP->AsString());
    t.setCidade(d.CIDADE->AsString());
    t.UF = d.UF->AsString();
    t.setPais(d.PAIS->AsString());
    t.PaisSigla3 = d.PAIS_SIGLA_3->AsString();
    t.setTelefone(d.TELEFONE->AsString());
    t.ReterISS = d.RETER_ISS->AsBoolean();
    NF.ValorTotal = d.VALOR_TOTAL->AsCurrency();
    NF.ValorLiquido = d.VALOR_LIQUIDO->AsCurrency();
    NF.ValorTotalServico = d.VALOR_TOTAL_SERVICO->AsCurrency();
    // Fills a percentage and its amount together; it captures the note by reference and uses
    // ValorTotal, so it can only be called once that is set.
    const auto aproximado = [&NF](const char* chave, Currency& percentual, Currency& valor) {
        percentual = TNotaFiscalUtils::ParametroValor(chave);
        valor = TDmNotaFiscal::CalcularImposto(percentual, NF.ValorTotal);
    };
    aproximado("PercAproxTributos", NF.PercentualAproxTributoMunicipal, NF.ValorAproxTributoMunicipal);
    aproximado("PercAproxTributoEstadual", NF.PercentualAproxTributoEstadual, NF.ValorAproxTributoEstadual);
    aproximado("PercAproxTributoFederal", NF.PercentualAproxTributoFederal, NF.ValorAproxTributoFederal);
    NF.setTextoValorAproxTributos(texto("NFETextoValorAproxTributos"));
    NF.Situacao = d.SITUACAO->AsString();
    NF.NFELote = d.NFSE_LOTE->AsString();
    NF.NFEProtocolo = d.NFSE_PROTOCOLO->AsString();
    NF.NFENumero = d.NFSE_NUMERO->AsString();
    NF.NFECodigoVerificacao = d.NFSE_CODIGO_VERIFICACAO->AsString();
    NF.NFEXML = d.NFSE_XML->AsString();
    NF.MotivoCancelamento = d.MOTIVO_CANCELAMENTO->AsString();
    // Comes before the test below because the city's country may change Estrangeiro, which decides
    // whether the foreign document is read. The row's own ESTRANGEIRO field is enough for that
    // too.
    preencherCodigosCidade(t, d.CIDADE_ID->AsString());
    if (t.Estrangeiro || d.ESTRANGEIRO->AsBoolean())
        t.DocumentoEstrangeiro = d.DOCUMENTO_ESTRANGEIRO->AsString();
    NF.ValorISS = d.ISS->AsCurrency();
    NF.ValorPIS = d.PIS->AsCurrency();
    NF.ValorCOFINS = d.COFINS->AsCurrency();
    NF.ValorIR = d.IR->AsCurrency();
    NF.ValorCSLL = d.CSLL->AsCurrency();
    t.setEmail(d.EMAIL->AsString());
    // The items of this invoice, whether or not the screen filters the details.
    const QString chave = NF.NFID;
    TDataSetHelper::ForEachSemFiltro(*d.cdsNotaFiscalItem, [&] {
        // Without the filter, items of other invoices pass through here as well; this comparison
        // keeps them out of the note.
        if (d.ITEM_NOTA_FISCAL_ID->AsString() != chave)
            return;
        TNFENotaFiscalItem& item = NF.AdicionarItem();
        item.setDescricao(d.ITEM_DESCRICAO->AsString());
        item.Valor = d.ITEM_VALOR_TOTAL->AsCurrency();
        item.ValorAproxTributos = d.ITEM_VALOR_APROX_TRIBUTOS->AsCurrency();
        item.ValorTotalServico = d.ITEM_VALOR_TOTAL_SERVICO->AsCurrency();
    });
}

// Works in two passes over the same rows. The first stores the errors of the notes that failed;
// the second marks as valid the rows whose ERROS is null, so it has to come after. The changes are
// posted to the dataset and not sent to the server here.
void TNFELoader::gravarErrosDeValidacao(TListaNotasFiscais& NFs)
{
    TQueryDataSet& cds = *FDM->cdsNotaFiscal;
    for (const TNFENotaFiscal* nf : NFs) {
        if (nf->IsValida())
            continue;
        cds.FindRecordByPK(nf->NFID);
        cds.Edit();
        FDM->VALIDA->setAsBoolean(false);
        FDM->ERROS->setAsString(TextoErros(*nf));
        cds.Post();
    }
    TDataSetHelper::ForEach(cds, [&] {
        if (!FDM->ERROS->IsNull())
            return;
        cds.Edit();
        FDM->VALIDA->setAsBoolean(true);
        FDM->ERROS->Clear();
        cds.Post();
    });
}

// Copies all notes into their rows first and applies them to the server once, at the end. If
// copying a note fails, the exception leaves before anything is applied.
void TNFELoader::gravarNotasFiscais(TListaNotasFiscais& NFs)
{
    TQueryDataSet& cds = *FDM->cdsNotaFiscal;
    if (OnAtualizarMensagemProgresso)
        OnAtualizarMensagemProgresso(u"Atualizando os dados das Notas Fiscais..."_s, NFs.Count(), 0);
    cds.DisableControls();
    try {
        int i = 0;
        for (const TNFENotaFiscal* nf : NFs) {
            atualizarNotaFiscal(*nf);
            if (OnAtualizarProgresso)
                OnAtualizarProgresso(++i);
        }
    } catch (...) {
        // The controls were disabled above and must be enabled on this path too, or the screen
        // would stay frozen after the error.
        cds.EnableControls();
        throw;
    }
    cds.EnableControls();
    aplicarAlteracoes(NFs);
}

// Writes the engine's results into the row found by NFID. The row is only posted;
// aplicarAlteracoes sends it to the server.
void TNFELoader::atualizarNotaFiscal(const TNFENotaFiscal& NF)
{
    TDmNotaFiscal& d = *FDM;
    d.cdsNotaFiscal->FindRecordByPK(NF.NFID);
    d.cdsNotaFiscal->Edit();
    // The reverse of the load: 0 is stored as null, not as an invoice number.
    if (NF.NumeroNF == 0)
        d.NUMERO->Clear();
    else
        d.NUMERO->setAsInteger(NF.NumeroNF);
    // A note without a series receives the one from the parameter SerieRPS.
    d.SERIE->setAsString(NF.SerieNF.isEmpty() ? texto("SerieRPS") : NF.SerieNF);
    d.NFSE_LOTE->setAsString(NF.NFELote);
    d.NFSE_PROTOCOLO->setAsString(NF.NFEProtocolo);
    const QString erros = TextoErros(NF);
    // Stored as null rather than empty text, since gravarErrosDeValidacao recognizes a row without
    // errors by the null.
    if (erros.isEmpty())
        d.ERROS->Clear();
    else
        d.ERROS->setAsString(erros);
    d.NFSE_NUMERO->setAsString(NF.NFENumero);
    d.NFSE_CODIGO_VERIFICACAO->setAsString(NF.NFECodigoVerificacao);
    d.SITUACAO->setAsString(NF.Situacao);
    d.NFSE_XML->setAsString(NF.NFEXML);
    // An issued invoice's number changes only when the city gave it.
    d.setPermitirAlterarNumeroNF(FNFE.NumeroGeradoNaPrefeitura());
    // The permission belongs to the data module, not to this row, so it is withdrawn whether or
    // not the post succeeds; left on, it would also cover later edits.
    try {
        d.cdsNotaFiscal->Post();
    } catch (...) {
        d.setPermitirAlterarNumeroNF(false);
        throw;
    }
    d.setPermitirAlterarNumeroNF(false);
}

// Sends the posted changes to the server and decides what a failure means. One success ends it at
// once. Undelivered notes get one attempt and lose their changes; delivered ones get up to three
// and keep them. Both failures end in an exception, with opposite advice: export again, or do not.
void TNFELoader::aplicarAlteracoes(const TListaNotasFiscais& NFs)
{
    if (OnMensagemProgresso)
        OnMensagemProgresso(u"Gravando Notas Fiscais..."_s, true);
    // A refusal of the server (a row saved by someone else meanwhile) comes as an exception.
    QString motivo;
    // Brings both kinds of failure, a false result and an exception, down to false. The message of
    // the latest exception stays in motivo, which is empty if none was raised.
    const auto aplicar = [this, &motivo] {
        try {
            return FDM->ApplyUpdates();
        } catch (const Exception& e) {
            motivo = e.message();
            return false;
        }
    };
    if (aplicar())
        return;
    // Once the city holds the batch (a protocol, or NFS-e numbers), cancelling the changes would
    // make the user export it again and issue the invoices twice: they stay pending and the apply
    // is tried again.
    QString lote, protocolo;
    bool entregue = false;
    // One delivered note is enough to treat the whole list as delivered, and the first one found
    // supplies the batch and protocol for the messages. The protocol may be empty when only an
    // NFS-e number came back.
    for (const TNFENotaFiscal* nf : NFs)
        if (!nf->NFEProtocolo.isEmpty() || !nf->NFENumero.isEmpty()) {
            entregue = true;
            lote = nf->NFELote;
            protocolo = nf->NFEProtocolo;
            break;
        }
    if (!entregue) {
        if (!motivo.isEmpty())
            TSiLogger::main().logWarning(u"NFS-e: notas não gravadas: %s"_s, {motivo});
        // Nothing is with the city yet, so the rows return to their earlier state and the export
        // can be repeated.
        FDM->cdsNotaFiscal->CancelUpdates();
        throw EValidationError(u"Os dados não foram gravados. Exporte novamente o RPS."_s);
    }
    // Two more tries after the first. There is no wait between them, and CancelUpdates is not
    // called even if both fail.
    for (int tentativa = 0; tentativa < 2; ++tentativa)
        if (aplicar())
            return;
    TSiLogger::main().logError(u"NFS-e: lote %s (protocolo %s) entregue à prefeitura e não gravado: %s"_s,
                               {lote, protocolo, motivo});
    throw EValidationError(
        u"Os dados não foram gravados, mas o lote %1 já foi entregue à prefeitura (protocolo %2). Não exporte novamente: "
        u"verifique a emissão no site da prefeitura e utilize a opção \"Informar emissão manual de NFS-e\"."_s.arg(lote, protocolo));
}

void TNFELoader::AposProcessarRetorno()
{
    // The event is recorded only if the data module reports valid notes; without a module nothing
    // happens.
    if (FDM && FDM->NotasValidas())
        TIntegradorAnalytics::Instance().RegistrarEventoEmpresa(TEventosAnalytics::ultima_nota_emitida_at,
                                                               QDateTime::currentDateTime());
}

void TNFELoader::lerParametrosNFE(TNFEParametroConfig& Parametros)
{
    TParamManager& p = GetParamManager();
    // Refreshed before reading so that values saved elsewhere are picked up, which matters for the
    // batch counter: an old value would lead to a number already used.
    p.Refresh();
    for (const QString& chave : Parametros.Chaves())
        Parametros.GetParametro(chave).Valor = p.GetParamValue(chave);
}

// Writes back every key of the catalogue, not just changed ones. This is how the batch counter
// raised by the generator reaches the stored parameters, so skipping it after a run would repeat
// batch numbers.
void TNFELoader::gravarParametrosNFE(TNFEParametroConfig& Parametros)
{
    TParamManager& p = GetParamManager();
    for (const QString& chave : Parametros.Chaves())
        p.SetParamValue(chave, Parametros.GetParametro(chave).Valor);
}
