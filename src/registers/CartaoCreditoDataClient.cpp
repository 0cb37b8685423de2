/*
 * Holds a person's stored cards in one dataset and guards what is done to them. The constructor
 * creates the fields and attaches handlers that check permissions, refuse a new card already
 * expired and fill in the owner. The opening methods record the person before reading, since the
 * new-record handler uses that value later. The other methods work on the open dataset: they find
 * a card by its number, copy the current one or judge its expiry.
 */
#include "registers/CartaoCreditoDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/DataSetIterator.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/CartaoCreditoConsts.h"

using namespace Qt::StringLiterals;

namespace {

// Removes the separators a number may be typed with, so "1234 5678-9012" compares as
// "123456789012". Other characters stay, which is how a masked number remains recognisable.
QString digitosCartao(const QString& numero)
{
    QString d = numero;
    d.remove(u' ').remove(u'-').remove(u'.');
    return d;
}

} // namespace

TDmCartaoCredito::TDmCartaoCredito(QObject* owner) : TCustomDM(owner)
{
    cdsCartaoCredito = AddDataSet(u"cdsCartaoCredito"_s);
    cdsCartaoCredito->setProviderName(u"dspCartaoCredito"_s);
    ID = cdsCartaoCredito->CreateField(u"ID"_s, TFieldType::ftFixedChar, 36);
    NOME = cdsCartaoCredito->CreateField(u"NOME"_s, TFieldType::ftString, 30);
    NUMERO = cdsCartaoCredito->CreateField(u"NUMERO"_s, TFieldType::ftString, 30);
    VALIDADE = cdsCartaoCredito->CreateField(u"VALIDADE"_s, TFieldType::ftDate);
    OPERADORA = cdsCartaoCredito->CreateField(u"OPERADORA"_s, TFieldType::ftString, 20);
    PESSOA_ID = cdsCartaoCredito->CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
    CVV = cdsCartaoCredito->CreateField(u"CVV"_s, TFieldType::ftString, 4);
    CARTAO_PASSAGEM = cdsCartaoCredito->CreateField(u"CARTAO_PASSAGEM"_s, TFieldType::ftString, 10);
    TDataSetHelper::DefinirDisplayLabels(*cdsCartaoCredito, {{u"ID"_s, u"ID"_s},
                                                             {u"NOME"_s, u"Nome"_s},
                                                             {u"NUMERO"_s, u"Número"_s},
                                                             {u"VALIDADE"_s, u"Validade"_s},
                                                             {u"OPERADORA"_s, u"Operadora"_s},
                                                             {u"PESSOA_ID"_s, u"PESSOA_ID"_s},
                                                             {u"CVV"_s, u"Código de Segurança"_s},
                                                             {u"CARTAO_PASSAGEM"_s, u"Cartão Passagem"_s}});
    for (TField* f : {ID, NOME, NUMERO, VALIDADE, OPERADORA, PESSOA_ID})
        f->setRequired(true);
    for (TField* f : {ID, PESSOA_ID, CVV})
        f->setVisible(false);
    ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Stored encrypted: the server cannot compare it with an old value.
    NUMERO->setProviderFlags(pfInUpdate);
    // A security code is never stored: it lives in memory for the print that asks it.
    CVV->setProviderFlags(0);
    NUMERO->setTag(25);
    CVV->setTag(25);
    CARTAO_PASSAGEM->setDisplayWidth(15);
    cdsCartaoCredito->setPKField(ID);
    cdsCartaoCredito->CamposSecretos() = {u"NUMERO"_s, u"CVV"_s};
    cdsCartaoCredito->DefinirCamposNaoPesquisaveis({NUMERO, CVV});

    // While FImprimindoAutorizacaoDebito is set, the permission checks for inserting, editing and
    // posting are skipped; the one for deleting still applies.
    cdsCartaoCredito->BeforeInsert = [this](TDataSet&) {
        if (!FImprimindoAutorizacaoDebito)
            verificarPermissao(PermissaoCartao::Cadastrar);
    };
    // Entering edit state asks only for the viewing permission; the editing one is asked at post,
    // when the change would be kept.
    cdsCartaoCredito->BeforeEdit = [this](TDataSet&) {
        if (!FImprimindoAutorizacaoDebito)
            verificarPermissao(PermissaoCartao::Visualizar);
    };
    cdsCartaoCredito->BeforePost = [this](TDataSet& ds) {
        // A row inserted but not yet applied to the server still counts as new, so correcting it
        // does not ask for the editing permission.
        if (!FImprimindoAutorizacaoDebito && ds.State() == TDataSetState::dsEdit &&
            cdsCartaoCredito->UpdateStatus() != TUpdateStatus::usInserted)
            verificarPermissao(PermissaoCartao::Editar);
        // Only a new, modified row is tested for expiry, so a stored card that has since expired
        // can still be edited.
        if (ds.Modified() && ds.State() == TDataSetState::dsInsert && Vencido())
            throw EValidationError(u"Não é possível cadastrar um cartão vencido."_s);
    };
    cdsCartaoCredito->BeforeDelete = [this](TDataSet&) { verificarPermissao(PermissaoCartao::Remover); };
    cdsCartaoCredito->OnNewRecord = [this](TDataSet&) {
        if (!FPessoaID.isEmpty())
            PESSOA_ID->setAsString(FPessoaID);
    };
    SetDataSet(cdsCartaoCredito);
}

