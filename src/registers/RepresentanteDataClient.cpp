/*
 * Sets up the client dataset of a supply's representatives and ties its events to the shared
 * commission rules. The constructor creates the fields, then hooks the record events, so defaults,
 * save checks and delete checks run in TTermosComissao rather than here. The remaining methods
 * work on the same dataset and its current row: adding leaves a row in insert state for the caller
 * to finish, and searching moves the cursor. The commission type predicates therefore answer for
 * whichever row the last call left current.
 */
#include "registers/RepresentanteDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "registers/PermissoesProduto.h"
#include "registers/TermosComissao.h"

using namespace Qt::StringLiterals;

TDmRepresentanteClient::TDmRepresentanteClient(QObject* owner) : TCustomDM(owner)
{
    cdsRepresentante = AddDataSet(u"cdsRepresentante"_s);
    cdsRepresentante->setProviderName(u"dspRepresentante"_s);
    REPRESENTACAO_ID = cdsRepresentante->CreateField(u"REPRESENTACAO_ID"_s, TFieldType::ftFixedChar, 36);
    FORNECIMENTO_ID = cdsRepresentante->CreateField(u"FORNECIMENTO_ID"_s, TFieldType::ftFixedChar, 36);
    REPRESENTANTE_ID = cdsRepresentante->CreateField(u"REPRESENTANTE_ID"_s, TFieldType::ftFixedChar, 36);
    NOME = cdsRepresentante->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    PERCENTUAL_COMISSAO = cdsRepresentante->CreateField(u"PERCENTUAL_COMISSAO"_s, TFieldType::ftFloat);
    VALOR_COMISSAO = cdsRepresentante->CreateField(u"VALOR_COMISSAO"_s, TFieldType::ftCurrency);
    PERCENTUAL_OVER = cdsRepresentante->CreateField(u"PERCENTUAL_OVER"_s, TFieldType::ftFloat);
    OVER_SOBRE = cdsRepresentante->CreateField(u"OVER_SOBRE"_s, TFieldType::ftFloat);
    TIPO_COMISSAO = cdsRepresentante->CreateField(u"TIPO_COMISSAO"_s, TFieldType::ftFixedChar, 1);
    PERCENTUAL_TAXA_CC_DU = cdsRepresentante->CreateField(u"PERCENTUAL_TAXA_CC_DU"_s, TFieldType::ftFloat);
    PERCENTUAL_TAXA_CC_RAV = cdsRepresentante->CreateField(u"PERCENTUAL_TAXA_CC_RAV"_s, TFieldType::ftFloat);
    TDataSetHelper::DefinirDisplayLabels(*cdsRepresentante, {{u"REPRESENTACAO_ID"_s, u"REPRESENTACAO_ID"_s},
                                                             {u"FORNECIMENTO_ID"_s, u"FORNECIMENTO_ID"_s},
                                                             {u"REPRESENTANTE_ID"_s, u"REPRESENTANTE_ID"_s},
                                                             {u"NOME"_s, u"Representante"_s},
                                                             {u"PERCENTUAL_COMISSAO"_s, u"Comissão %"_s},
                                                             {u"VALOR_COMISSAO"_s, u"Valor Comissão"_s},
                                                             {u"PERCENTUAL_OVER"_s, u"Over %"_s},
                                                             {u"OVER_SOBRE"_s, u"Over Sobre"_s},
                                                             {u"TIPO_COMISSAO"_s, u"Tipo Comissão"_s},
                                                             {u"PERCENTUAL_TAXA_CC_DU"_s, u"Percentual Taxa CC DU"_s},
                                                             {u"PERCENTUAL_TAXA_CC_RAV"_s, u"Percentual Taxa CC RAV"_s}});
    // NOME stays out of this list because the client never writes it; demanding it would block a
    // new row before the server has joined the name.
    for (TField* f : {REPRESENTACAO_ID, FORNECIMENTO_ID, REPRESENTANTE_ID, PERCENTUAL_COMISSAO, VALOR_COMISSAO,
                      PERCENTUAL_OVER, OVER_SOBRE, TIPO_COMISSAO, PERCENTUAL_TAXA_CC_DU})
        f->setRequired(true);
    for (TField* f : {REPRESENTACAO_ID, FORNECIMENTO_ID, REPRESENTANTE_ID, TIPO_COMISSAO})
        f->setVisible(false);
    // The key is the only field given pfInKey, so updates and deletions find their row by
    // REPRESENTACAO_ID and not by the person.
    REPRESENTACAO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // The representative's name is the person's, joined by the server.
    NOME->setProviderFlags(0);
    cdsRepresentante->setPKField(REPRESENTACAO_ID);
    cdsRepresentante->CamposLookup() = {NOME};
    // Turns a violation of the server's unique constraint into a readable message. Adicionar makes
    // no check for duplicates, so a person added twice to one supply is refused only when the
    // server applies the row.
    cdsRepresentante->AddErrorMessage(u"UNQ_FORNECIMENTO_REPRESENTANTE"_s, u"Representante já cadastrado neste fornecedor."_s);

    // Fills the commission terms of every new row. Most of these fields are required, so they are
    // handed over together with the type that tells how they are read.
    cdsRepresentante->OnNewRecord = [this](TDataSet&) {
        TTermosComissao::DefinirPadrao(*TIPO_COMISSAO, {PERCENTUAL_COMISSAO, PERCENTUAL_OVER, PERCENTUAL_TAXA_CC_DU, PERCENTUAL_TAXA_CC_RAV},
                                       *VALOR_COMISSAO, *OVER_SOBRE);
    };
    // The validation callback is read from the member when the event fires, not copied here, so a
    // callback set after construction still takes effect. Adding and editing are passed as
    // separate permissions.
    cdsRepresentante->BeforePost = [this](TDataSet& ds) {
        TTermosComissao::VerificarGravacao(ds, *Autorizacao(), FOnValidarEdicaoProduto, PermissaoProduto::AdicionarRepresentante,
                                           PermissaoProduto::EditarRepresentante);
    };
    cdsRepresentante->BeforeDelete = [this](TDataSet&) {
        TTermosComissao::VerificarExclusao(*Autorizacao(), FOnValidarEdicaoProduto, PermissaoProduto::ExcluirRepresentante);
    };
    SetDataSet(cdsRepresentante);
}

