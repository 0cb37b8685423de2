/*
 * Maintains the table of CVC movement types and the register of imported statement files.
 * ImportarTipoMovimento parses the file, adds the codes the table lacks, saves them in one go and
 * then announces the change so that other users of the provider reload.
 */
#include "imports/DmCVCTipoMovimento.h"

#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "data/ValidationError.h"
#include "imports/CVCTipoMovimentoArquivo.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmCVCTipoMovimento::TDmCVCTipoMovimento(QObject* owner) : TCustomDM(owner)
{
    cdsCVCTipoMovimento = AddDataSet(u"cdsCVCTipoMovimento"_s);
    cdsCVCTipoMovimento->setProviderName(u"dspCVCTipoMovimento"_s);
    CVC_TIPO_MOVIMENTO_ID = cdsCVCTipoMovimento->CreateField(u"CVC_TIPO_MOVIMENTO_ID"_s, TFieldType::ftInteger);
    DESCRICAO = cdsCVCTipoMovimento->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    CVC_TIPO_MOVIMENTO_ID->setRequired(true);
    DESCRICAO->setRequired(true);
    CVC_TIPO_MOVIMENTO_ID->setVisible(false);
    // The code comes from the file rather than from the server, so the key itself must be sent
    // with an insert.
    CVC_TIPO_MOVIMENTO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cdsCVCTipoMovimento->setPKField(CVC_TIPO_MOVIMENTO_ID);
    SetDataSet(cdsCVCTipoMovimento);
}

void TDmCVCTipoMovimento::OpenLookups()
{
    TCustomDM::OpenLookups();
    cdsCVCTipoMovimento->Open();
}

void TDmCVCTipoMovimento::ImportarTipoMovimento(const QStringList& Arquivo, const QString& NomeArquivo)
{
    // Read the whole file first: a bad line must leave the table as it was.
    const auto tipos = TCVCTipoMovimentoArquivo::Ler(Arquivo, NomeArquivo);
    // Reopened to compare against the table as stored now, not against rows loaded earlier.
    cdsCVCTipoMovimento->Close();
    cdsCVCTipoMovimento->Open();
    for (const auto& [id, descricao] : tipos) {
        // Rows posted in this loop are found too, so a code listed twice in the file is added
        // once, with its first description.
        if (cdsCVCTipoMovimento->Locate(u"CVC_TIPO_MOVIMENTO_ID"_s, id))
            continue;
        cdsCVCTipoMovimento->Append();
        CVC_TIPO_MOVIMENTO_ID->setAsInteger(id);
        // Cut to the field's 50 characters.
        DESCRICAO->setAsString(descricao.left(50));
        cdsCVCTipoMovimento->Post();
    }
    // A refused save must not leave rows pending in the shared table.
    try {
        // ApplyUpdates returns the number of refused rows; any refusal becomes an exception
        // carrying the server's message. With no changes the request is skipped.
        if (cdsCVCTipoMovimento->ChangeCount() > 0 && cdsCVCTipoMovimento->ApplyUpdates(0) > 0)
            throw EValidationError(cdsCVCTipoMovimento->ReconcileMessage());
    } catch (...) {
        // Covers a failed request as well as refused rows; the error still reaches the caller.
        cdsCVCTipoMovimento->CancelUpdates();
        throw;
    }
    TRefresher::Instance().Refresh(cdsCVCTipoMovimento->ProviderName());
}

TDmCVCArquivo::TDmCVCArquivo(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspCVCArquivo"_s);
    CVC_ARQUIVO = cds->CreateField(u"CVC_ARQUIVO"_s, TFieldType::ftString, TamanhoNome);
    CVC_ARQUIVO->setRequired(true);
    CVC_ARQUIVO->setVisible(false);
    CVC_ARQUIVO->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cds->setPKField(CVC_ARQUIVO);
    // Turns a violation of the server's primary key into a message the user understands when a
    // file name is registered twice.
    cds->AddErrorMessage(u"cvc_arquivo_pkey"_s, u"Arquivo de extrato já importado."_s);
    SetDataSet(cds);
}
