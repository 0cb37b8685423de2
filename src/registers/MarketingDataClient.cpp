/*
 * Describes three read-only datasets for mailing and birthday lists: fields, captions and the
 * parameters their queries take. The constructors open nothing; a caller sets parameters or
 * conditions and then opens the dataset. Only the birthday list computes something on the client,
 * the age, which is worked out row by row from the birth date.
 */
#include "registers/MarketingDataClient.h"

#include "data/DateUtilsZinvo.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/FormatadorNumeroTelefone.h"

using namespace Qt::StringLiterals;

namespace {

// A field of ds: its type, size, caption (empty: hidden).
auto criador(TQueryDataSet* ds)
{
    // The dataset pointer is captured by value, since the lambda outlives the call to criador. An
    // empty caption hides the field, so one argument decides both label and visibility.
    return [ds](const char* nome, TFieldType tipo, int tamanho, const QString& rotulo) {
        TField* f = ds->CreateField(QString::fromLatin1(nome), tipo, tamanho);
        if (rotulo.isEmpty())
            f->setVisible(false);
        else
            f->setDisplayLabel(rotulo);
        return f;
    };
}

} // namespace

TDmEmailPorPessoa::TDmEmailPorPessoa(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspEmailPorPessoa"_s);
    const auto campo = criador(cds);
    NOME = campo("NOME", TFieldType::ftString, 50, u"Nome"_s);
    PESSOA_ID = campo("PESSOA_ID", TFieldType::ftFixedChar, 36, QString());
    EMAIL = campo("EMAIL", TFieldType::ftString, 200, u"E-mail"_s);
    // Narrower than the 200 characters the field can hold; only the column on screen is affected.
    EMAIL->setDisplayWidth(50);
    cds->setReadOnly(true);
    // The server's text names the city twice.
    cds->Params().CreateParam(TFieldType::ftString, u"CIDADE"_s, TParamType::ptInput);
    // Two parameters share one name, one for each mention in the query, so a value must reach both
    // of them, not just the first found.
    cds->Params().CreateParam(TFieldType::ftString, u"CIDADE"_s, TParamType::ptInput);
    SetDataSet(cds);
}

TDmEmailPorCliente::TDmEmailPorCliente(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspEmailPorCliente"_s);
    const auto campo = criador(cds);
    NOME = campo("NOME", TFieldType::ftString, 50, u"Nome"_s);
    EMAIL = campo("EMAIL", TFieldType::ftString, 200, u"E-mail"_s);
    // From here on the fields get no caption and stay hidden: they are there to be filtered on,
    // not to be read by the user.
    CIDADE_ID = campo("CIDADE_ID", TFieldType::ftString, 36, QString());
    EMPRESA_ID = campo("EMPRESA_ID", TFieldType::ftString, 36, QString());
    DATA_VENDA = campo("DATA_VENDA", TFieldType::ftDate, 0, QString());
    TOTAL_PRODUTOS = campo("TOTAL_PRODUTOS", TFieldType::ftFloat, 0, QString());
    PRODUTO_ID = campo("PRODUTO_ID", TFieldType::ftString, 36, QString());
    NOME_NAVIO = campo("NOME_NAVIO", TFieldType::ftString, 30, QString());
    DESTINO_NAVIO = campo("DESTINO_NAVIO", TFieldType::ftString, 30, QString());
    NOME_PACOTE = campo("NOME_PACOTE", TFieldType::ftString, 50, QString());
    PESSOA_ID = campo("PESSOA_ID", TFieldType::ftString, 36, QString());
    TRANSPORTE = campo("TRANSPORTE", TFieldType::ftString, 20, QString());
    cds->setReadOnly(true);
    SetDataSet(cds);
}

