/*
 * Builds the person record set, its contact and picture sets and the role modules attached as
 * details, and keeps their rules. criarCampos creates the fields; the constructor then attaches
 * the roles and installs events that strip typed values, fill dependent fields and run
 * antesDeGravar before a post. Methods such as Novo and TrocarTipo edit the current row through
 * those fields, so the same events apply. Cities come from a shared lookup: CadastraCidade may add
 * one there, and saving the person sends it first. The readers at the end compose names, phones
 * and addresses from the current row.
 */
#include "registers/PessoaDataClient.h"

#include "data/AppRegistry.h"
#include "data/CustomFieldsMetadataIntf.h"
#include "data/DataSetHelper.h"
#include "data/DateUtilsZinvo.h"
#include "data/FieldHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetCustomFields.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "registers/CEPUtils.h"
#include "registers/CartaoCreditoDataClient.h"
#include "registers/CertidaoNascimentoUtils.h"
#include "registers/CidadeDataClient.h"
#include "registers/DmAnexo.h"
#include "registers/DmVendedor.h"
#include "registers/EmailUtils.h"
#include "registers/EmpresaDataClient.h"
#include "registers/EstadoDataClient.h"
#include "registers/FormatadorNumeroTelefone.h"
#include "registers/PaisDataClient.h"
#include "registers/PessoaPorMarcadorDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"
#include "shell/AutorizacaoDataClient.h"
#include "registers/CNPJUtils.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The rest of the word keeps its letter case: "ana" gives "Ana", while "ANA" stays as it is.
QString pessoaComInicialMaiuscula(const QString& palavra)
{
    return palavra.isEmpty() ? palavra : palavra.left(1).toUpper() + palavra.mid(1);
}

// Only the digits of a typed document or postal code; a CNPJ keeps its letters too.
QString pessoaSomenteDigitos(const QString& texto, bool letras)
{
    // With letras false, "12345-678" gives "12345678"; with it true, "12.abc.345/01de-35" gives
    // "12ABC34501DE35". Letters outside ASCII are dropped in both modes.
    QString r;
    for (const QChar c : texto)
        if ((c >= u'0' && c <= u'9') || (letras && c.isLetter() && c.unicode() < 128))
            r += letras ? c.toUpper() : c;
    return r;
}

// Skips empty parts so that none leaves a doubled separator: "Rua A", "" and "Sala 2" joined by ",
// " give "Rua A, Sala 2".
QString pessoaJuntar(const QStringList& partes, const QString& separador)
{
    QStringList cheias;
    for (const QString& p : partes)
        if (!p.isEmpty())
            cheias << p;
    return cheias.join(separador);
}

TDmCidadeClient& cidadesPessoa() { return *GetLookup().Obter<TDmCidadeClient>(); }

// The shared city lookup when it exists already; none means no city waits to be saved.
TDmCidadeClient* cidadesPessoaSeExistir()
{
    // Searches the modules already held instead of calling Obter; qobject_cast yields null for
    // modules of another class.
    for (const auto& dm : GetLookup().Instancias())
        if (auto* cidades = qobject_cast<TDmCidadeClient*>(dm.get()))
            return cidades;
    return nullptr;
}

} // namespace

TDmPessoaClient::TDmPessoaClient(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDPessoa))
{
    // Has to run first: the details and events below use the data sets and field pointers it
    // creates.
    criarCampos();

    // The roles, each saved with the person.
    FEmpresa = TCustomDM::Criar<TDmEmpresaClient>(this);
    // Company, user and salesperson are tied to the person by their own id field, the other roles
    // by their PESSOA_ID.
    cdsPessoa->AddDetail(FEmpresa->cds, FEmpresa->EMPRESA_ID);
    FUsuario = TCustomDM::Criar<TDmPessoaUsuario>(this);
    FUsuario->SetPessoa(cdsPessoa, USUARIO_ID);
    cdsPessoa->AddDetail(FUsuario->cdsUsuario, FUsuario->USUARIO_ID);
    FMarcadores = TCustomDM::Criar<TDmPessoaPorMarcador>(this);
    cdsPessoa->AddDetail(FMarcadores->cds, FMarcadores->PESSOA_ID);
    FAnexos = TCustomDM::Criar<TDmAnexo>(this);
    cdsPessoa->AddDetail(FAnexos->cds, FAnexos->PESSOA_ID);
    FCartaoCredito = TCustomDM::Criar<TDmCartaoCredito>(this);
    cdsPessoa->AddDetail(FCartaoCredito->cdsCartaoCredito, FCartaoCredito->PESSOA_ID);
    FVendedor = TCustomDM::Criar<TDmVendedor>(this);
    cdsPessoa->AddDetail(FVendedor->cds, FVendedor->VENDEDOR_ID);
    FProdutoImposto = TCustomDM::Criar<TDmPessoaProdutoImpostoClient>(this);
    cdsPessoa->AddDetail(FProdutoImposto->cds, FProdutoImposto->PESSOA_ID);

    FFormatadorTelefone = new TFormatadorNumeroTelefone(this, {TELEFONE, TELEFONE_CELULAR, TELEFONE_COMERCIAL});

    // Runs as part of Append, before the caller sets a value, so a person starts as "F" and Novo
    // can still write "J" over it. COBRAR_TAXA_BOLETO is a required field, and this default lets a
    // row post without the caller naming it.
    cdsPessoa->OnNewRecord = [this](TDataSet&) {
        TIPO->setAsString(u"F"_s);
        COBRAR_TAXA_BOLETO->setAsString(u"0"_s);
        for (TField* f : {RETER_ISS, RETER_IR, RETER_PIS_COFINS_CSLL, ESTRANGEIRO})
            f->setAsBoolean(false);
    };
    cdsPessoa->OnCalcFields = [this](TDataSet& ds) {
        // The pass of the internally calculated fields (custom fields) is not this one's.
        if (ds.State() != TDataSetState::dsCalcFields)
            return;
        // Without a birth date the age is null and not 0, which would read as a newborn.
        if (DATA_NASCIMENTO->IsNull())
            IDADE->Clear();
        else
            IDADE->setAsInteger(TDateUtilsZinvo::Idade(DATA_NASCIMENTO->AsDate()));
    };
    // Punctuation is stripped as soon as a value is set, so later length checks and comparisons
    // meet the bare text.
    for (auto [campo, letras] : {std::pair{CEP, false}, std::pair{CPF, false}, std::pair{CNPJ, true}}) {
        campo->OnChange = [campo, letras](TField&) {
            if (campo->IsNull())
                return;
            const QString limpo = pessoaSomenteDigitos(campo->AsString(), letras);
            // Writing only when the text differs ends the recursion: the write can fire this event
            // again, and that pass finds the text already clean.
            if (limpo != campo->AsString())
                campo->setAsString(limpo);
        };
    }
    // Dropping the city drops its copied name and state too. A new id copies nothing here;
    // antesDeGravar does that through copiarCidade.
    CIDADE_ID->OnChange = [this](TField&) {
        if (CIDADE_ID->IsNull()) {
            CIDADE_NOME->Clear();
            CIDADE_UF->Clear();
        }
    };
    VENDEDOR_ID->OnChange = [this](TField&) {
        if (VENDEDOR_ID->AsString().isEmpty()) {
            VENDEDOR_NOME->Clear();
            return;
        }
        const QString id = VENDEDOR_ID->AsString();
        QString nome;
        // The name is read through a separate client, so the row being edited stays where it is.
        // VENDEDOR_ID is used here as the id of a person.
        UsarPessoa(id, [&](TDmPessoaClient& p) { nome = p.NOME->AsString(); });
        VENDEDOR_NOME->setAsString(nome);
    };
    cdsPessoa->BeforePost = [this](TDataSet&) { antesDeGravar(); };
    // A city registered on the way reaches the server before the person that names it.
    cdsPessoa->BeforeApplyUpdates = [](TClientDataSet&, QVariant&) {
        TDmCidadeClient* cidades = cidadesPessoaSeExistir();
        // The lookup may exist without being open, so Active is tested before the pending changes
        // are counted.
        if (cidades && cidades->cdsCidade->Active() && cidades->cdsCidade->ChangeCount() > 0)
            cidades->cdsCidade->ApplyUpdates(0);
    };
    cdsContatos->OnNewRecord = [this](TDataSet&) {
        // Links the new contact to the current person; TPessoaContato::Adicionar leaves this id to
        // the event.
        CONTATO_PESSOA_ID->setAsString(PESSOA_ID->AsString());
        CONTATO->setAsString(u"1"_s);
    };
    SetDataSet(cdsPessoa);
}

