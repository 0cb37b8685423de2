/*
 * Static helpers for datasets whose primary key is the name itself. The two field creators shape
 * the dataset; Adicionar later fills it, asking Existe first so that a key is not appended twice.
 */
#include "sales/RegistroPorNome.h"

#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "shell/QueryDataSetChaveUnica.h"

TField* TRegistroPorNome::CriarCampoNome(TQueryDataSet& DataSet, int Tamanho)
{
    TField* nome = DataSet.CreateField(QStringLiteral("NOME"), TFieldType::ftString, Tamanho);
    nome->setDisplayLabel(QStringLiteral("Nome"));
    nome->setRequired(true);
    nome->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    DataSet.setPKField(nome);
    // The key is the typed name, so no generated ID may take its place.
    DataSet.setAutoGeneratePKID(false);
    DataSet.CamposLookup() = {nome};
    return nome;
}

TField* TRegistroPorNome::CriarCampoAtualizadoEm(TQueryDataSet& DataSet)
{
    TField* campo = DataSet.CreateField(QStringLiteral("ATUALIZADO_EM"), TFieldType::ftDateTime);
    campo->setVisible(false);
    campo->setProviderFlags(0);
    return campo;
}

void TRegistroPorNome::ConfigUnificacao(TDadosUnificacao& Dados, const QString& Tabela, const TField& Campo,
                                        const char* Permissao, const QMetaObject& Classe)
{
    Dados.Tabela = Tabela;
    Dados.Nome = Campo.AsString();
    Dados.Permissao = QString::fromLatin1(Permissao);
    Dados.LookupClass = &Classe;
}

void TRegistroPorNome::DefinirMensagemDuplicado(TQueryDataSet& DataSet, const QString& Restricao, const QString& Mensagem)
{
    DataSet.AddErrorMessage(Restricao, Mensagem);
    DataSet.AddErrorMessage(TQueryDataSetChaveUnica::MensagemChaveDuplicada(), Mensagem);
}

bool TRegistroPorNome::Existe(TQueryDataSet& DataSet, const TField& Campo, const QString& Nome)
{
    // The key field is also the result asked for: being required, it is not null in a row found,
    // so null means no match.
    return !DataSet.Lookup(Campo.FieldName(), Nome, Campo.FieldName()).isNull();
}

void TRegistroPorNome::Adicionar(TCustomDM& Modulo, TQueryDataSet& DataSet, TField& Campo, const QString& Nome)
{
    // Trimming only decides whether the name is blank; it is compared and stored as typed.
    if (Nome.trimmed().isEmpty())
        return;
    if (!DataSet.Active())
        Modulo.OpenLookups();
    if (Existe(DataSet, Campo, Nome))
        return;
    DataSet.Append();
    Campo.setAsString(Nome);
    DataSet.PostOrCancel();
    // Zero is the number of errors tolerated, so the first refusal stops the save.
    DataSet.ApplyUpdates(0);
}
