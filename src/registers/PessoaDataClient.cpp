#include "registers/PessoaDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "registers/DmVendedor.h"
#include "registers/EmpresaDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"

using namespace Qt::StringLiterals;

namespace {

QString comInicialMaiuscula(const QString& palavra)
{
    if (palavra.isEmpty())
        return palavra;
    return palavra.left(1).toUpper() + palavra.mid(1).toLower();
}

} // namespace

TDmPessoaClient::TDmPessoaClient(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDPessoa))
{
    cdsPessoa = AddDataSet(u"cdsPessoa"_s);
    cdsPessoa->setProviderName(u"dspPessoa"_s);
    auto texto = [this](const char* nome, int tamanho) { return cdsPessoa->CreateField(QString::fromLatin1(nome), TFieldType::ftString, tamanho); };
    auto fixo = [this](const char* nome, int tamanho) { return cdsPessoa->CreateField(QString::fromLatin1(nome), TFieldType::ftFixedChar, tamanho); };
    PESSOA_ID = fixo("PESSOA_ID", 36);
    NOME = texto("NOME", 50);
    RAZAO_SOCIAL = texto("RAZAO_SOCIAL", 100);
    ENDERECO = texto("ENDERECO", 50);
    NUMERO = texto("NUMERO", 10);
    COMPLEMENTO = texto("COMPLEMENTO", 20);
    BAIRRO = texto("BAIRRO", 30);
    CEP = fixo("CEP", 8);
    EMAIL = texto("EMAIL", 200);
    OBSERVACOES = cdsPessoa->CreateField(u"OBSERVACOES"_s, TFieldType::ftWideMemo);
    CADASTRADO_EM = cdsPessoa->CreateField(u"CADASTRADO_EM"_s, TFieldType::ftDateTime);
    CADASTRADO_POR = fixo("CADASTRADO_POR", 36);
    CIDADE_ID = fixo("CIDADE_ID", 36);
    CPF = fixo("CPF", 11);
    RG = texto("RG", 20);
    SEXO = fixo("SEXO", 1);
    TELEFONE = texto("TELEFONE", 20);
    TELEFONE_CELULAR = texto("TELEFONE_CELULAR", 20);
    TELEFONE_COMERCIAL = texto("TELEFONE_COMERCIAL", 20);
    DATA_NASCIMENTO = cdsPessoa->CreateField(u"DATA_NASCIMENTO"_s, TFieldType::ftDate);
    CNPJ = fixo("CNPJ", 14);
    IE = texto("IE", 20);
    WEBSITE = texto("WEBSITE", 50);
    TIPO = fixo("TIPO", 1);
    CADASTRADO_POR_NOME = texto("CADASTRADO_POR_NOME", 50);
    EMPRESA_ID = texto("EMPRESA_ID", 36);
    USUARIO_ID = texto("USUARIO_ID", 36);
    VENDEDOR_ID = fixo("VENDEDOR_ID", 36);
    const std::pair<const char16_t*, const char16_t*> rotulos[] = {{u"NOME", u"Nome"}, {u"RAZAO_SOCIAL", u"Razão Social"}, {u"ENDERECO", u"Endereço"},
                     {u"NUMERO", u"Número"}, {u"COMPLEMENTO", u"Complemento"}, {u"BAIRRO", u"Bairro"},
                     {u"CEP", u"CEP"}, {u"EMAIL", u"E-mail"}, {u"OBSERVACOES", u"Observações"},
                     {u"CADASTRADO_EM", u"Cadastrado em"}, {u"CPF", u"CPF"}, {u"RG", u"RG"},
                     {u"SEXO", u"Sexo"}, {u"TELEFONE", u"Telefone"}, {u"TELEFONE_CELULAR", u"Celular"},
                     {u"TELEFONE_COMERCIAL", u"Telefone Comercial"},
                     {u"DATA_NASCIMENTO", u"Nascimento (Fundação)"}, {u"CNPJ", u"CNPJ"},
                     {u"IE", u"Inscrição Estadual"}, {u"WEBSITE", u"Website"}, {u"TIPO", u"Tipo"},
                     {u"CADASTRADO_POR_NOME", u"Cadastrado por"}};
    for (const auto& [campo, rotulo] : rotulos)
        cdsPessoa->FieldByName(QString::fromUtf16(campo)).setDisplayLabel(QString::fromUtf16(rotulo));
    for (TField* f : {PESSOA_ID, CADASTRADO_POR, CIDADE_ID, EMPRESA_ID, USUARIO_ID, VENDEDOR_ID})
        f->setVisible(false);
    NOME->setRequired(true);
    PESSOA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    for (TField* f : {CADASTRADO_EM, CADASTRADO_POR, CADASTRADO_POR_NOME})
        f->setProviderFlags(0);
    OBSERVACOES->setProviderFlags(pfInUpdate);
    cdsPessoa->setPKField(PESSOA_ID);
    cdsPessoa->CamposLookup() = {NOME};
    cdsPessoa->AddErrorMessage(u"UNQ_PESSOA_CPF"_s, u"CPF já cadastrado: "_s, CPF);
    cdsPessoa->AddErrorMessage(u"UNQ_PESSOA_CNPJ"_s, u"CNPJ já cadastrado: "_s, CNPJ);
    cdsPessoa->AddErrorMessage(u"UNQ_PESSOA_CIA_AEREA"_s, u"Código da companhia aérea já cadastrado."_s);

    cdsImagem = AddDataSet(u"cdsImagem"_s);
    cdsImagem->setProviderName(u"dspImagem"_s);
    IMAGEM_PESSOA_ID = cdsImagem->CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
    IMAGEM = cdsImagem->CreateField(u"IMAGEM"_s, TFieldType::ftBlob);
    IMAGEM_PESSOA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cdsImagem->setPKField(IMAGEM_PESSOA_ID);
    cdsImagem->setAutoGeneratePKID(false);
    cdsPessoa->AddDetail(cdsImagem, IMAGEM_PESSOA_ID);

    FUsuario = TCustomDM::Criar<TDmPessoaUsuario>(this);
    FUsuario->SetPessoa(cdsPessoa, USUARIO_ID);
    cdsPessoa->AddDetail(FUsuario->cdsUsuario, FUsuario->USUARIO_ID);
    FVendedor = TCustomDM::Criar<TDmVendedor>(this);
    cdsPessoa->AddDetail(FVendedor->cds, FVendedor->VENDEDOR_ID);
    FEmpresa = TCustomDM::Criar<TDmEmpresaClient>(this);
    cdsPessoa->AddDetail(FEmpresa->cds, FEmpresa->EMPRESA_ID);

    cdsPessoa->OnNewRecord = [this](TDataSet&) {
        if (TIPO->IsNull())
            TIPO->setAsString(u"F"_s);
    };
    SetDataSet(cdsPessoa);
}