TDmPessoaClient::~TDmPessoaClient() = default;

// Creates the person, contact and picture sets with their fields, labels, flags and views. The
// fields of a set come before its settings, since those refer to the field pointers.
void TDmPessoaClient::criarCampos()
{
    cdsPessoa = AddDataSet(u"cdsPessoa"_s);
    cdsPessoa->setProviderName(u"dspPessoa"_s);
    auto texto = [this](const char* nome, int tamanho) {
        return cdsPessoa->CreateField(QString::fromLatin1(nome), TFieldType::ftString, tamanho);
    };
    auto fixo = [this](const char* nome, int tamanho) {
        return cdsPessoa->CreateField(QString::fromLatin1(nome), TFieldType::ftFixedChar, tamanho);
    };
    auto tipo = [this](const char* nome, TFieldType t) { return cdsPessoa->CreateField(QString::fromLatin1(nome), t); };
    PESSOA_ID = fixo("PESSOA_ID", 36);
    NOME = texto("NOME", 50);
    RAZAO_SOCIAL = texto("RAZAO_SOCIAL", 100);
    ENDERECO = texto("ENDERECO", 50);
    NUMERO = texto("NUMERO", 10);
    COMPLEMENTO = texto("COMPLEMENTO", 20);
    BAIRRO = texto("BAIRRO", 30);
    CEP = fixo("CEP", 8);
    EMAIL = texto("EMAIL", 200);
    OBSERVACOES = tipo("OBSERVACOES", TFieldType::ftWideMemo);
    CADASTRADO_EM = tipo("CADASTRADO_EM", TFieldType::ftDateTime);
    CADASTRADO_POR = fixo("CADASTRADO_POR", 36);
    CIDADE_ID = fixo("CIDADE_ID", 36);
    CPF = fixo("CPF", 11);
    RG = texto("RG", 20);
    SEXO = fixo("SEXO", 1);
    TELEFONE = texto("TELEFONE", 20);
    TELEFONE_CELULAR = texto("TELEFONE_CELULAR", 20);
    TELEFONE_COMERCIAL = texto("TELEFONE_COMERCIAL", 20);
    DATA_NASCIMENTO = tipo("DATA_NASCIMENTO", TFieldType::ftDate);
    // Has no column behind it: the constructor's OnCalcFields event fills it from the birth date.
    // It is not in the label table below, so it gets its label here.
    IDADE = cdsPessoa->CreateField(u"IDADE"_s, TFieldType::ftInteger, 0, TFieldKind::fkCalculated);
    IDADE->setDisplayLabel(u"Idade"_s);
    ESTADO_CIVIL = fixo("ESTADO_CIVIL", 2);
    CNPJ = fixo("CNPJ", 14);
    IE = texto("IE", 20);
    WEBSITE = texto("WEBSITE", 50);
    TIPO = fixo("TIPO", 1);
    CADASTRADO_POR_NOME = texto("CADASTRADO_POR_NOME", 50);
    CIDADE_NOME = texto("CIDADE_NOME", 50);
    CIDADE_UF = fixo("CIDADE_UF", 2);
    EMPRESA_ID = texto("EMPRESA_ID", 36);
    USUARIO_ID = texto("USUARIO_ID", 36);
    COBRAR_TAXA_BOLETO = fixo("COBRAR_TAXA_BOLETO", 1);
    CODIGO = tipo("CODIGO", TFieldType::ftInteger);
    INSCRICAO_MUNICIPAL = texto("INSCRICAO_MUNICIPAL", 15);
    VENDEDOR_ID = fixo("VENDEDOR_ID", 36);
    VENDEDOR_NOME = texto("VENDEDOR_NOME", 50);
    ORGAO_EMISSOR_RG = texto("ORGAO_EMISSOR_RG", 10);
    DATA_EMISSAO_RG = tipo("DATA_EMISSAO_RG", TFieldType::ftDate);
    LOCAL_NASCIMENTO = fixo("LOCAL_NASCIMENTO", 36);
    FILIACAO_MAE = texto("FILIACAO_MAE", 50);
    CERTIDAO_NASCIMENTO = texto("CERTIDAO_NASCIMENTO", 50);
    PROMOTOR_ID = fixo("PROMOTOR_ID", 36);
    PROMOTOR_NOME = texto("PROMOTOR_NOME", 50);
    NUMERO_PASSAPORTE = texto("NUMERO_PASSAPORTE", 20);
    NUMERO_IDENTIFICACAO_FISCAL = texto("NUMERO_IDENTIFICACAO_FISCAL", 20);
    VALIDADE_PASSAPORTE = tipo("VALIDADE_PASSAPORTE", TFieldType::ftDate);
    CODIGO_CIA_AEREA = fixo("CODIGO_CIA_AEREA", 3);
    CODIGO_CVC = tipo("CODIGO_CVC", TFieldType::ftInteger);
    NUMERO_CIA_AEREA = fixo("NUMERO_CIA_AEREA", 3);
    RETER_ISS = tipo("RETER_ISS", TFieldType::ftBoolean);
    RETER_PIS_COFINS_CSLL = tipo("RETER_PIS_COFINS_CSLL", TFieldType::ftBoolean);
    RETER_IR = tipo("RETER_IR", TFieldType::ftBoolean);
    DATA_ULTIMA_ATUALIZACAO_TAREFA = tipo("DATA_ULTIMA_ATUALIZACAO_TAREFA", TFieldType::ftDateTime);
    DATA_ULTIMO_EMBARQUE = tipo("DATA_ULTIMO_EMBARQUE", TFieldType::ftDate);
    DATA_ULTIMO_RETORNO = tipo("DATA_ULTIMO_RETORNO", TFieldType::ftDate);
    DATA_ULTIMA_VENDA = tipo("DATA_ULTIMA_VENDA", TFieldType::ftDate);
    DATA_PRIMEIRA_VENDA = tipo("DATA_PRIMEIRA_VENDA", TFieldType::ftDate);
    PESSOA_VENDEDOR_ID = texto("PESSOA_VENDEDOR_ID", 36);
    PESSOA_VENDEDOR_ATIVO = tipo("PESSOA_VENDEDOR_ATIVO", TFieldType::ftBoolean);
    ESTRANGEIRO = tipo("ESTRANGEIRO", TFieldType::ftBoolean);
    PAIS = texto("PAIS", 30);
    CAMPOS_ADICIONAIS = tipo("CAMPOS_ADICIONAIS", TFieldType::ftWideMemo);

    const std::pair<const char16_t*, const char16_t*> rotulos[] = {
        {u"PESSOA_ID", u"PESSOA_ID"}, {u"NOME", u"Nome"}, {u"RAZAO_SOCIAL", u"Razão Social"},
        {u"ENDERECO", u"Endereço"}, {u"NUMERO", u"Número"}, {u"COMPLEMENTO", u"Complemento"},
        {u"BAIRRO", u"Bairro"}, {u"CEP", u"CEP"}, {u"EMAIL", u"E-mail"}, {u"OBSERVACOES", u"Observações"},
        {u"CADASTRADO_EM", u"Cadastrado em"}, {u"CADASTRADO_POR", u"Cadastrado por"}, {u"CIDADE_ID", u"Cidade"},
        {u"CPF", u"CPF"}, {u"RG", u"RG"}, {u"SEXO", u"Sexo"}, {u"TELEFONE", u"Telefone"},
        {u"TELEFONE_CELULAR", u"Celular"}, {u"TELEFONE_COMERCIAL", u"Telefone Comercial"},
        {u"DATA_NASCIMENTO", u"Nascimento (Fundação)"}, {u"ESTADO_CIVIL", u"Estado Civil"}, {u"CNPJ", u"CNPJ"},
        {u"IE", u"Inscrição Estadual"}, {u"WEBSITE", u"Website"}, {u"TIPO", u"Tipo"},
        {u"CADASTRADO_POR_NOME", u"Cadastrado por"}, {u"CIDADE_NOME", u"Cidade"}, {u"CIDADE_UF", u"UF"},
        {u"EMPRESA_ID", u"EMPRESA_ID"}, {u"USUARIO_ID", u"USUARIO_ID"}, {u"COBRAR_TAXA_BOLETO", u"Cobrar Taxa Boleto"},
        {u"CODIGO", u"Código"}, {u"INSCRICAO_MUNICIPAL", u"Inscrição Municipal"}, {u"VENDEDOR_ID", u"VENDEDOR_ID"},
        {u"VENDEDOR_NOME", u"Vendedor"}, {u"ORGAO_EMISSOR_RG", u"Orgão Emissor RG"},
        {u"DATA_EMISSAO_RG", u"Data Emissão RG"}, {u"LOCAL_NASCIMENTO", u"Local de Nascimento"},
        {u"FILIACAO_MAE", u"Filiação (Mãe)"}, {u"CERTIDAO_NASCIMENTO", u"Certidão de Nascimento"},
        {u"PROMOTOR_ID", u"PROMOTOR_ID"}, {u"PROMOTOR_NOME", u"Promotor"}, {u"NUMERO_PASSAPORTE", u"Número Passaporte"},
        {u"NUMERO_IDENTIFICACAO_FISCAL", u"Identificação Fiscal"}, {u"VALIDADE_PASSAPORTE", u"Validade Passaporte"},
        {u"CODIGO_CIA_AEREA", u"Código Cia Aérea"}, {u"CODIGO_CVC", u"CODIGO_CVC"}, {u"NUMERO_CIA_AEREA", u"Número Cia Aérea"},
        {u"RETER_ISS", u"ISS retido na fonte"}, {u"RETER_PIS_COFINS_CSLL", u"Reter PIS/COFINS/CSLL"}, {u"RETER_IR", u"Reter IR"},
        {u"DATA_ULTIMA_ATUALIZACAO_TAREFA", u"Última Atualização Tarefa"}, {u"DATA_ULTIMO_EMBARQUE", u"Último Embarque"},
        {u"DATA_ULTIMO_RETORNO", u"Último Retorno"}, {u"DATA_ULTIMA_VENDA", u"Última Venda"},
        {u"DATA_PRIMEIRA_VENDA", u"Primeira Venda"}, {u"PESSOA_VENDEDOR_ID", u"PESSOA_VENDEDOR_ID"},
        {u"PESSOA_VENDEDOR_ATIVO", u"PESSOA_VENDEDOR_ATIVO"}, {u"ESTRANGEIRO", u"Estrangeiro"}, {u"PAIS", u"País"},
        {u"CAMPOS_ADICIONAIS", u"Campos Adicionais"}};
    // Fields are found by name, so an entry in the table needs a field created above under exactly
    // that name.
    for (const auto& [campo, rotulo] : rotulos)
        cdsPessoa->FieldByName(QString::fromUtf16(campo)).setDisplayLabel(QString::fromUtf16(rotulo));
    // This only hides the fields from display; code goes on reading and writing them, as the rules
    // in antesDeGravar do.
    for (TField* f : {PESSOA_ID, CADASTRADO_POR, CIDADE_ID, ESTADO_CIVIL, EMPRESA_ID, USUARIO_ID, VENDEDOR_ID,
                      LOCAL_NASCIMENTO, FILIACAO_MAE, PROMOTOR_ID, PROMOTOR_NOME, CODIGO_CIA_AEREA, CODIGO_CVC,
                      NUMERO_CIA_AEREA, RETER_ISS, RETER_PIS_COFINS_CSLL, RETER_IR, PESSOA_VENDEDOR_ID,
                      PESSOA_VENDEDOR_ATIVO, ESTRANGEIRO, CAMPOS_ADICIONAIS})
        f->setVisible(false);
    // Of the two required fields, NOME is the one a caller has to fill, as OnNewRecord gives the
    // other its "0".
    NOME->setRequired(true);
    COBRAR_TAXA_BOLETO->setRequired(true);
    COBRAR_TAXA_BOLETO->setTag(10);
    NUMERO->setTag(25);
    RAZAO_SOCIAL->setDisplayWidth(50);
    EMAIL->setDisplayWidth(50);
    // Each mask holds as many digits as its field is wide: 5 + 3 = 8 for CEP and 3 + 3 + 3 + 2 =
    // 11 for CPF.
    CEP->setEditMask(u"!99999-999;0;_"_s);
    CPF->setEditMask(u"!999.999.999-99;0;_"_s);
    CNPJ->setEditMask(TCNPJUtils::MascaraEdicao());
    // The id is written as well as matched, because a new person has its id before it reaches the
    // server.
    PESSOA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Kept by the server, or read from other tables: never written.
    for (TField* f : {CADASTRADO_EM, CADASTRADO_POR, CADASTRADO_POR_NOME, CIDADE_NOME, CIDADE_UF, VENDEDOR_NOME,
                      PROMOTOR_NOME, DATA_ULTIMA_ATUALIZACAO_TAREFA, DATA_ULTIMO_EMBARQUE, DATA_ULTIMO_RETORNO,
                      DATA_ULTIMA_VENDA, DATA_PRIMEIRA_VENDA, PESSOA_VENDEDOR_ID, PESSOA_VENDEDOR_ATIVO})
        f->setProviderFlags(0);
    // The number comes from the server on insert: a row saved here does not know it.
    for (TField* f : {OBSERVACOES, CAMPOS_ADICIONAIS, CODIGO})
        f->setProviderFlags(pfInUpdate);
    cdsPessoa->setPKField(PESSOA_ID);
    cdsPessoa->CamposLookup() = {NOME};
    cdsPessoa->setLogAtivo(true);
    cdsPessoa->setFTSFieldName(u"P.FTS_DOCUMENT"_s);
    cdsPessoa->UsesFTSRanking = true;
    // Ties an error name to the text shown for it and to the field concerned; this text comes out
    // as "CPF já cadastrado: ".
    cdsPessoa->AddErrorMessage(u"UNQ_PESSOA_CPF"_s, u"%1 já cadastrado: "_s.arg(u"CPF"_s), CPF);
    cdsPessoa->AddErrorMessage(u"UNQ_PESSOA_CNPJ"_s, u"%1 já cadastrado: "_s.arg(u"CNPJ"_s), CNPJ);
    // The label is copied into the text now, so this has to stay below the loop that sets the
    // labels.
    cdsPessoa->AddErrorMessage(u"UNQ_PESSOA_CIA_AEREA"_s, u"%1 já cadastrado."_s.arg(CODIGO_CIA_AEREA->DisplayLabel()),
                               CODIGO_CIA_AEREA);
    cdsPessoa->CreateView(u"Padrão"_s, {NOME, EMAIL, TELEFONE, TELEFONE_CELULAR, CIDADE_NOME, CIDADE_UF}, true);
    cdsPessoa->CreateView(u"Últimos Contatos"_s,
                          {NOME, DATA_PRIMEIRA_VENDA, DATA_ULTIMA_VENDA, DATA_ULTIMO_EMBARQUE, DATA_ULTIMO_RETORNO,
                           DATA_ULTIMA_ATUALIZACAO_TAREFA},
                          false);
    // The custom fields of the persons module, where the program has their definitions.
    if (TAppRegistry::Instance().TryGet<ICustomFieldsMetadata>(QString::fromLatin1(ICustomFieldsMetadata::IID)))
        cdsPessoa->CamposCustomizaveis().Configurar(CAMPOS_ADICIONAIS, QString::fromLatin1(ModuleIDPessoa));

    cdsContatos = AddDataSet(u"cdsContatos"_s);
    cdsContatos->setProviderName(u"dspPessoaContato"_s);
    // The contact set has a PESSOA_ID column of its own, for the owner of the contact, kept apart
    // from the person's field by the member's prefix. CONTATO_ID is the other person, and
    // PESSOA_CONTATO_ID is the key of the row that links them.
    CONTATO_PESSOA_ID = cdsContatos->CreateField(u"PESSOA_ID"_s, TFieldType::ftString, 36);
    CONTATO_ID = cdsContatos->CreateField(u"CONTATO_ID"_s, TFieldType::ftString, 36);
    CONTATO_NOME = cdsContatos->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    CONTATO_FUNCAO = cdsContatos->CreateField(u"FUNCAO"_s, TFieldType::ftString, 50);
    CONTATO = cdsContatos->CreateField(u"CONTATO"_s, TFieldType::ftFixedChar, 1);
    PESSOA_CONTATO_ID = cdsContatos->CreateField(u"PESSOA_CONTATO_ID"_s, TFieldType::ftFixedChar, 36);
    TDataSetHelper::DefinirDisplayLabels(*cdsContatos, {{u"PESSOA_ID"_s, u"PESSOA_ID"_s}, {u"CONTATO_ID"_s, u"CONTATO_ID"_s},
                                                        {u"NOME"_s, u"Nome"_s}, {u"FUNCAO"_s, u"Função"_s},
                                                        {u"CONTATO"_s, u"Contato"_s}, {u"PESSOA_CONTATO_ID"_s, u"PESSOA_CONTATO_ID"_s}});
    for (TField* f : {CONTATO_PESSOA_ID, CONTATO_ID, CONTATO, PESSOA_CONTATO_ID})
        f->setVisible(false);
    PESSOA_CONTATO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cdsContatos->setPKField(PESSOA_CONTATO_ID);
    // The parameter has the same name as the link given to AddDetail below, so the two have to be
    // renamed together.
    cdsContatos->Params().CreateParam(TFieldType::ftString, u"PESSOA_ID"_s, TParamType::ptInput);
    cdsPessoa->AddDetail(cdsContatos, u"PESSOA_ID"_s);

    cdsImagem = AddDataSet(u"cdsImagem"_s);
    cdsImagem->setProviderName(u"dspImagem"_s);
    IMAGEM_PESSOA_ID = cdsImagem->CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
    IMAGEM = cdsImagem->CreateField(u"IMAGEM"_s, TFieldType::ftBlob);
    IMAGEM_PESSOA_ID->setVisible(false);
    IMAGEM->setDisplayLabel(u"Imagem"_s);
    IMAGEM_PESSOA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cdsImagem->setPKField(IMAGEM_PESSOA_ID);
    // The key of a picture is the id of its person, so a generated key would tie the picture to no
    // one.
    cdsImagem->setAutoGeneratePKID(false);
    cdsPessoa->AddDetail(cdsImagem, IMAGEM_PESSOA_ID);
}