// The row stays in insert state: the caller fills in the commission terms and posts, or cancels.
// The id is read after Append, from the new row.
QString TDmRepresentanteClient::Adicionar(const QString& PessoaID)
{
    // A closed dataset is opened without rows, so a representative can be added before anything
    // was loaded from the server.
    if (!cdsRepresentante->Active())
        cdsRepresentante->OpenEmpty();
    cdsRepresentante->Append();
    REPRESENTANTE_ID->setAsString(PessoaID);
    return REPRESENTACAO_ID->AsString();
}

// Moves the cursor to the person's row when it is found. The Active test comes first, so a closed
// dataset gives false without a search.
bool TDmRepresentanteClient::Localizar(const QString& PessoaID)
{
    return cdsRepresentante->Active() && cdsRepresentante->Locate(u"REPRESENTANTE_ID"_s, PessoaID);
}

// Shares the side effect of Localizar: after a hit, the person's row is the current one.
QString TDmRepresentanteClient::RepresentacaoIDPorPessoa(const QString& PessoaID)
{
    if (!Localizar(PessoaID))
        return {};
    return REPRESENTACAO_ID->AsString();
}

// Tests the current row for "P", as its sibling tests for "V". With an empty type both return
// false, so one is not simply the negation of the other.
bool TDmRepresentanteClient::IsTipoComissaoPercentual() const { return TIPO_COMISSAO->AsString() == u"P"_s; }

bool TDmRepresentanteClient::IsTipoComissaoValor() const { return TIPO_COMISSAO->AsString() == u"V"_s; }
