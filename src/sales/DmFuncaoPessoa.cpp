/*
 * Holds the roles people play in sales as a tree: a role has the people or companies it is
 * commissioned over and the people who fill it, and each of those people has yearly goals by
 * month. The constructor creates all datasets and then links them, and abrir loads the tree from
 * the top down. Rules are enforced in the BeforePost and BeforeDelete handlers, which throw
 * EValidationError to stop the operation. Two read-only datasets, for the goal years and the goal
 * query, stand outside the tree.
 */
#include "sales/DmFuncaoPessoa.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

const char* const Meses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                               "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// The index counts from zero and the field name from one, in two digits: 0 gives MES_01 and 11
// gives MES_12.
QString nomeMes(int i) { return u"MES_%1"_s.arg(i + 1, 2, 10, QChar(u'0')); }

// A flag the user never sets: written once for a new row, read-only otherwise.
void escreverFlag(TField* Campo, const QString& Valor)
{
    // The earlier state is put back rather than forced to read-only, so INTERMEDIARIO, which is
    // editable, stays editable after its default is written.
    const bool somenteLeitura = Campo->ReadOnly();
    Campo->setReadOnly(false);
    Campo->setAsString(Valor);
    Campo->setReadOnly(somenteLeitura);
}

TField* flag(TQueryDataSet& ds, const char* nome, const char* rotulo)
{
    TField* f = ds.CreateField(QString::fromLatin1(nome), TFieldType::ftFixedChar, 1);
    f->setDisplayLabel(QString::fromUtf8(rotulo));
    f->setRequired(true);
    f->setTag(10);
    return f;
}

// Every key starts hidden and required; with pk false it is only a link to another record and
// keeps its default provider flags. A link that may stay empty has to be relaxed by the caller, as
// PLANO_COMISSAO_ID is.
TField* chave(TQueryDataSet& ds, const char* nome, bool pk)
{
    TField* f = ds.CreateField(QString::fromLatin1(nome), TFieldType::ftFixedChar, 36);
    f->setRequired(true);
    f->setVisible(false);
    if (pk) {
        f->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        ds.setPKField(f);
    }
    return f;
}

TField* somenteLido(TField* f)
{
    // Without provider flags the field is shown but takes no part in updates, neither as a written
    // value nor in the WHERE.
    f->setProviderFlags(0);
    return f;
}

} // namespace

TDmFuncaoPessoa::TDmFuncaoPessoa(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDFuncaoPessoa))
{
    criarFuncoes();
    criarSobre();
    criarPessoas();
    criarMetas();
    criarConsultas();
    // The links need the datasets and their link fields, which are null until the criar methods
    // above have run. Goals hang from the person in the role, not from the role, which makes the
    // tree three levels deep.
    cdsFuncaoPessoa->AddDetail(cdsFuncaoPessoaSobre, SOBRE_FUNCAO_PESSOA_ID);
    cdsFuncaoPessoa->AddDetail(cdsFuncaoPessoaPessoa, FPP_FUNCAO_PESSOA_ID);
    cdsFuncaoPessoaPessoa->AddDetail(cdsMetas, META_FUNCAO_PESSOA_PESSOA_ID);
    SetDataSet(cdsFuncaoPessoa);
}

void TDmFuncaoPessoa::criarFuncoes()
{
    cdsFuncaoPessoa = AddDataSet(u"cdsFuncaoPessoa"_s);
    cdsFuncaoPessoa->setProviderName(u"dspFuncaoPessoa"_s);
    cdsFuncaoPessoa->setLogAtivo(true);
    FUNCAO_PESSOA_ID = chave(*cdsFuncaoPessoa, "FUNCAO_PESSOA_ID", true);
    DESCRICAO = cdsFuncaoPessoa->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 30);
    DESCRICAO->setDisplayLabel(u"Nome da Função"_s);
    DESCRICAO->setRequired(true);
    VENDEDOR = flag(*cdsFuncaoPessoa, "VENDEDOR", "Vendedor");
    INTERMEDIARIO = flag(*cdsFuncaoPessoa, "INTERMEDIARIO", "Intermediário");
    SISTEMA = flag(*cdsFuncaoPessoa, "SISTEMA", "Sistema");
    for (TField* f : {VENDEDOR, INTERMEDIARIO, SISTEMA})
        f->setVisible(false);
    VENDEDOR->setReadOnly(true);
    SISTEMA->setReadOnly(true);
    cdsFuncaoPessoa->CamposLookup() = {DESCRICAO};
    // VENDEDOR and SISTEMA are read-only, so their defaults go through escreverFlag, which lifts
    // that for the write.
    cdsFuncaoPessoa->OnNewRecord = [this](TDataSet&) {
        for (TField* f : {SISTEMA, VENDEDOR, INTERMEDIARIO})
            escreverFlag(f, u"0"_s);
    };
    cdsFuncaoPessoa->BeforePost = [this](TDataSet&) { validarFuncao(); };
    cdsFuncaoPessoa->BeforeDelete = [this](TDataSet&) {
        if (SISTEMA->AsString() == u"1"_s)
            throw EValidationError(u"Não é possível excluir uma função do sistema!"_s);
    };
}