// A missing authorization object, or one of another class, counts as having no full access,
// because dynamic_cast then gives null.
bool TDmPessoaClient::acessoTotal()
{
    auto* direitos = dynamic_cast<TDmAutorizacao*>(Autorizacao().get());
    return direitos && direitos->FullAccess();
}

// Overwrites name and state with those stored for CIDADE_ID. The lookup answers with a list, the
// name at position 0 and the state at 1; a null answer means that the id is unknown and raises an
// error.
void TDmPessoaClient::copiarCidade()
{
    const QVariant dados = cidadesPessoa().CidadeEstadoPorID(CIDADE_ID->AsString());
    if (dados.isNull())
        throw EValidationError(u"Registro não encontrado: %1"_s.arg(CIDADE_ID->AsString()));
    const QVariantList lista = dados.toList();
    CIDADE_NOME->setAsString(lista.value(0).toString());
    CIDADE_UF->setAsString(lista.value(1).toString());
}

// Runs before each post of the person. The rules refuse by throwing EValidationError or through
// CheckPermission, and the last steps complete the row by resolving salesperson and city. Imports
// are treated more leniently: an invalid e-mail is cleared instead of refused, and the postal
// code's format is not checked. The city comes last because it may register a new one, which
// should not happen for a row that another rule refuses.
void TDmPessoaClient::antesDeGravar()
{
    // A row posted without changes skips all the rules, so old data that would fail today's checks
    // does not block it.
    if (!cdsPessoa->Modified())
        return;
    const bool inserindo = cdsPessoa->State() == TDataSetState::dsInsert;
    // 1
    if (!EMPRESA_ID->IsNull() && !acessoTotal())
        throw EValidationError(u"Somente os administradores podem alterar uma empresa do sistema."_s);
    // 2
    if (TFieldHelper::AlteradoOuPreenchido(*EMAIL) && UsuarioDoSistema()) {
        // The address is also checked by the user module, since this person is an active user.
        FUsuario->ValidarEmail(EMAIL->AsString());
        // The ids are compared without regard to letter case, as the same GUID may be written
        // either way.
        if (!acessoTotal() && PESSOA_ID->AsString().compare(GetParamManager().UserID().toString(), Qt::CaseInsensitive) != 0)
            throw EValidationError(u"Não é permitido alterar e-mail de outro usuário.|Somente o próprio usuário e usuários "
                                   u"com acesso total podem efetuar esta operação."_s);
    }
    // 3
    if (TFieldHelper::AlteradoOuPreenchido(*VENDEDOR_ID))
        if (const auto direitos = Autorizacao())
            direitos->CheckPermission(QString::fromLatin1(PermissaoAlterarVendedor), QString());
    // 4
    if (pessoaSomenteDigitos(CERTIDAO_NASCIMENTO->AsString(), false).size() >= 32)
        TCertidaoNascimentoUtils::Validar(CERTIDAO_NASCIMENTO->AsString());
    // 5
    if (Importando() && !EMAIL->AsString().isEmpty() && !EmailsValidos(EMAIL->AsString()))
        EMAIL->Clear();
    // 6
    static const QRegularExpression oitoDigitos(u"^[0-9]{8}$"_s);
    // An unchanged postal code of a stored person is not checked again, so an old value does not
    // block other edits. The OnChange event has removed the hyphen by now: "12345-678" arrives as
    // "12345678" and passes, while "1234567" is refused.
    if (!Importando() && !CEP->IsNull() && (inserindo || TFieldHelper::Alterado(*CEP)) &&
        !oitoDigitos.match(CEP->AsString()).hasMatch())
        throw EValidationError(u"CEP inválido."_s);
    // 7
    if (!DATA_NASCIMENTO->IsNull() && DATA_NASCIMENTO->AsDate() > QDate::currentDate())
        throw EValidationError(u"%1 não pode ser posterior a data de hoje."_s.arg(DATA_NASCIMENTO->DisplayLabel()));
    // 8
    if (TFieldHelper::AlteradoOuPreenchido(*PROMOTOR_ID))
        if (const auto direitos = Autorizacao())
            direitos->CheckPermission(QString::fromLatin1(PermissaoAlterarPromotor), QString());
    // 9
    if (!EMPRESA_ID->IsNull()) {
        // Notes that data of the company in use has changed. The parameter is set only when one of
        // these fields is affected, the parameter exists, and this person is the program's current
        // company.
        bool mudou = false;
        for (TField* f : {CNPJ, NOME, RAZAO_SOCIAL, INSCRICAO_MUNICIPAL, IE, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CEP,
                          CIDADE_ID, TELEFONE, EMAIL})
            mudou = mudou || TFieldHelper::AlteradoOuPreenchido(*f);
        TParamManager& params = GetParamManager();
        if (mudou && params.HasParam(u"AtualizarEmpresaEnotas"_s) &&
            PESSOA_ID->AsString().compare(params.CompanyID().toString(), Qt::CaseInsensitive) == 0)
            params.SetParamValue(u"AtualizarEmpresaEnotas"_s, true);
    }
    // 10
    if (Importando() && VENDEDOR_ID->IsNull() && !VENDEDOR_NOME->AsString().isEmpty()) {
        // An import may bring only the salesperson's name. A name found in the shared lookup gives
        // the id; one not found leaves VENDEDOR_ID null and raises no error.
        TDmVendedor& vendedores = *GetLookup().Obter<TDmVendedor>();
        const QVariant id = vendedores.cds->Lookup(u"NOME"_s, VENDEDOR_NOME->AsString(), u"VENDEDOR_ID"_s);
        if (!id.isNull()) {
            // Setting the id fires its OnChange event, which replaces the name with the one in the
            // person's record, so the imported name is kept here and put back afterwards.
            const QString nome = VENDEDOR_NOME->AsString();
            VENDEDOR_ID->setAsString(id.toString());
            VENDEDOR_NOME->setAsString(nome);
        }
    }
    // 11
    if (inserindo) {
        // When a new row has both an id and a name, the id decides and copiarCidade overwrites the
        // name.
        if (!CIDADE_ID->IsNull()) {
            copiarCidade();
        } else if (!CIDADE_NOME->AsString().isEmpty()) {
            CadastraCidade(CIDADE_NOME->AsString(), CIDADE_UF->AsString(), QString());
            // CadastraCidade has already set id, name and state, and going on would resolve the
            // same city a second time.
            return;
        }
    }
    // The same order holds for a changed city: the id first, then the name. With neither left, the
    // state is cleared too, so that none remains without a city.
    if (TFieldHelper::Alterado(*CIDADE_ID) || TFieldHelper::Alterado(*CIDADE_NOME)) {
        if (!CIDADE_ID->IsNull())
            copiarCidade();
        else if (!CIDADE_NOME->AsString().isEmpty())
            CadastraCidade(CIDADE_NOME->AsString(), CIDADE_UF->AsString(), QString());
        else {
            CIDADE_NOME->Clear();
            CIDADE_UF->Clear();
        }
    }
}

