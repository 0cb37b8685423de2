/*
 * Gathers the missing fields of a payer's registration before refusing it, so that the user gets
 * them in one message. Validar by ID loads the person and hands it to the overload taking a
 * module, which empties the list, applies the rules by nationality and kind of person, and throws
 * if a line was added.
 */
#include "sales/ValidacaoPaganteVenda.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"

#include <memory>

using namespace Qt::StringLiterals;

void TValidacaoPaganteVenda::Validar(const QString& PaganteID)
{
    std::unique_ptr<TDmPessoaClient> pessoa(TCustomDM::Criar<TDmPessoaClient>());
    pessoa->cdsPessoa->GetRecordByPK(PaganteID);
    Validar(*pessoa);
}

std::vector<TField*> TValidacaoPaganteVenda::ObterCamposObrigatorios()
{
    // Works only while Validar runs, since FPessoaPagante is null again after its checks.
    TDmPessoaClient& p = *FPessoaPagante;
    return {p.NOME, p.ENDERECO, p.NUMERO, p.BAIRRO, p.CIDADE_ID};
}

void TValidacaoPaganteVenda::adicionar(const TField& Campo)
{
    const QString linha = u"- %1"_s.arg(Campo.DisplayLabel());
    // Lines are compared by their label, so two fields with the same label are listed once.
    if (!FCamposInvalidos.contains(linha))
        FCamposInvalidos << linha;
}

void TValidacaoPaganteVenda::adicionarSeNulo(TField* Campo)
{
    if (Campo->IsNull())
        adicionar(*Campo);
}

void TValidacaoPaganteVenda::Validar(TDmPessoaClient& Pessoa)
{
    FPessoaPagante = &Pessoa;
    FCamposInvalidos.clear();
    for (TField* f : ObterCamposObrigatorios())
        adicionarSeNulo(f);
    // One line stands for the three phones.
    if (Pessoa.TELEFONE->IsNull() && Pessoa.TELEFONE_COMERCIAL->IsNull() && Pessoa.TELEFONE_CELULAR->IsNull())
        adicionar(*Pessoa.TELEFONE);
    const bool brasileiro = Pessoa.isBrasileiro();
    // Tested on the trimmed text, so a CEP of blanks alone counts as missing.
    if (brasileiro && Pessoa.CEP->AsString().trimmed().isEmpty())
        adicionar(*Pessoa.CEP);
    // A foreign company, for instance, is asked for RAZAO_SOCIAL and NUMERO_IDENTIFICACAO_FISCAL,
    // but not for CEP, CNPJ or IE.
    if (Pessoa.IsPessoaFisica()) {
        adicionarSeNulo(Pessoa.DATA_NASCIMENTO);
        if (brasileiro) {
            adicionarSeNulo(Pessoa.CPF);
            adicionarSeNulo(Pessoa.RG);
        } else {
            adicionarSeNulo(Pessoa.NUMERO_PASSAPORTE);
        }
    } else {
        adicionarSeNulo(Pessoa.RAZAO_SOCIAL);
        if (brasileiro) {
            adicionarSeNulo(Pessoa.CNPJ);
            adicionarSeNulo(Pessoa.IE);
        } else {
            adicionarSeNulo(Pessoa.NUMERO_IDENTIFICACAO_FISCAL);
        }
    }
    // Reset before the throw, because the module loaded by the ID overload is destroyed as that
    // call unwinds.
    FPessoaPagante = nullptr;
    if (!FCamposInvalidos.isEmpty())
        throw EValidationError(u"Os seguintes campos obrigatórios no cadastro do pagante não estão preenchidos: \r\n\r\n"_s +
                               FCamposInvalidos.join(u"\r\n"_s));
}