void TDmFuncaoPessoa::criarSobre()
{
    cdsFuncaoPessoaSobre = AddDataSet(u"cdsFuncaoPessoaSobre"_s);
    cdsFuncaoPessoaSobre->setProviderName(u"dspFuncaoPessoaSobre"_s);
    SOBRE_FUNCAO_PESSOA_SOBRE_ID = chave(*cdsFuncaoPessoaSobre, "FUNCAO_PESSOA_SOBRE_ID", true);
    SOBRE_FUNCAO_PESSOA_ID = chave(*cdsFuncaoPessoaSobre, "FUNCAO_PESSOA_ID", false);
    SOBRE_PESSOA_ID = chave(*cdsFuncaoPessoaSobre, "PESSOA_ID", false);
    SOBRE_PESSOA_NOME = somenteLido(cdsFuncaoPessoaSobre->CreateField(u"PESSOA_NOME"_s, TFieldType::ftString, 50));
    SOBRE_PESSOA_NOME->setDisplayLabel(u"Pessoa"_s);
    SOBRE_PESSOA_NOME->setRequired(true);
    SOBRE_EMPRESA = cdsFuncaoPessoaSobre->CreateField(u"EMPRESA"_s, TFieldType::ftWideMemo);
    SOBRE_EMPRESA->setVisible(false);
}

void TDmFuncaoPessoa::criarPessoas()
{
    cdsFuncaoPessoaPessoa = AddDataSet(u"cdsFuncaoPessoaPessoa"_s);
    cdsFuncaoPessoaPessoa->setProviderName(u"dspFuncaoPessoaPessoa"_s);
    cdsFuncaoPessoaPessoa->setLogAtivo(true);
    FPP_FUNCAO_PESSOA_PESSOA_ID = chave(*cdsFuncaoPessoaPessoa, "FUNCAO_PESSOA_PESSOA_ID", true);
    FPP_FUNCAO_PESSOA_ID = chave(*cdsFuncaoPessoaPessoa, "FUNCAO_PESSOA_ID", false);
    FPP_PLANO_COMISSAO_ID = chave(*cdsFuncaoPessoaPessoa, "PLANO_COMISSAO_ID", false);
    // A person may be in a role without a commission plan, so the required state set by chave is
    // taken back.
    FPP_PLANO_COMISSAO_ID->setRequired(false);
    FPP_PESSOA_ID = chave(*cdsFuncaoPessoaPessoa, "PESSOA_ID", false);
    FPP_NOME = somenteLido(cdsFuncaoPessoaPessoa->CreateField(u"NOME"_s, TFieldType::ftString, 50));
    FPP_NOME->setDisplayLabel(u"Pessoa"_s);
    FPP_PLANO = somenteLido(cdsFuncaoPessoaPessoa->CreateField(u"PLANO"_s, TFieldType::ftString, 30));
    FPP_PLANO->setDisplayLabel(u"Plano"_s);
    FPP_DATA_INICIO = cdsFuncaoPessoaPessoa->CreateField(u"DATA_INICIO"_s, TFieldType::ftDate);
    FPP_DATA_INICIO->setDisplayLabel(u"Data Inicio"_s);
    FPP_NAO_COMISSIONADO = flag(*cdsFuncaoPessoaPessoa, "NAO_COMISSIONADO", "Não Comissionado");
    cdsFuncaoPessoaPessoa->AddErrorMessage(u"UNQ_FUNCAO_PESSOA_PESSOA_FUNCAO"_s, u"Esta pessoa já existe nesta função."_s);
    cdsFuncaoPessoaPessoa->OnNewRecord = [this](TDataSet&) { FPP_NAO_COMISSIONADO->setAsString(u"0"_s); };
}

void TDmFuncaoPessoa::criarMetas()
{
    cdsMetas = AddDataSet(u"cdsMetas"_s);
    cdsMetas->setProviderName(u"dspMetas"_s);
    cdsMetas->setLogAtivo(true);
    META_ID = chave(*cdsMetas, "META_ID", true);
    META_ANO = cdsMetas->CreateField(u"ANO"_s, TFieldType::ftInteger);
    META_ANO->setDisplayLabel(u"Ano"_s);
    META_ANO->setRequired(true);
    for (int i = 0; i < 12; ++i) {
        META_MES[i] = cdsMetas->CreateField(nomeMes(i), TFieldType::ftCurrency);
        META_MES[i]->setDisplayLabel(QString::fromUtf8(Meses[i]));
        META_MES[i]->setRequired(true);
    }
    META_FUNCAO_PESSOA_PESSOA_ID = chave(*cdsMetas, "FUNCAO_PESSOA_PESSOA_ID", false);
    cdsMetas->AddErrorMessage(u"UNQ_META_FUNCAO_PESSOA_ANO"_s, u"Meta já cadastrada para esta pessoa nesta mesma função e ano."_s);
    cdsMetas->OnNewRecord = [this](TDataSet&) { META_ANO->setAsInteger(QDate::currentDate().year()); };
    // Only January has a change handler; it spreads its value over the months still empty, so one
    // entry can complete the year.
    META_MES[0]->OnChange = [this](TField&) { janeiroAlterado(); };
    cdsMetas->BeforePost = [this](TDataSet&) { validarMeta(); };
}