// The client exists only while Proc runs, so whatever is needed later has to be copied out, as the
// VENDEDOR_ID event does with the name.
void TDmPessoaClient::UsarPessoa(const QString& PessoaID, const std::function<void(TDmPessoaClient&)>& Proc)
{
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->cdsPessoa->GetRecordByPK(PessoaID);
    Proc(*dm);
}

// Starts a person in insert state and leaves the post to the caller. A closed set is opened empty,
// so no stored persons are loaded just to add one.
void TDmPessoaClient::Novo(TTipoPessoa Tipo)
{
    DBHELPERS_ASSERT(Tipo == tpFisica || Tipo == tpJuridica, u"Tipo de pessoa inválido."_s);
    if (!cdsPessoa->Active())
        cdsPessoa->OpenEmpty();
    cdsPessoa->Append();
    // Has to follow Append, whose OnNewRecord event sets "F".
    TIPO->setAsString(Tipo == tpJuridica ? u"J"_s : u"F"_s);
}

// Starts a person and its salesperson row together. The person is left unposted, so the caller can
// fill in more before posting.
void TDmPessoaClient::NovoVendedor(const QString& Nome)
{
    Novo(tpFisica);
    NOME->setAsString(Nome);
    PESSOA_VENDEDOR_ID->setAsString(FVendedor->Novo());
}