TDmPessoaClient::~TDmPessoaClient() = default;

void TDmPessoaClient::Novo(TTipoPessoa Tipo)
{
    if (!cdsPessoa->Active())
        cdsPessoa->OpenEmpty();
    cdsPessoa->Append();
    TIPO->setAsString(Tipo == TTipoPessoa::tpJuridica ? u"J"_s : u"F"_s);
}

bool TDmPessoaClient::IsPessoaFisica() const { return TIPO->AsString() == u"F"_s; }

bool TDmPessoaClient::IsPessoaJuridica() const { return TIPO->AsString() == u"J"_s; }

QString TDmPessoaClient::Telefone() const
{
    if (IsPessoaJuridica())
        return TELEFONE->AsString();
    for (TField* f : {TELEFONE, TELEFONE_CELULAR, TELEFONE_COMERCIAL})
        if (!f->AsString().trimmed().isEmpty())
            return f->AsString();
    return {};
}

QString TDmPessoaClient::PrimeiroNome() const
{
    const QStringList partes = NOME->AsString().split(u' ', Qt::SkipEmptyParts);
    return partes.isEmpty() ? QString() : comInicialMaiuscula(partes.first());
}

QString TDmPessoaClient::UltimoNome() const
{
    const QStringList partes = NOME->AsString().split(u' ', Qt::SkipEmptyParts);
    return partes.size() < 2 ? QString() : comInicialMaiuscula(partes.last());
}

QString TDmPessoaClient::Sexo() const
{
    if (IsPessoaJuridica())
        return {};
    const QString s = SEXO->AsString();
    return s == u"M"_s ? u"Masculino"_s : s == u"F"_s ? u"Feminino"_s : QString();
}