void TDmFuncaoPessoa::criarConsultas()
{
    cdsAnos = AddDataSet(u"cdsAnos"_s);
    cdsAnos->setProviderName(u"dspAnosMetaLookup"_s);
    TField* ano = cdsAnos->CreateField(u"ANO"_s, TFieldType::ftInteger);
    ano->setDisplayLabel(u"Ano"_s);
    cdsAnos->setReadOnly(true);

    cdsConsultaMetas = AddDataSet(u"cdsConsultaMetas"_s);
    cdsConsultaMetas->setProviderName(u"dspConsultaMetas"_s);
    const std::pair<const char*, const char*> textos[] = {{"PESSOA", "Pessoa"}, {"PLANO", "Plano"}, {"FUNCAO", "Função"}};
    // The first letter picks the size: FUNCAO gets 30 characters, PESSOA and PLANO get 50.
    for (const auto& [nome, rotulo] : textos)
        cdsConsultaMetas->CreateField(QString::fromLatin1(nome), TFieldType::ftString, nome[0] == 'F' ? 30 : 50)
            ->setDisplayLabel(QString::fromUtf8(rotulo));
    cdsConsultaMetas->CreateField(u"ANO"_s, TFieldType::ftInteger)->setDisplayLabel(u"Ano"_s);
    for (int i = 0; i < 12; ++i)
        cdsConsultaMetas->CreateField(nomeMes(i), TFieldType::ftCurrency)->setDisplayLabel(QString::fromUtf8(Meses[i]));
    cdsConsultaMetas->setReadOnly(true);
}

void TDmFuncaoPessoa::OpenLookups()
{
    TCustomDM::OpenLookups();
    abrir();
}

void TDmFuncaoPessoa::abrir()
{
    // Only the opening of the roles is conditional; the details are fetched again on each call.
    if (!cdsFuncaoPessoa->Active())
        cdsFuncaoPessoa->Open();
    // One fetch per detail for every role and every person in a role; the goals follow the
    // person at once, the roles' details once all are in.
    cdsFuncaoPessoa->FetchAllDetails(false);
    cdsFuncaoPessoaPessoa->FetchAllDetails(true);
    cdsFuncaoPessoa->setFilterDetails(true);
    // The list of years is closed and opened again, so that it is read anew even when the module
    // was already open.
    if (cdsAnos->Active())
        cdsAnos->Close();
    cdsAnos->Open();
}

bool TDmFuncaoPessoa::RefreshPersonalizado(const QString& ProviderName)
{
    // Only the provider of the people in roles is handled here; false tells the caller that
    // nothing was done for the others.
    if (ProviderName.compare(u"dspFuncaoPessoaPessoa"_s, Qt::CaseInsensitive) != 0)
        return false;
    // Closing the roles first is what makes abrir read them again, since it leaves an active
    // dataset as it is.
    cdsFuncaoPessoa->Close();
    abrir();
    return true;
}

void TDmFuncaoPessoa::validarFuncao()
{
    // Only an edit that changed something is refused: a system role put in edit and posted
    // untouched passes this check, and so does a new record.
    if (cdsFuncaoPessoa->State() == TDataSetState::dsEdit && cdsFuncaoPessoa->Modified() && SISTEMA->AsString() == u"1"_s)
        throw EValidationError(u"Não é possível editar uma função do sistema."_s);
    // A role that is neither seller nor intermediary needs at least one record to be commissioned
    // over. New roles start with both flags at "0", so that record must be there before the role
    // is posted, unless INTERMEDIARIO is set.
    if (VENDEDOR->AsString() == u"0"_s && INTERMEDIARIO->AsString() == u"0"_s && cdsFuncaoPessoaSobre->IsEmpty())
        throw EValidationError(u"Adicione as pessoas ou empresas a qual esta função é comissionada sobre."_s);
}

void TDmFuncaoPessoa::janeiroAlterado()
{
    const QVariant janeiro = META_MES[0]->Value();
    // Starts at February and fills only null months. With March at 500 and the rest empty,
    // entering 1000 in January gives 1000 everywhere but March. Changing January to 2000
    // afterwards alters no other month, as none is null any more.
    for (int i = 1; i < 12; ++i) {
        if (META_MES[i]->IsNull())
            META_MES[i]->setValue(janeiro);
    }
}

void TDmFuncaoPessoa::validarMeta()
{
    for (TField* mes : META_MES) {
        // A month left empty is refused with the same message as a negative one, while zero is
        // accepted. The null test comes first, so an empty month is not taken for a zero goal.
        if (mes->IsNull() || mes->AsCurrency() < Currency())
            throw EValidationError(u"Não é possível cadastrar metas negativas."_s);
    }
}