// Makes the current person a salesperson and posts it; one that already is a salesperson stays
// untouched, active or not. A row in browse state is put into edit first, while one being inserted
// or edited is continued, and its other pending values are posted along.
void TDmPessoaClient::CadastrarComoVendedor()
{
    if (IsVendedor())
        return;
    if (cdsPessoa->State() == TDataSetState::dsBrowse)
        cdsPessoa->Edit();
    PESSOA_VENDEDOR_ID->setAsString(FVendedor->Novo());
    cdsPessoa->Post();
}

// Switches the current person between "F" and "J" and saves at once. Both refusals come before
// Edit, so a refused change leaves the row as it was. A person who is a user cannot become "J",
// and a company of the system cannot change in either direction.
void TDmPessoaClient::TrocarTipo()
{
    if (IsPessoaFisica() && !USUARIO_ID->IsNull())
        throw EValidationError(u"Não é permitido converter usuário para pessoa jurídica."_s);
    if (!EMPRESA_ID->IsNull())
        throw EValidationError(u"Não é permitido converter empresa do sistema."_s);
    cdsPessoa->Edit();
    DoTrocarTipo();
    cdsPessoa->Post();
    cdsPessoa->ApplyUpdates(0);
}

void TDmPessoaClient::DoTrocarTipo()
{
    // The type has to change before the clearing, which reads the new TIPO to choose its fields.
    // From "F" to "J" this clears CPF and RG; in the reverse order it would clear CNPJ and keep
    // them.
    TIPO->setAsString(TIPO->AsString() == u"F"_s ? u"J"_s : u"F"_s);
    LimparCamposNaoUtilizadosPeloTipoDaPessoa();
}