TDmAniversariantes::TDmAniversariantes(QObject* owner) : TCustomDM(owner)
{
    cdsAniversariantes = AddDataSet(u"cdsAniversariantes"_s);
    cdsAniversariantes->setProviderName(u"dspAniversariante"_s);
    const auto campo = criador(cdsAniversariantes);
    PESSOA_ID = campo("PESSOA_ID", TFieldType::ftFixedChar, 36, QString());
    NOME = campo("NOME", TFieldType::ftString, 50, u"Nome"_s);
    DATA_NASCIMENTO = campo("DATA_NASCIMENTO", TFieldType::ftDate, 0, u"Nascimento"_s);
    // Created directly because criador has no argument for the field kind. Being calculated, the
    // age is not fetched from the server but filled by OnCalcFields below.
    IDADE = cdsAniversariantes->CreateField(u"IDADE"_s, TFieldType::ftInteger, 0, TFieldKind::fkCalculated);
    IDADE->setDisplayLabel(u"Idade"_s);
    TELEFONE = campo("TELEFONE", TFieldType::ftString, 20, u"Telefone"_s);
    TELEFONE_COMERCIAL = campo("TELEFONE_COMERCIAL", TFieldType::ftString, 20, u"Telefone Comercial"_s);
    TELEFONE_CELULAR = campo("TELEFONE_CELULAR", TFieldType::ftString, 20, u"Celular"_s);
    EMAIL = campo("EMAIL", TFieldType::ftString, 200, u"E-mail"_s);
    VENDEDOR_NOME = campo("VENDEDOR_NOME", TFieldType::ftString, 50, u"Vendedor"_s);
    ENDERECO = campo("ENDERECO", TFieldType::ftString, 50, u"Endereço"_s);
    NUMERO = campo("NUMERO", TFieldType::ftString, 10, u"Número"_s);
    BAIRRO = campo("BAIRRO", TFieldType::ftString, 30, u"Bairro"_s);
    COMPLEMENTO = campo("COMPLEMENTO", TFieldType::ftString, 20, u"Complemento"_s);
    CEP = campo("CEP", TFieldType::ftFixedChar, 8, u"CEP"_s);
    CIDADE_NOME = campo("CIDADE_NOME", TFieldType::ftString, 50, u"Cidade"_s);
    CIDADE_UF = campo("CIDADE_UF", TFieldType::ftFixedChar, 2, u"UF"_s);
    PAIS = campo("PAIS", TFieldType::ftString, 30, u"País"_s);
    DATA_NASCIMENTO->setDisplayWidth(11);
    IDADE->setDisplayWidth(6);
    // The width leaves room for the punctuation of a formatted number, within the field's 20
    // characters.
    for (TField* telefone : {TELEFONE, TELEFONE_COMERCIAL, TELEFONE_CELULAR})
        telefone->setDisplayWidth(16);
    EMAIL->setDisplayWidth(30);
    // Adds the key flag to those already set instead of replacing them, unlike the modules that
    // assign the whole set.
    PESSOA_ID->setProviderFlags(PESSOA_ID->ProviderFlags() | pfInKey);
    cdsAniversariantes->setReadOnly(true);
    // Both limits are declared without a value; the caller gives the period before opening.
    cdsAniversariantes->Params().CreateParam(TFieldType::ftDate, u"DATA_INICIO"_s, TParamType::ptInput);
    cdsAniversariantes->Params().CreateParam(TFieldType::ftDate, u"DATA_FIM"_s, TParamType::ptInput);
    cdsAniversariantes->OnCalcFields = [this](TDataSet& ds) {
        // Calculated fields may be written only while the dataset is in this state, so a call in
        // another state leaves the row alone.
        if (ds.State() != TDataSetState::dsCalcFields)
            return;
        // Without a birth date the age is cleared, so the cell stays blank instead of showing 0 or
        // the age of another row.
        if (DATA_NASCIMENTO->IsNull())
            IDADE->Clear();
        else
            IDADE->setAsInteger(TDateUtilsZinvo::Idade(DATA_NASCIMENTO->AsDate()));
    };
    // The view lists the eight columns shown at first. Address fields have captions but are left
    // out of it, so they are available without crowding the grid.
    cdsAniversariantes->CreateView(u"Padrão"_s,
                                   {NOME, DATA_NASCIMENTO, IDADE, TELEFONE, TELEFONE_COMERCIAL, TELEFONE_CELULAR, EMAIL,
                                    VENDEDOR_NOME},
                                   true);
    // The three phone fields share one formatter, created after the fields because it takes their
    // pointers.
    new TFormatadorNumeroTelefone(this, {TELEFONE, TELEFONE_CELULAR, TELEFONE_COMERCIAL});
    SetDataSet(cdsAniversariantes);
}