// Hoje, when set, replaces the system date both in the filter of active cards and in the expiry
// test.
QDate TDmCartaoCredito::hoje() const { return Hoje ? Hoje() : QDate::currentDate(); }

void TDmCartaoCredito::verificarPermissao(const char* Permissao)
{
    Autorizacao()->CheckPermission(QString::fromLatin1(Permissao), QString());
}

void TDmCartaoCredito::AbrirTodosCartoesPessoa(const QString& PessoaID)
{
    FPessoaID = PessoaID;
    cdsCartaoCredito->GetRecordsByField(PESSOA_ID, PessoaID);
}

void TDmCartaoCredito::AbrirCartoesAtivosPessoa(const QString& PessoaID)
{
    FPessoaID = PessoaID;
    // On 20 March the lower bound becomes 1 March: a card stored with 5 March is still returned,
    // one stored with 28 February is not.
    const QDate d = hoje();
    cdsCartaoCredito->Close();
    // Conditions of an earlier opening are dropped so that they do not narrow this one.
    cdsCartaoCredito->ClearConditions();
    cdsCartaoCredito->AddCondition(PESSOA_ID, qcEqual, PessoaID);
    // A card stays valid until the end of its expiry month, whatever day is stored.
    cdsCartaoCredito->AddCondition(VALIDADE, qcMajorOrEqual, QDate(d.year(), d.month(), 1));
    cdsCartaoCredito->Open();
}

// Tells a whole number from a masked or partial one: at least 12 characters must remain without
// separators, and each must be a digit. "**** 1234" fails on both counts.
bool TDmCartaoCredito::NumeroCompleto(const QString& Numero)
{
    const QString d = digitosCartao(Numero);
    if (d.size() < 12)
        return false;
    return std::all_of(d.cbegin(), d.cend(), [](QChar c) { return c.isDigit(); });
}

// Finds the ID of a card in the open dataset, by the whole number when one is given and otherwise
// by its last four characters. Gives an empty string when the number is empty, the dataset is
// closed or nothing matches.
QString TDmCartaoCredito::CartaoIDPorNumeroCartao(const QString& Numero)
{
    if (Numero.isEmpty() || !cdsCartaoCredito->Active())
        return {};
    const QString final = Numero.trimmed().right(4);
    const bool completo = NumeroCompleto(Numero);
    const QString digitos = digitosCartao(Numero);
    QString exato, porFinal;
    {
        const auto it = IterateDataSet(*cdsCartaoCredito);
        while (it->Next()) {
            const QString numero = NUMERO->AsString().trimmed();
            if (completo && digitosCartao(numero) == digitos) {
                // Two cards sharing the last four are told apart by the whole number.
                exato = ID->AsString();
                break;
            }
            // Only the first card with this ending is kept, and the scan goes on, because a whole
            // match may still follow and takes precedence.
            if (porFinal.isEmpty() && numero.endsWith(final))
                porFinal = ID->AsString();
        }
    }
    return exato.isEmpty() ? porFinal : exato;
}

// Copies the current row into a separate record, so later cursor moves do not affect it. The
// security code comes along if it was entered in memory.
TCartao TDmCartaoCredito::CartaoAtual() const
{
    TCartao c;
    c.Numero = NUMERO->AsString();
    c.Nome = NOME->AsString();
    c.Operadora = OPERADORA->AsString();
    // A missing expiry becomes an invalid QVariant, so it cannot be taken for a real date.
    c.Validade = VALIDADE->IsNull() ? QVariant() : QVariant(VALIDADE->AsDate());
    c.CodigoSeguranca = CVV->AsString();
    c.CartaoPassagem = CARTAO_PASSAGEM->AsString();
    return c;
}

QDate TDmCartaoCredito::CalcularValidade() const
{
    if (VALIDADE->IsNull())
        return {};
    const QDate v = VALIDADE->AsDate();
    // The last day of the stored month: 10 February 2024 gives 29 February 2024.
    return QDate(v.year(), v.month(), v.daysInMonth());
}

// A card stored as 10 April counts until 30 April: on that day it is still valid, and on 1 May it
// has expired. An invalid date is never reported as expired.
bool TDmCartaoCredito::Vencido(const QDate& Validade, const QDate& Hoje)
{
    if (!Validade.isValid())
        return false;
    return QDate(Validade.year(), Validade.month(), Validade.daysInMonth()) < Hoje;
}

bool TDmCartaoCredito::Vencido() const
{
    // The null test comes first, so a row without an expiry is not treated as expired.
    return !VALIDADE->IsNull() && Vencido(VALIDADE->AsDate(), hoje());
}