// Clears the fields that the current type does not use. The row has to be in edit or insert state,
// and the values are lost once the change is saved.
void TDmPessoaClient::LimparCamposNaoUtilizadosPeloTipoDaPessoa()
{
    const std::vector<TField*> campos =
        IsPessoaJuridica() ? std::vector<TField*>{CPF, RG, SEXO, TELEFONE_COMERCIAL, NUMERO_PASSAPORTE, ORGAO_EMISSOR_RG,
                                                  LOCAL_NASCIMENTO, DATA_EMISSAO_RG, VALIDADE_PASSAPORTE}
                           : std::vector<TField*>{CNPJ, IE, RAZAO_SOCIAL, WEBSITE};
    for (TField* f : campos)
        f->Clear();
}

bool TDmPessoaClient::EmpresaDoSistema() const { return !EMPRESA_ID->IsNull(); }

// Turns the person into a company of the system, or deactivates that company. The company detail
// is fetched first, so an existing row is activated again instead of a second one being added.
// Without full access nothing is changed.
void TDmPessoaClient::SetEmpresaDoSistema(bool Valor)
{
    if (!acessoTotal())
        throw EValidationError(u"Somente administradores podem modificar empresas do sistema."_s);
    if (!FEmpresa->cds->Active())
        cdsPessoa->FetchDetails({FEmpresa->cds});
    if (Valor) {
        if (FEmpresa->cds->IsEmpty()) {
            QString copiar;
            // Asks which company to copy the settings from. An empty answer cancels the whole
            // operation before anything has changed; with no handler set, the company is created
            // without a source.
            if (OnSelecionarEmpresaImportarConfiguracoes) {
                copiar = OnSelecionarEmpresaImportarConfiguracoes();
                if (copiar.isEmpty())
                    return;
            }
            if (!FEmpresa->cds->Active())
                FEmpresa->cds->OpenEmpty();
            FEmpresa->cds->Append();
            FEmpresa->NOME->setAsString(NOME->AsString().left(50));
            if (!CNPJ->IsNull())
                FEmpresa->CNPJ->setAsString(CNPJ->AsString());
            if (!copiar.isEmpty())
                FEmpresa->EMPRESA_ID_COPIAR_CONFIGURACOES->setAsString(copiar);
        }
        FEmpresa->AtivarEmpresa();
    } else {
        FEmpresa->DesativarEmpresa();
    }
    // Mirrors the outcome in the person's row: EMPRESA_ID is null exactly when no company row
    // exists, and a company that was only deactivated keeps its id here.
    if (FEmpresa->cds->IsEmpty())
        EMPRESA_ID->Clear();
    else
        EMPRESA_ID->setAsString(FEmpresa->EMPRESA_ID->AsString());
}

// Takes street, district and city from the result of a postal code search. A result without a
// valid code is ignored, so a failed search does not wipe what was typed. The number and
// complement are left alone.
void TDmPessoaClient::AtualizarEndereco(const TDadosCEP& Dados)
{
    if (!TCEPUtils::Valido(Dados.cep))
        return;
    ENDERECO->setAsString(Dados.logradouro);
    BAIRRO->setAsString(Dados.bairro);
    CadastraCidade(Dados.localidade, Dados.uf, Dados.ibge);
}

// Sets the person's city from a name, a state and an optional IBGE code, registering the city when
// it is not found. The caller needs the person in edit or insert state.
void TDmPessoaClient::CadastraCidade(const QString& Localidade, const QString& UF, const QString& IBGE)
{
    TDmCidadeClient& cidades = cidadesPessoa();
    QVariant id;
    // The code is tried first because it does not depend on spelling; name and state are the
    // fallback when the code is empty or unknown.
    if (!IBGE.isEmpty())
        id = cidades.CidadeIDPorIBGE(IBGE);
    if (id.isNull())
        id = cidades.CidadeIDPorNome(Localidade, UF);
    if (id.isNull()) {
        // Adds the city to the shared lookup's set in memory only. It reaches the server when the
        // person is saved, through the BeforeApplyUpdates event set in the constructor.
        auto registrar = [&] {
            if (!cidades.cdsCidade->Active())
                cidades.cdsCidade->OpenEmpty();
            cidades.cdsCidade->Append();
            cidades.NOME->setAsString(Localidade);
            cidades.UF->setAsString(UF);
            cidades.NOME_SEM_ACENTO->setAsString(TStringUtils::RemoverAcentos(Localidade));
            const QVariant estado = cidades.EstadoLookup()->UFIDPorSigla(UF);
            // An unknown state abbreviation leaves ESTADO_ID unset, while the typed text stays in
            // UF.
            if (!estado.isNull())
                cidades.ESTADO_ID->setAsString(estado.toString());
            cidades.PAIS_ID->setAsString(TDmPaisClient::BrasilID());
            if (!IBGE.isEmpty())
                cidades.CODIGO_IBGE->setAsString(IBGE);
            cidades.cdsCidade->Post();
        };
        // The city is a by-product of registering a person, so it is added with full access for
        // the length of this call. Without an authorization object of that class it is added
        // directly.
        if (auto* direitos = dynamic_cast<TDmAutorizacao*>(Autorizacao().get()))
            direitos->ExecuteWithFullAccess(registrar);
        else
            registrar();
        // The lookup still stands on the row just posted, so its values are taken from there
        // without another search.
        CIDADE_ID->setAsString(cidades.CIDADE_ID->AsString());
        CIDADE_NOME->setAsString(cidades.NOME->AsString());
        CIDADE_UF->setAsString(cidades.UF->AsString());
        return;
    }
    // The city was already registered, so its stored name and state replace the spelling that was
    // passed in.
    CIDADE_ID->setAsString(id.toString());
    copiarCidade();
}

// The shared cities enter import mode too, because posting an imported person may add a city
// there. EndImport has to follow, or they would stay in that mode for their other users.
void TDmPessoaClient::BeginImport()
{
    TCustomDM::BeginImport();
    cidadesPessoa().BeginImport();
}

void TDmPessoaClient::EndImport()
{
    TCustomDM::EndImport();
    cidadesPessoa().EndImport();
}

// Pauses the shared cities as well, but only if they already exist, so that pausing the screen
// does not bring up a lookup. Each call needs a matching EnableControls.
void TDmPessoaClient::DisableControls()
{
    TCustomDM::DisableControls();
    if (TDmCidadeClient* cidades = cidadesPessoaSeExistir())
        cidades->DisableControls();
}

void TDmPessoaClient::EnableControls()
{
    TCustomDM::EnableControls();
    if (TDmCidadeClient* cidades = cidadesPessoaSeExistir())
        cidades->EnableControls();
}

// Describes the current person for a merge of duplicates; the name is read from the current row,
// so the set has to stand on the right record.
void TDmPessoaClient::ConfigUnificacao(TDadosUnificacao& Dados)
{
    Dados.Tabela = u"PESSOA"_s;
    Dados.Nome = NOME->AsString();
    Dados.Permissao = QString::fromLatin1(PermissaoExcluirComVinculo);
    Dados.LookupClass = &TDmPessoaClient::staticMetaObject;
}

bool TDmPessoaClient::IsPessoaFisica() const { return TIPO->AsString() == u"F"_s; }

bool TDmPessoaClient::IsPessoaJuridica() const { return TIPO->AsString() == u"J"_s; }

// Whatever is not "F" is reported as tpJuridica, an empty type included, although IsPessoaJuridica
// asks for "J".
TTipoPessoa TDmPessoaClient::Tipo() const { return IsPessoaFisica() ? tpFisica : tpJuridica; }

bool TDmPessoaClient::IsUsuario() const { return !USUARIO_ID->IsNull(); }

// Tells whether the person is an active user, where IsUsuario only asks whether there is a user
// id. The user row is fetched on demand only while the person is in browse state; during an edit
// or insert the answer rests on what is already open.
bool TDmPessoaClient::UsuarioDoSistema()
{
    if (!IsUsuario())
        return false;
    if (!FUsuario->cdsUsuario->Active() && cdsPessoa->State() == TDataSetState::dsBrowse)
        cdsPessoa->FetchDetails({FUsuario->cdsUsuario});
    // A user row being added, not yet posted, counts: the editor activates it before OK.
    const TQueryDataSet& u = *FUsuario->cdsUsuario;
    return u.Active() && (!u.IsEmpty() || u.State() == TDataSetState::dsInsert) && FUsuario->ATIVO->AsString() == u"1"_s;
}

// PESSOA_VENDEDOR_ID says that this person is a salesperson, whereas VENDEDOR_ID names the
// salesperson assigned to this person.
bool TDmPessoaClient::IsVendedor() const { return !PESSOA_VENDEDOR_ID->IsNull(); }

bool TDmPessoaClient::IsVendedorAtivo() const { return IsVendedor() && PESSOA_VENDEDOR_ATIVO->AsBoolean(); }

bool TDmPessoaClient::isBrasileiro() const { return !ESTRANGEIRO->AsBoolean(); }

bool TDmPessoaClient::CobrarTaxaBoleto() const { return COBRAR_TAXA_BOLETO->AsString() == u"1"_s; }

QString TDmPessoaClient::Documento() const { return IsPessoaFisica() ? CPF->AsString() : CNPJ->AsString(); }

// A legal person without a RAZAO_SOCIAL falls back to its name, so the result is empty only when
// NOME is empty too.
QString TDmPessoaClient::RazaoSocialOuNome() const
{
    return IsPessoaJuridica() && !RAZAO_SOCIAL->AsString().isEmpty() ? RAZAO_SOCIAL->AsString() : NOME->AsString();
}

QString TDmPessoaClient::Sexo() const
{
    if (IsPessoaJuridica())
        return {};
    return SEXO->AsString() == u"M"_s ? u"Masculino"_s : u"Feminino"_s;
}

// For a legal person only the main number counts. For others the first one filled wins, in the
// order main, mobile, commercial.
QString TDmPessoaClient::Telefone() const
{
    if (IsPessoaJuridica())
        return TELEFONE->AsString();
    for (TField* f : {TELEFONE, TELEFONE_CELULAR, TELEFONE_COMERCIAL})
        if (!f->IsNull())
            return f->AsString();
    return {};
}

// Lists the filled numbers as displayed, separated by ", ". The commercial number is included only
// for natural persons, as changing to "J" clears that field.
QString TDmPessoaClient::Telefones() const
{
    QStringList r;
    std::vector<TField*> campos{TELEFONE, TELEFONE_CELULAR};
    if (IsPessoaFisica())
        campos.push_back(TELEFONE_COMERCIAL);
    for (TField* f : campos)
        if (!f->IsNull())
            r << f->DisplayText();
    return r.join(u", "_s);
}

// Gives the text before the first space: "ana lima" gives "Ana". Legal persons have no first name
// and give an empty text.
QString TDmPessoaClient::PrimeiroNome() const
{
    if (!IsPessoaFisica())
        return {};
    return pessoaComInicialMaiuscula(NOME->AsString().split(u' ').value(0));
}

// Gives the text after the last space, "Lima" for "ana lima". A name of one word gives an empty
// text, so it is not repeated as both first and last name.
QString TDmPessoaClient::UltimoNome() const
{
    if (!IsPessoaFisica())
        return {};
    const QStringList partes = NOME->AsString().split(u' ');
    return partes.size() > 1 ? pessoaComInicialMaiuscula(partes.last()) : QString();
}

QString TDmPessoaClient::Endereco() const { return ENDERECO->AsString(); }
QString TDmPessoaClient::Numero() const { return NUMERO->AsString(); }
QString TDmPessoaClient::Complemento() const { return COMPLEMENTO->AsString(); }
QString TDmPessoaClient::Bairro() const { return BAIRRO->AsString(); }
QString TDmPessoaClient::CEPSemMascara() const { return CEP->AsString(); }
QString TDmPessoaClient::Cidade() const { return CIDADE_NOME->AsString(); }
QString TDmPessoaClient::UF() const { return CIDADE_UF->AsString(); }

// With number "10" and complement "Sala 2", "Rua A" gives "Rua A, 10, Sala 2"; an empty number or
// complement adds no comma.
QString TDmPessoaClient::LogradouroNumeroComplemento() const
{
    QString r = ENDERECO->AsString();
    if (!NUMERO->AsString().isEmpty())
        r += u", "_s + NUMERO->AsString();
    if (!COMPLEMENTO->AsString().isEmpty())
        r += u", "_s + COMPLEMENTO->AsString();
    return r;
}

// Joins from the inside out, so each level has its own separator and empty parts vanish. "Rua A",
// "10", no complement, "Centro", "12345678", "Campinas" and "SP" give "Rua A, 10 - Centro 12345678
// Campinas SP". The postal code appears without its hyphen, as stored.
QString TDmPessoaClient::EnderecoCompleto() const
{
    const QString rua = pessoaJuntar({ENDERECO->AsString(), NUMERO->AsString(), COMPLEMENTO->AsString()}, u", "_s);
    const QString comBairro = pessoaJuntar({rua, BAIRRO->AsString()}, u" - "_s);
    return pessoaJuntar({comBairro, CEP->AsString(), CIDADE_NOME->AsString(), CIDADE_UF->AsString()}, u" "_s);
}
